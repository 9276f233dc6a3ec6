// The company element, the articles section with the colours of each
// article, and the alphanumeric colours.
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "storage/CodeMatch.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <algorithm>

namespace kaldu::mobile {

namespace {

// The columns of the articles query, in its order.
enum ColonnaArticolo {
    kSerial,
    kCodice,
    kDescrizione1,
    kDescrizione2,
    kPeso,
    kPeso2,
    kPesoOz,
    kAltezza,
    kAltezza2,
    kAltezzaYD,
    kPerc1,
    // The six percentages take positions 10 to 15 and the six components 16 to 21, so kCatMerc is
    // 22. Composizione reads both groups by adding 0 to 5 to their first position.
    kComp1 = kPerc1 + 6,
    kCatMerc = kComp1 + 6,
    kTitolo,
    kMinProd,
};

// Every article that a price row of the collections names, once. Articles
// carry a unique code, so the rows are distinct as they stand; the price
// rows are only tested for a match, never joined row by row.
std::string testoArticoli(std::size_t collezioni) {
    std::string sql =
        "SELECT articoli.serial AS Serial, articoli.articolo AS Codice, articoli.descrizione AS "
        "Descrizione1, "
        "articoli.descrizione2 AS Descrizione2, articoli.peso AS Peso, articoli.peso2 AS Peso2, "
        "articoli.peso_oz AS PesoOz, articoli.altezza AS Altezza, articoli.altezza2 AS Altezza2, "
        "articoli.altezza_yd AS AltezzaYD, articoli.perc1 AS Perc1, articoli.perc2 AS Perc2, "
        "articoli.perc3 AS Perc3, articoli.perc4 AS Perc4, articoli.perc5 AS Perc5, articoli.perc6 AS Perc6, "
        "articoli.comp1 AS Comp1, articoli.comp2 AS Comp2, articoli.comp3 AS Comp3, articoli.comp4 AS Comp4, "
        "articoli.comp5 AS Comp5, articoli.comp6 AS Comp6, articoli.Cat_Merc AS CatMerc, "
        "articoli.titolo AS Titolo, articoli.TaglioMinimo AS MinProd FROM articoli "
        "WHERE articoli.serial IN (SELECT articoli_in_listino.serial FROM articoli_in_listino "
        "WHERE ";
    // The list is made for this number of collections, so the caller has to bind exactly as many
    // values.
    return sql + storage::codeIn("articoli_in_listino.cod_list", 1, collezioni, kLarghezzaCollezione) + ")";
}

// Barcode, codice, categoria and minProd are held as read; the other texts have already been
// through XmlTestoSicuro. scriviArticolo picks elementoComeLetto or elemento accordingly, so a
// field that changes group must change there too.
struct Articolo {
    std::string barcode, codice, descrizione1, descrizione2, peso, pesoOz, altezza, altezzaIn, composizione,
        categoria, titolo, minProd;
};

// Pairs each percentage with its component, sorts them and joins those above 0. Percentages 5, 80
// and 15 for A, B and C give " 80% B 15% C 5%  A" before the final conversion: the leading blank
// stays, and a one-digit percentage gets a blank of its own to fill three characters. A component
// whose percentage is 0 is dropped even when it has a name.
std::string Composizione(const storage::Recordset& rs) {
    std::vector<PercentualeComponente> coppie(6);
    for (int i = 0; i < 6; ++i) {
        coppie[std::size_t(i)].percentuale = core::CInt(core::Val(testoCampo(rs.field(kPerc1 + i))));
        coppie[std::size_t(i)].componente = testoCampo(rs.field(kComp1 + i));
    }
    OrdinaComposizione(coppie);
    std::string testo;
    for (const auto& c : coppie) {
        if (c.percentuale <= 0)
            continue;
        std::string parte = std::to_string(c.percentuale) + "%";
        if (parte.size() == 2)
            parte += ' ';
        testo += ' ' + parte + ' ' + c.componente;
    }
    return XmlTestoSicuro(testo);
}

Articolo leggiArticolo(ContestoXml& c, const storage::Recordset& rs) {
    Articolo a;
    std::string sorgente = testoCampo(rs.field(kSerial));
    // With several companies in the event the serial alone could occur twice, so the company code
    // goes in front before the pattern is applied: company "12" and serial "345" give "12345".
    if (c.piuAziende)
        sorgente = c.codiceAzienda + sorgente;
    a.barcode = c.barcodeArticolo.formatta(sorgente);
    a.codice = testoCampo(rs.field(kCodice));
    a.descrizione1 = XmlTestoSicuro(testoCampo(rs.field(kDescrizione1)));
    a.descrizione2 = XmlTestoSicuro(testoCampo(rs.field(kDescrizione2)));
    std::string peso = testoCampo(rs.field(kPeso));
    const std::string peso2 = testoCampo(rs.field(kPeso2));
    // A second weight is joined only when greater than "0": "200" and "50" give "200+50", while
    // "200" and "0" stay "200".
    if (maggioreDi(peso2, "0"))
        peso += "+" + peso2;
    a.peso = XmlTestoSicuro(peso);
    a.pesoOz = XmlTestoSicuro(testoCampo(rs.field(kPesoOz)));
    std::string altezza = testoCampo(rs.field(kAltezza));
    const std::string altezza2 = testoCampo(rs.field(kAltezza2));
    // Tested against a blank here, not against "0" as the weight is: "140" and "150" give
    // "140/150".
    if (maggioreDiBlank(altezza2))
        altezza += "/" + altezza2;
    a.altezza = XmlTestoSicuro(altezza);
    a.altezzaIn = XmlTestoSicuro(testoCampo(rs.field(kAltezzaYD)));
    a.composizione = Composizione(rs);
    const auto& categoria = rs.field(kCatMerc);
    // A null category leaves the text empty, and the element is then not written.
    if (!categoria.isNull())
        a.categoria = testoCampo(categoria);
    a.titolo = XmlTestoSicuro(testoCampo(rs.field(kTitolo)));
    const auto& minProd = rs.field(kMinProd);
    if (!minProd.isNull()) {
        const std::string testo = testoGrezzo(minProd);
        // The formatted text serves only the test; what goes into the file is the value as read,
        // with any decimals it has.
        if (maggioreDiBlank(core::Format(testo, "0")))
            a.minProd = testo;
    }
    return a;
}

void scriviArticolo(ContestoXml& c, const Articolo& a) {
    c.riga("<Articolo BarCode=\"" + XmlTestoComeLetto(a.barcode) + "\">");
    // Counted once its opening line is out, so an article whose colours then fail is still in the
    // count.
    ++c.conteggi.articoli;
    c.elementoComeLetto("Codice", a.codice);
    c.elemento("Descrizione1", a.descrizione1);
    c.elemento("Descrizione2", a.descrizione2);
    c.elemento("PesoGr", a.peso);
    c.elemento("PesoOz", a.pesoOz);
    c.elemento("AltezzaCm", a.altezza);
    c.elemento("AltezzaIn", a.altezzaIn);
    c.elemento("Composizione", a.composizione);
    c.elementoComeLetto("CategoriaMerceologica", a.categoria);
    c.elemento("Titolo", a.titolo);
    c.elementoComeLetto("MinProd", a.minProd);
    // Needs the code as read, since it is the key of the colour look-up. An error among the
    // colours is noted and ends only that list: nothing comes back here, the article is closed and
    // the next one follows.
    XmlScriviColori(c, a.codice);
    c.riga("</Articolo>");
}

}  // namespace

void OrdinaComposizione(std::vector<PercentualeComponente>& coppie) {
    std::stable_sort(coppie.begin(), coppie.end(),
                     [](const auto& a, const auto& b) { return a.percentuale > b.percentuale; });
}

// Writes two bare lines and no element of its own around them. All reading is done inside
// eseguiSezione and all writing after it, so an error leaves neither line in the file.
void XmlScriviAzienda(ContestoXml& c) {
    std::string codice, descrizione;
    bool letta = false;
    eseguiSezione(c, "Azienda", [&] {
        // The file gets the code with at least two digits, 7 as "07", while the query below looks
        // for the stored code without its blanks.
        codice = core::Format(c.codiceAzienda, "00");
        auto rs = c.sorgenti.configurazione.db().openQuery(
            "SELECT Aziende.RagioneSociale FROM Aziende WHERE Aziende.Azienda = ?",
            {storage::Value(core::Trim(c.codiceAzienda))});
        // Unlike a table without rows elsewhere, a missing company row is raised as an error, so
        // it counts as a failure of the export.
        if (rs.eof())
            throw Error(errnum::NoCurrentRecord, "No company " + core::Trim(c.codiceAzienda) + " in Aziende");
        const auto& ragioneSociale = rs.field(0);
        descrizione = ragioneSociale.isNull() ? std::string() : XmlTestoSicuro(testoCampo(ragioneSociale));
        // Set last, so that it is true only when everything was read. A null company name still
        // gets here: the code is then written without a description.
        letta = true;
    });
    if (!letta)
        return;
    c.elementoComeLetto("Codice", codice);
    c.elemento("Descrizione", descrizione);
}

void XmlScriviArticoli(ContestoXml& c) {
    scriviSezione(c, "Articoli", true, [&] {
        // Asked for before the test for collections, so an error raised here is noted even when
        // there is nothing to list.
        auto& db = c.sorgenti.azienda.db();
        if (c.collezioni.empty())
            return;  // no collection, no article
        std::vector<storage::Value> codici;
        for (const auto& collezione : c.collezioni)
            codici.push_back(storage::codeValue(collezione));
        for (auto rs = db.openQuery(testoArticoli(codici.size()), codici); !rs.eof(); rs.moveNext())
            scriviArticolo(c, leggiArticolo(c, rs));
    });
}

void XmlScriviColori(ContestoXml& c, const std::string& articolo) {
    scriviSezione(c, "Colori", false, [&] {
        auto& st = c.sorgenti.coloriArticolo(articolo);
        std::string riga;
        while (st.step()) {
            const std::string colore = testoCampo(st.column(0));
            // The serial runs on across articles and exports, so the same colour gets another
            // barcode at the next export of the same run.
            const std::string barcode =
                "B" + c.barcodeColore.formatta(std::to_string(detail::prossimoSerialeColore()));
            const std::string descrizione = testoCampo(st.column(3));
            // Looked up before the test for a blank colour, so an error here ends the list even on
            // a row that would have been skipped. The result goes into the line without
            // conversion.
            const std::string& varComm =
                c.sorgenti.varComm(testoCampo(st.column(1)), testoCampo(st.column(2)));
            if (!maggioreDiBlank(colore))
                continue;  // its barcode number is used up all the same
            riga.assign("<Colore BarCode=\"")
                .append(XmlTestoComeLetto(barcode))
                .append("\" Codice='")
                .append(XmlTestoComeLetto(colore))
                .append("' Descrizione='")
                .append(XmlTestoComeLetto(descrizione))
                .append("' VarComm='")
                .append(varComm)
                .append("'/>");
            c.riga(riga);
            ++c.conteggi.colori;
        }
    });
}

void XmlScriviColoriAlfanumerici(ContestoXml& c) {
    scriviSezione(c, "ColoriAlfanumerici", true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery(
            "SELECT colorialfanumerici.Colore as Colore, colorialfanumerici.Serial as Serial "
            "FROM colorialfanumerici; ");
        for (; !rs.eof(); rs.moveNext()) {
            // Unlike the colours of an article, these take the serial stored in their row, without
            // the "B" in front, so the running serial is not touched.
            const std::string barcode = c.barcodeColore.formatta(testoCampo(rs.field(1)));
            const std::string colore = XmlTestoComeLetto(testoCampo(rs.field(0)));
            c.riga("<ColoreAlfanumerico Barcode=\"" + XmlTestoComeLetto(barcode) + "\">");
            // Written with riga and not elemento, so the line is there even when the colour is
            // blank.
            c.riga("<Colore>" + colore + "</Colore>");
            c.riga("</ColoreAlfanumerico>");
        }
    });
}

}  // namespace kaldu::mobile
