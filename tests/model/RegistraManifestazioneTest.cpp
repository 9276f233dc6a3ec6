// A confirmed event is stored whole or not at all: the unit of work over
// the model's collections, a store whose last write fails, other stations
// reading while it runs, and a process killed at any moment of it.
#include "model/CKALDU.h"
#include "model/Manifestazione.h"
#include "model/RegistraManifestazione.h"
#include "model/SchedaManifestazione.h"
#include "model/UnitaDiLavoro.h"
#include "platform/Error.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/QueryText.h"

#include <chrono>
#include <random>

namespace kaldu::model {
namespace {

constexpr int kPartecipazioni = 40;

class RegistraManifestazioneTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        core::G().ModalitaSilenziosa = true;
        db_->execute("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Lanificio')");
        db_->close();
        db_.reset();
    }

    std::string righe(const char* query) {
        auto db = storage::Database::open(platform::resolvePath(kConfig), {.readOnly = true});
        return test::rowsText(*db, query);
    }

    // The window's hand-over for an event with `n` participations of company
    // 01, the last one's collection `ultima`.
    struct Confermata {
        ConsegnaManifestazione c;
        SchedaManifestazione scheda{c};
    };
    static std::unique_ptr<Confermata> confermata(const std::string& nome, int n, const std::string& ultima) {
        auto f = std::make_unique<Confermata>();
        f->c.ManifDescrizione = nome;
        f->c.ManifDataInizio = "01092026";
        f->c.ManifScadenza = "05092026";
        f->c.ManifSigla = "SE";
        for (int i = 1; i <= n; ++i)
            f->scheda.righeIniziali.push_back(
                {"01", "Lanificio", "  ", "", i == n ? ultima : "C" + std::to_string(i), "coll"});
        f->scheda.carica({2026, 3, 1});
        f->scheda.descrizione = nome;
        f->scheda.sigla = "SE";
        f->scheda.dataInizio = Data{2026, 9, 1};
        f->scheda.dataScadenza = Data{2026, 9, 5};
        EXPECT_TRUE(f->scheda.conferma(0, std::nullopt));
        return f;
    }
};

TEST_F(RegistraManifestazioneTest, AUnitOfWorkCommitsWholeOrLeavesTheFileAsItWas) {
    auto& app = Applicazione();
    {
        UnitaDiLavoro unita;
        auto e = std::make_shared<Manifestazione>();
        e->Descrizione = "Prova";
        e->DataInizio = "20260901";
        app.Manifestazioni()->Add(e);
        EXPECT_THROW(UnitaDiLavoro seconda, Error);
        // Another station sees nothing of it yet.
        EXPECT_EQ(righe("SELECT COUNT(*) FROM Manifestazioni"), "0");
    }  // no Conferma
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Manifestazioni"), "0");
    {
        UnitaDiLavoro unita;
        auto e = std::make_shared<Manifestazione>();
        e->Descrizione = "Vera";
        e->DataInizio = "20260901";
        app.Manifestazioni()->Add(e);
        unita.Conferma();
    }
    EXPECT_EQ(righe("SELECT DescrizioneManifestazione FROM Manifestazioni"), "Vera");
}

TEST_F(RegistraManifestazioneTest, AFailingRowLeavesNoPartOfTheEvent) {
    auto& app = Applicazione();
    const auto buona = confermata("Settembre", 3, "PE");
    std::shared_ptr<Manifestazione> evento;
    ASSERT_TRUE(RegistraManifestazione(app, evento, buona->c, buona->scheda).empty());
    const int32_t codice = evento->codice;
    EXPECT_EQ(righe("SELECT COUNT(*) FROM AziendePerManifestazione"), "3");

    // A collection code too long for its column fails the last row.
    const auto cattiva = confermata("Ottobre", 5, "TROPPO_LUNGA");
    std::shared_ptr<Manifestazione> nuovo;
    const auto errori = RegistraManifestazione(app, nuovo, cattiva->c, cattiva->scheda);
    ASSERT_EQ(errori.size(), 1u);
    EXPECT_NE(errori[0].find("TROPPO_LUNGA"), std::string::npos) << errori[0];
    EXPECT_EQ(righe("SELECT Manifestazione, DescrizioneManifestazione FROM Manifestazioni"),
              std::to_string(codice) + "|Settembre");
    EXPECT_EQ(righe("SELECT COUNT(*) FROM AziendePerManifestazione"), "3");
    EXPECT_EQ(nuovo->codice, 0);
    EXPECT_EQ(app.Manifestazioni()->Count(), 1);

    // The stored event changed the same way keeps its row and its rows, and
    // the list shows it as the file holds it.
    const auto cambio = confermata("Settembre bis", 2, "TROPPO_LUNGA");
    const auto errori2 = RegistraManifestazione(app, evento, cambio->c, cambio->scheda);
    ASSERT_EQ(errori2.size(), 1u);
    EXPECT_EQ(righe("SELECT DescrizioneManifestazione FROM Manifestazioni"), "Settembre");
    EXPECT_EQ(righe("SELECT Collezione FROM AziendePerManifestazione ORDER BY Collezione"), "C1;C2;PE");
    ASSERT_TRUE(evento);
    EXPECT_EQ(evento->Descrizione, "Settembre");
    EXPECT_EQ(evento->AziendeManifestazione()->Count(), 3);
}

// A station stores events with all their rows again and again and is killed
// at a random moment; whatever the moment, every event in the file has all
// its rows and no row is without its event.
TEST_F(RegistraManifestazioneTest, AKillAtAnyMomentLeavesEachEventWholeOrAbsent) {
    std::mt19937 caso(20261217);
    for (int giro = 0; giro < 6; ++giro) {
        auto figlio = test::startChild([](int out, int) {
            core::ResetGlobals();
            core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
            core::G().ModalitaSilenziosa = true;
            auto& app = Applicazione();
            for (int i = 0;; ++i) {
                const auto f = confermata("Evento " + std::to_string(i), kPartecipazioni, "ULT");
                std::shared_ptr<Manifestazione> evento;
                if (RegistraManifestazione(app, evento, f->c, f->scheda).empty())
                    test::report(out, std::to_string(evento->codice));
            }
            return 0;
        });
        test::killAfterFirstReport(figlio, std::chrono::microseconds(caso() % 40000));

        EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(righe("SELECT COUNT(*) FROM Manifestazioni m WHERE (SELECT COUNT(*) FROM "
                        "AziendePerManifestazione a WHERE a.Manifestazione = m.Manifestazione) <> 40"),
                  "0");
        EXPECT_EQ(righe("SELECT COUNT(*) FROM AziendePerManifestazione a WHERE NOT EXISTS (SELECT 1 FROM "
                        "Manifestazioni m WHERE m.Manifestazione = a.Manifestazione)"),
                  "0");
    }
    EXPECT_NE(righe("SELECT COUNT(*) FROM Manifestazioni"), "0");
}

}  // namespace
}  // namespace kaldu::model
