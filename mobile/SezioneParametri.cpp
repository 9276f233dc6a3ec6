// The parameters section: the event in progress, the three "obb_" flags of
// the last parameter row, the barcode lengths and five fixed switches.
#include "core/Globals.h"
#include "core/Vb.h"
#include "mobile/Sezioni.h"
#include "mobile/SorgentiMobile.h"
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <functional>

namespace kaldu::mobile {

namespace {

struct Parametro {
    const char* nome;
    std::function<std::string()> valore;  // read just before its value line
    bool descrizionePrima = false;        // the switches write "<Descrizione/>" first
};

std::string siNo(const storage::Value& v) {
    return v.boolOr(false) ? "SI" : "NO";
}

std::string descrizioneManifestazione() {
    auto manifestazione = model::Applicazione().Manifestazione();
    if (!manifestazione)
        throw Error(errnum::ObjectInvalid, "No active event");
    return XmlTestoSicuro(core::Trim(manifestazione->Descrizione));
}

std::string fisso(const char* valore) {
    return valore;
}

}  // namespace

void XmlScriviParametri(ContestoXml& c) {
    std::string obbAgente, obbNazione, obbCodFis;
    bool riga = false;
    // Nothing is written unless the last parameter row can be read. A table
    // that cannot be read is a failure; an empty one is not: the file is
    // whole without the section.
    const auto errore = eseguiSezione(c, "Parametri", [&] {
        auto rs = c.sorgenti.configurazione.db().openQuery(
            "SELECT [ParametriPerAzienda/Manifestazione].obb_agente as ObbAgente, "
            "[ParametriPerAzienda/Manifestazione].obb_nazione as ObbNazione, "
            "[ParametriPerAzienda/Manifestazione].obb_codfis as ObbCodFis "
            "FROM [ParametriPerAzienda/Manifestazione];",
            std::vector<storage::Value>{}, storage::QueryOptions{.materialise = true});
        if (rs.eof())
            return;
        rs.moveLast();
        obbAgente = siNo(rs.field(0));
        obbNazione = siNo(rs.field(1));
        obbCodFis = siNo(rs.field(2));
        riga = true;
    });
    if (errore || !riga)
        return;

    const auto& g = core::G();
    const Parametro parametri[] = {
        {"SET-MANIFESTAZIONE", descrizioneManifestazione},
        {"OBB-CODICEFISCALE", [&] { return obbCodFis; }},
        {"OBB-NAZIONE", [&] { return obbNazione; }},
        {"OBB-AGENTE", [&] { return obbAgente; }},
        {"NUM-LENBARCODEARTICOLO", [&] { return XmlTestoComeLetto(core::Trim(g.LunghezzaBarcodeArticolo)); }},
        {"NUM-LENBARCODECOLORE", [&] { return XmlTestoComeLetto(core::Trim(g.LunghezzaBarcodeColore)); }},
        {"NUM-LENBARCODECLIENTE", [&] { return XmlTestoComeLetto(core::Trim(g.LunghezzaBarcodeCliente)); }},
        {"NUM-LENBARCODELISTINO", [&] { return XmlTestoComeLetto(core::Trim(g.LunghezzaBarcodeListino)); }},
        {"NUM-LENBARCODEARTSERIE", [&] { return XmlTestoComeLetto(core::Trim(g.LunghezzaBarcodeSerie)); }},
        {"SWI-ANAGRAFICAESTESA", [] { return fisso("NO"); }, true},
        {"SWI-MODALITAFIERAENABLED", [] { return fisso("SI"); }, true},
        {"SWI-TCCENABLED", [] { return fisso("SI"); }, true},
        {"SWI-NOTEENABLED", [] { return fisso("SI"); }, true},
        {"SWI-FIRMAENABLED", [] { return fisso("NO"); }, true},
    };

    c.riga("<Parametri>");
    c.rigaTimeStamp();
    bool aperto = false;
    eseguiSezione(c, "Parametri", [&] {
        for (const auto& p : parametri) {
            c.riga(std::string("<Parametro Attributo=\"") + p.nome + "\">");
            aperto = true;
            const std::string valore = p.valore();
            if (p.descrizionePrima)
                c.riga("<Descrizione/>");
            c.riga("<Valore>" + valore + "</Valore>");
            if (!p.descrizionePrima)
                c.riga("<Descrizione/>");
            c.riga("</Parametro>");
            aperto = false;
        }
    });
    // An error leaves the file well formed: what was opened is closed.
    if (aperto)
        c.riga("</Parametro>");
    c.riga("</Parametri>");
}

}  // namespace kaldu::mobile
