// A configuration with company 01 (lines L1 "Uomo", L2 "Donna"), company 02
// (no line) and event 1, and a shell double whose CaricaParametriStampa
// reads the stored record as the application's shell does. The event's
// participations are set per test with partecipazioni().
#pragma once

#include "core/Globals.h"
#include "model/AziendaManifestazione.h"
#include "model/CKALDU.h"
#include "model/CaricaCorrenti.h"
#include "model/Manifestazione.h"
#include "model/ParametriStampa.h"
#include "platform/Regional.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"

#include <utility>
#include <vector>

namespace kaldu::printing::test {

// Gives the print option tests their stored data, a shell that loads print parameters and regional
// settings held in memory. SetUp fills the database, builds the application model from it and
// selects company 01 and event 1 in the shared globals. A test then calls partecipazioni() before
// it loads the options, because the participations hang on the current event. Loading passes
// through the shell double, which puts the record it read into the globals, where the options and
// the footers find it.
class ShellParametri : public core::ShellDiProva {
public:
    void CaricaParametriStampa(int32_t manifestazione, const std::string& azienda,
                               const std::string& linea) override {
        // The base double runs first, so the record read on the next line is the one left in the
        // globals.
        ShellDiProva::CaricaParametriStampa(manifestazione, azienda, linea);
        core::G().ParametriStampaCorrenti = model::LeggiParametriStampa(manifestazione, azienda, linea);
    }
};

// Regional settings fixed by the test.
class RegioneFissa : public platform::RegionalSettingsStore {
public:
    platform::RegionalSettings valori;
    platform::RegionalSettings read() override { return valori; }
    bool save(const platform::RegionalSettings& s) override {
        valori = s;
        return true;
    }
};

class OpzioniStampaTest : public model::ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        db_->execute(
            "INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Lanificio'), ('02', 'Filatura')");
        db_->execute("INSERT INTO LineeAzienda VALUES ('01', 'L1', 'Uomo'), ('01', 'L2', 'Donna')");
        db_->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                     "(1, 'Marzo', '20260310')");
        db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (1)");
        // The rows must be in place before the model is built; a test that changes a company
        // afterwards has to call RinnovaApplicazione().
        model::Applicazione();
        auto& g = core::G();
        g.AziendaCorrente = "01";
        g.AziendaSelezionata = "01";
        g.ManifestazioneCorrenteCodice = 1;
        // partecipazioni() dereferences this object, so it has to exist before a test calls it.
        g.ManifestazioneCorrente = std::make_shared<model::Manifestazione>();
        g.ManifestazioneCorrente->codice = 1;
    }

    // The event's participations (company, line), in this order.
    void partecipazioni(bool perLinea, const std::vector<std::pair<const char*, const char*>>& righe) {
        // A new list replaces the previous one, so a test can call this once per case without
        // participations piling up.
        auto lista = std::make_shared<model::AziendeManifestazione>();
        lista->Manifestazione = 1;
        int n = 0;
        for (const auto& [azienda, linea] : righe) {
            // The counter gives a repeated company and line its own collection code: two rows for
            // L2 become C1 and C2.
            std::string l = linea, c = "C" + std::to_string(++n), d = "Collezione";
            lista->AddFromDB(azienda, l, c, d);
        }
        core::G().ManifestazioneCorrente->OffertaPerLinea = perLinea;
        core::G().ManifestazioneCorrente->AziendeManifestazione(lista);
    }
    std::string righe(const char* query) { return kaldu::test::rowsText(*db_, query); }

    // The doubles are declared before the scoped objects that install them, so they are destroyed
    // after these and outlive their installation.
    ShellParametri shellParametri_;
    core::ScopedShell scopedParametri_{shellParametri_};
    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
    RegioneFissa regione_;
    platform::ScopedRegionalSettings scopedRegione_{regione_};
};

}  // namespace kaldu::printing::test
