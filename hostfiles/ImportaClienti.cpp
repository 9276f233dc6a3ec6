// The customer import: the product-line check with its box, then the load
// of a101 through the frame with the fair customers kept.
#include "core/Vb.h"
#include "hostfiles/Avvisi.h"
#include "hostfiles/HostFile.h"
#include "hostfiles/Importa.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"

#include <set>

namespace kaldu::hostfiles {

namespace {

// The same two bytes that the a101 layout loads into Cint. The check reads them from the raw
// record ahead of the loader, so offset and width must change together with the layout.
constexpr int kOffsetLinea = 273;
constexpr int kLarghezzaLinea = 2;

struct Testi {
    // Plain pointers, so they may only be given string literals or texts that outlive the box.
    const char* titolo;
    const char* apertura;
    const char* chiusura;
};

Testi testiAvviso(bool piuLinee, bool inglese) {
    if (inglese)
        return piuLinee ? Testi{"Attention !!", "In the disk are presents following lines :",
                                "that aren't configured for the exhibition !!"}
                        : Testi{"Attention !!", "In the disk is present line ",
                                "that is not configured for the exhibition !!"};
    return piuLinee ? Testi{"Attenzione !!",
                            "Nel dischetto sono presenti le Linee :", "non configurate per l'Azienda !!"}
                    : Testi{"Attenzione !!", "Nel dischetto e' presente la Linea ",
                            "non configurata per l'Azienda !!"};
}

// The distinct line codes of the file the company lacks, in the order of
// their first appearance; codes compare without regard to case.
std::vector<std::string> lineeNonConfigurate(HostFileReader& file, const std::vector<std::string>& linee) {
    // Both sets hold codes trimmed and lower-cased, so "a1" in the file matches "A1" in the
    // settings.
    std::set<std::string> configurate, viste;
    for (const auto& l : linee)
        configurate.insert(platform::asciiLower(core::Trim(l)));
    std::vector<std::string> mancanti;
    std::string_view record;
    bool padded = false;
    while (file.next(record, padded)) {
        const std::string codice =
            core::Trim(platform::cp1252ToUtf8(record.substr(kOffsetLinea, kLarghezzaLinea)));
        // A customer with a blank line code is no mismatch and never stops the import.
        if (codice.empty())
            continue;
        const std::string chiave = platform::asciiLower(codice);
        // The insert both tests and records a code. With only "A1" configured, records "a1", "B2",
        // "b2" give just "B2": the first is configured, the last is already seen.
        if (configurate.count(chiave) || !viste.insert(chiave).second)
            continue;
        mancanti.push_back(codice);
    }
    return mancanti;
}

}  // namespace

LoadReport ImportaClienti(storage::Database& db, const std::filesystem::path& folder,
                          const ImpostazioniClienti& impostazioni, Progress* progress) {
    // The name must match an entry of the loader table, because the pointer found is dereferenced
    // at once.
    const LoaderDef& loader = *findLoader("ImportaClienti");
    if (impostazioni.controlloLinee) {
        std::vector<std::string> mancanti;
        // The reader lives only inside this block, so it is gone before runLoader goes through the
        // same file. A read error ends the import with its own number and no box from here.
        try {
            HostFileReader file(platform::resolveRelative(folder, loader.main.file),
                                loader.main.recordLength);
            mancanti = lineeNonConfigurate(file, impostazioni.linee);
        } catch (const Error& e) {
            return failedLoad(loader, e.number(), e.what());
        }
        std::string elenco;
        for (const auto& codice : mancanti)
            elenco += testoSemplice(codice) + " ";
        // An empty list is the normal case and lets the load go on. Otherwise the import stops
        // here, before the database has been touched.
        if (!core::Trim(elenco).empty()) {
            const Testi t = testiAvviso(mancanti.size() > 1, impostazioni.linguaImpostazioni == 2);
            mostraAvviso(std::string(t.apertura) + "\r" + elenco + "\r" + t.chiusura, t.titolo);
            auto r =
                failedLoad(loader, 0, "the file names product lines the company does not have: " + elenco);
            // The box above has already told the user, which the report records.
            r.failureShown = true;
            return r;
        }
    }
    LoadContext context;
    // Set from the list alone, even when the check is off: a company without lines gets one blank
    // in Cint, whatever the file holds.
    context.aziendaHaLinee = !impostazioni.linee.empty();
    return runLoader(db, loader, folder, context, progress);
}

}  // namespace kaldu::hostfiles
