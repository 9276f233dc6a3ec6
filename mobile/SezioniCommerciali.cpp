// Agents, payments, commercial variants, surcharges, carriers and master
// accounts: one element per row with its code attribute and children.
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

namespace kaldu::mobile {

namespace {

constexpr const char* kTestoCodiciCosto = "SELECT codicicosto.Codice as Codice, codicicosto.Costo_ita as "
                                          "CostoIta,codicicosto.Costo_ing as CostoIng, "
                                          "codicicosto.Costo_ted as CostoTed, codicicosto.Costo_fra as "
                                          "CostoFra, codicicosto.Costo_spa as CostoSpa  "
                                          "FROM codicicosto;";

// A cost code whose first character (as stored, before trimming) is at most
// "Z" makes commercial variants; one after it a surcharge.
constexpr int kUltimoCodiceVariante = 90;

struct DescrizioniCosto {
    std::string ita, ing, ted, fra, spa;
};

DescrizioniCosto leggiDescrizioni(const storage::Recordset& rs) {
    return {testoCampo(rs.field(1)), testoCampo(rs.field(2)), testoCampo(rs.field(3)),
            testoCampo(rs.field(4)), testoCampo(rs.field(5))};
}

void scriviDescrizioni(ContestoXml& c, const DescrizioniCosto& d) {
    c.elementoComeLetto("Descrizione", d.ita);
    c.elementoComeLetto("DescrizioneIng", d.ing);
    c.elementoComeLetto("DescrizioneTed", d.ted);
    c.elementoComeLetto("DescrizioneFra", d.fra);
    c.elementoComeLetto("DescrizioneSpa", d.spa);
}

std::string apertura(std::string_view tag, std::string_view codice) {
    return "<" + std::string(tag) + " Codice=\"" + std::string(codice) + "\">";
}

}  // namespace

void XmlScriviAgenti(ContestoXml& c) {
    scriviSezione(c, "Agenti", true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery(
            "SELECT agenti.agente as Codice, agenti.nominativo as Nominativo, agenti.indirizzo as Indirizzo, "
            "agenti.cap as Cap, agenti.localita as Localita, agenti.provincia as Provincia, "
            "agenti.nazione as Nazione, agenti.fax as Fax, agenti.telex as telex, agenti.telefono as "
            "Telefono "
            "FROM agenti; ");
        static const char* const kFigli[] = {"RagioneSociale", "Indirizzo", "Cap",   "Localita", "Provincia",
                                             "Nazione",        "Fax",       "Telex", "Telefono"};
        std::string valori[9];
        for (; !rs.eof(); rs.moveNext()) {
            const std::string codice = testoCampo(rs.field(0));
            for (int i = 0; i < 9; ++i)
                valori[i] = XmlTestoSicuro(testoCampo(rs.field(i + 1)));
            if (codice.starts_with("@@"))
                continue;
            c.riga(apertura("Agente", XmlTestoComeLetto(codice)));
            for (int i = 0; i < 9; ++i)
                c.elemento(kFigli[i], valori[i]);
            c.riga("</Agente>");
        }
    });
}

void XmlScriviPagamenti(ContestoXml& c) {
    scriviSezione(c, "Pagamenti", true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery(
            "SELECT pagamenti.pagamento as Codice, pagamenti.descrizione as Descrizione, "
            "pagamenti.descrizione_eng as DescrizioneEng, pagamenti.descrizione_fra as DescrizioneFra, "
            "pagamenti.descrizione_ted as DescrizioneTed, pagamenti.descrizione_spa as DescrizioneSpa "
            "FROM pagamenti; ");
        static const char* const kFigli[] = {"Descrizione", "DescrizioneEng", "DescrizioneFra",
                                             "DescrizioneTed", "DescrizioneSpa"};
        std::string valori[5];
        for (; !rs.eof(); rs.moveNext()) {
            const std::string codice = testoCampo(rs.field(0));
            for (int i = 0; i < 5; ++i)
                valori[i] = XmlTestoSicuro(testoCampo(rs.field(i + 1)));
            // Only the translations that differ from the Italian text.
            for (int i = 1; i < 5; ++i)
                if (valori[i] == valori[0])
                    valori[i].clear();
            c.riga(apertura("Pagamento", XmlTestoComeLetto(codice)));
            for (int i = 0; i < 5; ++i)
                c.elemento(kFigli[i], valori[i]);
            c.riga("</Pagamento>");
        }
    });
}

void XmlScriviVariantiCommerciali(ContestoXml& c) {
    scriviSezione(c, "VariantiCommerciali", true, [&] {
        for (auto rs = c.sorgenti.azienda.db().openQuery(kTestoCodiciCosto); !rs.eof(); rs.moveNext()) {
            const std::string codice = testoGrezzo(rs.field(0));
            const bool variante = CodiceAnsiPrimo(codice) <= kUltimoCodiceVariante;
            const auto descrizioni = leggiDescrizioni(rs);
            if (!variante)
                continue;
            for (const char* lettera : {"T", "C", "F", "N"}) {
                c.riga(apertura("VarianteCommerciale", XmlTestoSicuro(lettera + core::Trim(codice))));
                scriviDescrizioni(c, descrizioni);
                c.riga("</VarianteCommerciale>");
            }
        }
    });
}

void XmlScriviMaggiorazioni(ContestoXml& c) {
    scriviSezione(c, "Maggiorazioni", true, [&] {
        for (auto rs = c.sorgenti.azienda.db().openQuery(kTestoCodiciCosto); !rs.eof(); rs.moveNext()) {
            const std::string codice = testoGrezzo(rs.field(0));
            const int primo = CodiceAnsiPrimo(codice);
            const auto descrizioni = leggiDescrizioni(rs);
            if (primo <= kUltimoCodiceVariante)
                continue;
            // Written as a number with the blank of its sign.
            c.riga(apertura("Maggiorazione", " " + std::to_string(primo - kUltimoCodiceVariante)));
            scriviDescrizioni(c, descrizioni);
            c.riga("</Maggiorazione>");
        }
    });
}

void XmlScriviSpedizionieri(ContestoXml& c) {
    scriviSezione(c, "Spedizionieri", true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery("SELECT spedizionieri.spedizioniere as Spedizioniere, "
                                                    "spedizionieri.nominativo as RagioneSociale  "
                                                    "FROM spedizionieri;");
        for (; !rs.eof(); rs.moveNext()) {
            const std::string codice = testoCampo(rs.field(0));
            const std::string ragioneSociale = XmlTestoSicuro(testoCampo(rs.field(1)));
            c.riga(apertura("Spedizioniere", XmlTestoComeLetto(codice)));
            c.elemento("RagioneSociale", ragioneSociale);
            c.riga("</Spedizioniere>");
        }
    });
}

void XmlScriviMastri(ContestoXml& c) {
    scriviSezione(c, "Mastri", false, [&] {
        auto rs = c.sorgenti.configurazione.db().openQuery(
            "SELECT DISTINCT [MastriPerAzienda/Manifestazione].Manifestazione AS Manifestazione, "
            "[MastriPerAzienda/Manifestazione].Azienda AS Azienda, "
            "[MastriPerAzienda/Manifestazione].Mastro AS codice,"
            "[MastriPerAzienda/Manifestazione].DescrizioneMastro AS descrizione "
            "From [MastriPerAzienda/Manifestazione] ");
        for (; !rs.eof(); rs.moveNext()) {
            const std::string mastro = testoCampo(rs.field(2));
            const std::int16_t manifestazione = core::CInt(testoCampo(rs.field(0)));
            const std::string azienda = testoCampo(rs.field(1));
            const std::string descrizione = XmlTestoSicuro(testoCampo(rs.field(3)));
            if (azienda != c.codiceAzienda || manifestazione != c.manifestazione || mastro.empty())
                continue;
            c.riga(apertura("Mastro", XmlTestoComeLetto(mastro)));
            c.riga("<Descrizione>" + XmlTestoComeLetto(mastro) + " " + descrizione + "</Descrizione>");
            c.riga("</Mastro>");
        }
    });
}

}  // namespace kaldu::mobile
