// The data the general parameters window works on, for the model's and the
// window's tests: company 01 (host code 999, of the type given) at event 1
// with its line L1 twice, company 02 with line L2, the shared objects set as
// the shell sets them before it opens the window, and a shell whose loader
// of the master accounts reads them from the configuration database.
#pragma once

#include "core/Globals.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/Manifestazione.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::model {

inline constexpr const char* kIni = "C:\\VORSEP\\KALDU2000\\Kaldu.ini";

// The shell's loader of the accounts, as the application's own shell has it.
class ShellParametri : public core::ShellDiProva {
public:
    void CaricaMastriCorrenti(int32_t manifestazione, const std::string& azienda) override {
        ShellDiProva::CaricaMastriCorrenti(manifestazione, azienda);
        core::G().MastriCorrenti = LeggiMastri(manifestazione, azienda);
    }
};

inline void preparaDati(storage::Database& db, int tipologia) {
    db.execute("INSERT INTO Aziende (Azienda, Ditta, RagioneSociale, \"Tipologia Azienda\") VALUES "
               "('01', '999', 'Lanificio', ?), ('02', '888', 'Altra', 0)",
               {storage::Value(int64_t{tipologia})});
    db.execute("INSERT INTO LineeAzienda VALUES ('01', 'L1', 'Uomo'), ('02', 'L2', 'Donna')");
    db.execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data, OffertaUnica) "
               "VALUES (1, 'Fiera', '20260901', 1)");
    db.execute(
        "INSERT INTO AziendePerManifestazione VALUES (1, '01', 'L1', 'PE', 'a'), (1, '01', 'L1', 'PF', 'b'), "
        "(1, '02', 'L2', 'PG', 'c'), (1, '01', '  ', 'PH', 'd')");
}

inline void apriSessione() {
    auto& g = core::G();
    g.PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
    g.ModalitaSilenziosa = true;
    auto& app = Applicazione();
    g.AziendaCorrente = "01";
    g.AziendaSelezionata = "01";
    g.ManifestazioneCorrenteCodice = 1;
    g.ManifestazioneCorrente = app.Manifestazioni()->Item("1");
    g.ParametriGeneraliCorrenti = LeggiParametriGenerali(1, "01");
}

// The data folder of ApplicazioneTest with those data and a settings file.
class DatiParametriTest : public ApplicazioneTest {
protected:
    void prepara(int tipologia, const std::string& ini, const char* parametri = nullptr) {
        preparaDati(*db_, tipologia);
        if (parametri)
            db_->execute(parametri);
        db_->close();
        db_.reset();
        root_.write(kIni, "[GENERAL]\r\n" + ini);
        apriSessione();
    }

    // A fresh data folder for the next case of a table.
    void rifai() {
        TearDown();
        std::filesystem::remove(platform::resolvePath(kConfig));
        std::filesystem::remove(platform::resolvePath(kIni));
        box_.clear();
        SetUp();
    }

    std::string righe(const char* query) {
        auto db = storage::Database::open(platform::resolvePath(kConfig), {.readOnly = true});
        return test::rowsText(*db, query);
    }
    std::string chiave(const char* k) {
        return platform::readIniString(platform::resolvePath(kIni), "GENERAL", k, "<none>");
    }
    // Everything "Conferma" may write, to compare before and after.
    std::string tutto() {
        return righe("SELECT * FROM \"MastriPerAzienda/Manifestazione\" ORDER BY Mastro") + "#" +
               righe("SELECT * FROM \"ParametriPerAzienda/Manifestazione\"") + "#" +
               righe("SELECT Azienda, Ditta FROM Aziende ORDER BY Azienda") + "#" + root_.read(kIni);
    }
    std::vector<std::string> messaggi() const { return box_.texts(); }

    ShellParametri shellParametri_;
    core::ScopedShell scopedParametri_{shellParametri_};
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
};

}  // namespace kaldu::model
