// A data root ready for the import driver and the verification: the
// templates, the start-up's databases, company 01 (ready-made garments,
// lines U1 and D1) taking part in the active event with the collections
// PE27U and PE27D of the sample host files, a source folder holding those
// files, the scripted message box and a shell whose zip window extracts
// for real (and can be told to fail first).
#pragma once

#include "core/Globals.h"
#include "core/Shell.h"
#include "hostfiles/ImportaArchivi.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "platform/Zip.h"
#include "samples/Campioni.h"
#include "storage/Database.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kaldu::hostfiles::test {

inline constexpr const char* kDati = "C:\\VORSEP\\KALDU2000";
inline constexpr const char* kAppoggio = "C:\\VORSEP\\KALDU2000\\TMP01";
inline constexpr const char* kDbAzienda = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";
inline constexpr const char* kSorgente = "C:\\HOST\\";

// The shell of the import: parameters read from the configuration, the zip
// window extracting with the platform's extraction after `falliscePrima`
// failures.
class ShellImportazione : public core::ShellDiProva {
public:
    int falliscePrima = 0;
    platform::ZipResult ultimaEstrazione;

    void CaricaParametriGenerali(int32_t manifestazione, const std::string& azienda) override {
        ShellDiProva::CaricaParametriGenerali(manifestazione, azienda);
        core::G().ParametriGeneraliCorrenti = model::LeggiParametriGenerali(manifestazione, azienda);
    }
    int32_t FinestraZip() override {
        ShellDiProva::FinestraZip();
        if (falliscePrima > 0) {
            --falliscePrima;
            return 1;
        }
        auto& g = core::G();
        ultimaEstrazione = platform::extractZip(platform::resolvePath(g.ZipArchivio),
                                                platform::resolvePath(g.ZipDestinazione));
        return ultimaEstrazione.ok ? 0 : 1;
    }
};

class ImportaTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        core::PreparaCartelleEModelli();
        model::Applicazione();  // the start-up copies the configuration and terminal databases
        auto conf =
            storage::Database::open(platform::resolvePath(std::string(kDati) + "\\Configurazione.mdb"));
        conf->execute("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES "
                      "('01', 'CONFEZIONI CAMPIONE SPA', 3)");
        conf->execute("INSERT INTO LineeAzienda (Azienda, Linea, DescrizioneLinea) VALUES "
                      "('01', 'U1', 'Uomo'), ('01', 'D1', 'Donna')");
        conf->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) "
                      "VALUES (1, 'Fiera', '20270115')");
        conf->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        conf->execute("INSERT INTO AziendePerManifestazione (Manifestazione, Azienda, Linea, Collezione, "
                      "DescrizioneCollezione) VALUES (1, '01', 'U1', 'PE27U', 'Uomo'), (1, '01', 'D1', "
                      "'PE27D', 'Donna')");
        conf.reset();
        core::ResetGlobals();
        core::G().AziendaSelezionata = "01";
        model::Applicazione();
        for (const auto& [nome, dati] : samples::CampioniHost())
            campioni_[nome] = dati;
    }
    void TearDown() override { core::ResetGlobals(); }

    // Writes the sample files (with changes) into a Windows folder.
    void scriviSorgente(const std::string& cartella, const std::map<std::string, std::string>& file) {
        root_.makeFolder(cartella);
        for (const auto& [nome, dati] : file)
            root_.write(cartella + "\\" + nome, dati);
    }
    std::filesystem::path host(const std::string& percorso) const { return platform::resolvePath(percorso); }
    bool esiste(const std::string& percorso) const { return std::filesystem::exists(host(percorso)); }
    std::vector<std::string> testi() const {
        std::vector<std::string> t;
        for (const auto& c : box_.calls())
            t.push_back(c.text);
        return t;
    }
    std::size_t fileInAppoggio() const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(host(kAppoggio)))
            ++n;
        return n;
    }
    std::int64_t righe(const std::string& database, const std::string& tabella) {
        auto db = storage::Database::open(host(database));
        return db->openQuery("SELECT COUNT(*) FROM " + tabella).field(0).toInt();
    }

    // The samples imported once, then the next set written to the source
    // with one article less and, when asked, half the price rows: what a
    // second run stores differs from the first in both tables.
    void importaCampioniPoiUnSetRidotto(bool ancheMetaPrezzi) {
        scriviSorgente("C:\\HOST", campioni_);
        ASSERT_EQ(ImportaArchiviDaDischetto(kCollezioni, kSorgente, false).stato, Stato::Fatto);
        auto file = campioni_;
        if (ancheMetaPrezzi)
            file["f315"].resize(120 * 49);
        file["a300"].resize(9 * 325);
        scriviSorgente("C:\\HOST", file);
    }

    std::map<std::string, std::string> campioni_;
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    ShellImportazione shell_;
    core::ScopedShell scopedShell_{shell_};
    platform::RecordingUiServices ui_;
    platform::ScopedUiServices scopedUi_{ui_};
};

}  // namespace kaldu::hostfiles::test
