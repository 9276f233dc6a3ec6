// The price lists of the terminal database, each with its prices; a
// surcharge row is written with its total against the base row of the same
// article.
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

namespace kaldu::mobile {

// Writes one element per distinct combination of code, currency, unit and group, and nests the
// list's prices inside it through XmlScriviPrezzi. Both methods read the terminal database and
// lean on the cached look-ups of `c.sorgenti`, so a code confirmed for the list costs nothing to
// confirm again for its rows. A code that occurs with two currencies gives two elements, each with
// the same full set of prices.
void XmlScriviListini(ContestoXml& c) {
    scriviSezione(c, "Listini", true, [&] {
        auto rs = c.sorgenti.terminale.db().openQuery(
            "SELECT DISTINCT AreeDiVendita.Codice as Codice, AreeDiVendita.Divisa as Divisa, "
            "AreeDiVendita.UM as Um, AreeDiVendita.Raggr as Area FROM AreeDiVendita "
            "Group By AreeDiVendita.Codice, AreeDiVendita.Divisa, AreeDiVendita.UM, AreeDiVendita.Raggr; ");
        for (; !rs.eof(); rs.moveNext()) {
            const std::string codice = testoCampo(rs.field(0));
            const std::string barcode = c.barcodeListino.formatta(codice);
            // The look-up does not filter by company, so a list that passes here can still end up
            // with no price rows for `c.codiceAzienda`.
            if (!c.sorgenti.LeggiCodiceArea(barcode))
                continue;
            const std::string divisa = testoCampo(rs.field(1));
            const std::string um = testoCampo(rs.field(2));
            const std::string area = testoCampo(rs.field(3));
            const std::string descrizione =
                barcode + " " + c.sorgenti.LeggiDescrizioneArea(codice) + " " + divisa + "/" + um;
            c.riga("<Listino BarCode=\"" + XmlTestoComeLetto(barcode) + "\">");
            ++c.conteggi.listini;
            c.elementoComeLetto("Descrizione", descrizione);
            c.elementoComeLetto("Divisa", divisa);
            c.elementoComeLetto("Um", um);
            c.elementoComeLetto("Area", area);
            // Takes the code as stored, not `barcode`, because the price query binds it as a code
            // value.
            XmlScriviPrezzi(c, codice);
            c.riga("</Listino>");
        }
    });
}

void XmlScriviPrezzi(ContestoXml& c, const std::string& codiceListino) {
    scriviSezione(c, "Prezzi", false, [&] {
        auto rs = c.sorgenti.terminale.db().openQuery(
            "SELECT Prezzi.CodiceArea AS Codice, Prezzi.Serial, Prezzi.TipoColore AS TC, "
            "Prezzi.CodiceCosto AS CC, Prezzi.Prezzo, Prezzi.des_costo AS Descrizione FROM Prezzi "
            "WHERE " +
                storage::codeEquals("Prezzi.CodiceArea", 1, kLarghezzaCodiceArea) +
                " AND Prezzi.Azienda = ?2",
            {storage::codeValue(codiceListino), storage::Value(c.codiceAzienda)});
        // Every row of one list carries the same code: it is formatted and
        // confirmed once for as long as it does not change.
        std::string codiceLetto, codice, riga, serial, appoggio[6];  // a number's text per field
        bool confermato = false;
        for (; !rs.eof(); rs.moveNext()) {
            const std::string_view letto = vistaCampo(rs.field(0), appoggio[0]);
            // The `codice.empty()` test forces the first row through even when its code equals the
            // initial empty `codiceLetto`.
            if (letto != codiceLetto || codice.empty()) {
                codiceLetto = letto;
                codice = core::Format(letto, "000");
                confermato = c.sorgenti.LeggiCodiceArea(codice);
            }
            if (!confermato)
                continue;
            const auto& valoreSerial = rs.field(1);
            const std::string& articolo = c.sorgenti.LeggiCodiceArticolo(valoreSerial);
            const std::string_view tipoColore = vistaCampo(rs.field(2), appoggio[2]);
            const std::string_view codiceCosto = vistaCampo(rs.field(3), appoggio[3]);
            const std::string_view prezzo = vistaCampo(rs.field(4), appoggio[4]);
            const std::string_view descrizione = vistaCampo(rs.field(5), appoggio[5]);
            // A copy, not a reference: LeggiPrezzoBase overwrites its argument, which would
            // otherwise be the entry kept in the look-up's list.
            std::string varComm = c.sorgenti.varComm(tipoColore, codiceCosto);
            const bool maggiorazione = descrizione.starts_with("@") && tipoColore == "m";
            double prezzoBase = 0;
            if (maggiorazione) {
                serial = vistaCampo(valoreSerial, appoggio[1]);
                // Replaces `varComm` with the code of the base row. Without a base row it comes
                // back empty, and the test below then drops the surcharge.
                c.sorgenti.LeggiPrezzoBase(c.codiceAzienda, serial, codiceListino, varComm, prezzoBase);
            }
            // Must follow the base look-up, since `varComm` is final only now.
            if (descrizione.starts_with("#") || !maggioreDiBlank(articolo) || !maggioreDiBlank(varComm))
                continue;
            riga.assign("<Prezzo Articolo='");
            aggiungiComeLetto(riga, articolo);
            riga.append("' VarComm='").append(varComm).append("' ");
            if (maggiorazione) {
                // With a description ending in "a" (character code 97), Magg is 97 - 90 = 7, the
                // same offset XmlScriviMaggiorazioni subtracts. With a surcharge of 2.5 on a base
                // price of 10, Valore carries the total 12.5, while ValMagg keeps the surcharge's
                // own price as read.
                riga.append("Magg='")
                    .append(std::to_string(CodiceAnsiUltimo(descrizione) - 90))
                    .append("' Valore='")
                    .append(TestoNumeroPunto(LeggiNumeroPrezzo(prezzo) + prezzoBase))
                    .append("' ValMagg='");
                aggiungiComeLetto(riga, prezzo);
                riga.append("'");
            } else {
                // An ordinary price goes out as its stored text, without passing through a number.
                riga.append("Valore='");
                aggiungiComeLetto(riga, prezzo);
                riga.append("'");
            }
            riga.append("/>");
            c.riga(riga);
            ++c.conteggi.prezzi;
        }
    });
}

}  // namespace kaldu::mobile
