// Agents, payments, commercial variants, surcharges, carriers and master
// accounts: one element per row with its code attribute and children.
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <initializer_list>
#include <string>
#include <vector>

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

// The cost codes one row at a time: the code as stored, the character code
// of its first character and its descriptions, all read before `scrivi`
// writes anything.
template <class F> void perCodiceCosto(ContestoXml& c, const std::string& sezione, F&& scrivi) {
    scriviSezione(c, sezione, true, [&] {
        for (auto rs = c.sorgenti.azienda.db().openQuery(kTestoCodiciCosto); !rs.eof(); rs.moveNext()) {
            const std::string codice = testoGrezzo(rs.field(0));
            const int primo = CodiceAnsiPrimo(codice);
            scrivi(codice, primo, leggiDescrizioni(rs));
        }
    });
}

// A section's own rule on a row of scriviElementiConCodice: it may change
// the children's values, or return false to leave the row out.
using RegolaRiga = bool (*)(const std::string& codice, std::vector<std::string>& valori);

// A section of one element per row of the company database: the first
// column is the code attribute, the others the children named in `figli`,
// in order (a child with no value is left out). Every value is read before
// the row's rule runs and the element is written.
void scriviElementiConCodice(ContestoXml& c, const std::string& sezione, const char* sql,
                             const char* elemento, std::initializer_list<const char*> figli,
                             RegolaRiga regola = nullptr) {
    scriviSezione(c, sezione, true, [&] {
        auto rs = c.sorgenti.azienda.db().openQuery(sql);
        std::vector<std::string> valori(figli.size());
        for (; !rs.eof(); rs.moveNext()) {
            const std::string codice = testoCampo(rs.field(0));
            for (std::size_t i = 0; i < valori.size(); ++i)
                valori[i] = XmlTestoSicuro(testoCampo(rs.field(int(i) + 1)));
            if (regola && !regola(codice, valori))
                continue;
            c.riga(apertura(elemento, XmlTestoComeLetto(codice)));
            std::size_t i = 0;
            for (const char* figlio : figli)
                c.elemento(figlio, valori[i++]);
            c.riga("</" + std::string(elemento) + ">");
        }
    });
}

// Agents whose code starts with "@@" are not sent.
bool agenteDaScrivere(const std::string& codice, std::vector<std::string>&) {
    return !codice.starts_with("@@");
}

// Only the translations that differ from the Italian text (the first value).
bool soloTraduzioniDiverse(const std::string&, std::vector<std::string>& valori) {
    for (std::size_t i = 1; i < valori.size(); ++i)
        if (valori[i] == valori[0])
            valori[i].clear();
    return true;
}

}  // namespace

void XmlScriviAgenti(ContestoXml& c) {
    scriviElementiConCodice(
        c, "Agenti",
        "SELECT agenti.agente as Codice, agenti.nominativo as Nominativo, agenti.indirizzo as Indirizzo, "
        "agenti.cap as Cap, agenti.localita as Localita, agenti.provincia as Provincia, "
        "agenti.nazione as Nazione, agenti.fax as Fax, agenti.telex as telex, agenti.telefono as "
        "Telefono "
        "FROM agenti; ",
        "Agente",
        {"RagioneSociale", "Indirizzo", "Cap", "Localita", "Provincia", "Nazione", "Fax", "Telex",
         "Telefono"},
        agenteDaScrivere);
}

void XmlScriviPagamenti(ContestoXml& c) {
    scriviElementiConCodice(
        c, "Pagamenti",
        "SELECT pagamenti.pagamento as Codice, pagamenti.descrizione as Descrizione, "
        "pagamenti.descrizione_eng as DescrizioneEng, pagamenti.descrizione_fra as DescrizioneFra, "
        "pagamenti.descrizione_ted as DescrizioneTed, pagamenti.descrizione_spa as DescrizioneSpa "
        "FROM pagamenti; ",
        "Pagamento", {"Descrizione", "DescrizioneEng", "DescrizioneFra", "DescrizioneTed", "DescrizioneSpa"},
        soloTraduzioniDiverse);
}

void XmlScriviVariantiCommerciali(ContestoXml& c) {
    perCodiceCosto(c, "VariantiCommerciali",
                   [&](const std::string& codice, int primo, const DescrizioniCosto& descrizioni) {
                       if (primo > kUltimoCodiceVariante)
                           return;
                       for (const char* lettera : {"T", "C", "F", "N"}) {
                           c.riga(
                               apertura("VarianteCommerciale", XmlTestoSicuro(lettera + core::Trim(codice))));
                           scriviDescrizioni(c, descrizioni);
                           c.riga("</VarianteCommerciale>");
                       }
                   });
}

void XmlScriviMaggiorazioni(ContestoXml& c) {
    perCodiceCosto(c, "Maggiorazioni",
                   [&](const std::string&, int primo, const DescrizioniCosto& descrizioni) {
                       if (primo <= kUltimoCodiceVariante)
                           return;
                       // Written as a number with the blank of its sign.
                       c.riga(apertura("Maggiorazione", " " + std::to_string(primo - kUltimoCodiceVariante)));
                       scriviDescrizioni(c, descrizioni);
                       c.riga("</Maggiorazione>");
                   });
}

void XmlScriviSpedizionieri(ContestoXml& c) {
    scriviElementiConCodice(c, "Spedizionieri",
                            "SELECT spedizionieri.spedizioniere as Spedizioniere, "
                            "spedizionieri.nominativo as RagioneSociale  "
                            "FROM spedizionieri;",
                            "Spedizioniere", {"RagioneSociale"});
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
            const std::int32_t manifestazione = core::CLng(testoCampo(rs.field(0)));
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
