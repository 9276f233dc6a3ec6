// The colour serials of a063: the check that stops a collections import
// for a company not set up for alphanumeric series, and the load that sets
// the company's setting from the file.
#include "core/Globals.h"
#include "hostfiles/Conversioni.h"
#include "hostfiles/HostFile.h"
#include "hostfiles/Importa.h"
#include "model/ParametriGenerali.h"
#include "platform/Error.h"
#include "platform/Paths.h"

namespace kaldu::hostfiles {

namespace {

constexpr int kOffsetSerial = 12;
constexpr int kLarghezzaSerial = 9;

}  // namespace

bool VerificaSerieAlfanumeriche(const std::filesystem::path& folder, bool gestioneSerieAlfanumeriche) {
    if (gestioneSerieAlfanumeriche)
        return true;
    const Layout& a063 = findLoader("ImportaColoriAlfanumerici")->main;
    try {
        HostFileReader file(platform::resolveRelative(folder, a063.file), a063.recordLength);
        auto& g = core::G();
        g.LunghezzaRecord = file.recordLength();
        g.NumeroRecordFile = file.recordCount();
        std::string_view record;
        bool padded = false;
        while (file.next(record, padded)) {
            g.NumeroRecordCorrente = file.recordNumber() + 1;
            if (serialeAlfanumerico(record.substr(kOffsetSerial, kLarghezzaSerial)))
                return false;
        }
    } catch (const Error&) {
        // A file that cannot be read holds no serial; its loader reports it.
    }
    return true;
}

bool VerificaSerieAlfanumeriche() {
    try {
        const auto& parametri = core::G().ParametriGeneraliCorrenti;
        return VerificaSerieAlfanumeriche(stagingFolder(),
                                          parametri && parametri->GestioneSerieAlfanumeriche);
    } catch (const Error&) {
        return true;  // no staging folder: nothing to check, and nothing to load either
    }
}

LoadReport ImportaColoriAlfanumerici(storage::Database& db, const std::filesystem::path& folder,
                                     const LoadContext& context, model::ParametriGenerali& parametri,
                                     Progress* progress) {
    LoadReport report = runLoader(db, *findLoader("ImportaColoriAlfanumerici"), folder, context, progress);
    // A missing file holds no serial above the threshold; only a file that
    // could not be read leaves the setting as it was.
    if (report.ok)
        parametri.GestioneSerieAlfanumeriche = report.flagged;
    return report;
}

}  // namespace kaldu::hostfiles
