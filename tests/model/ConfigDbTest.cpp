// The state each operation of the model leaves the shared DatabaseCorrente
// in: callers working on another database through it must open theirs again
// after any writer, and the loaders must leave it alone.
#include "ConfigFixture.h"
#include "model/Azienda.h"
#include "model/ConfigDb.h"
#include "model/Manifestazione.h"
#include "model/Mastro.h"
#include "model/Parametri.h"

namespace kaldu::model::test {
namespace {

// Runs a table of model operations, each started with a foreign database in DatabaseCorrente, and
// compares what the shared reference holds afterwards with the expected state. Aperto and
// ChiusoTenuto mean it points to the configuration database, open or closed; Rilasciato means it
// is null; Intatto means it is still the caller's own object. All cases run in one test on the
// same tables, so their order matters.
enum class Stato { Aperto, ChiusoTenuto, Rilasciato, Intatto };

class DatabaseCorrenteTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        sql("INSERT INTO Aziende (Azienda, RagioneSociale) VALUES ('01', 'Uno')");
        // Gives company 01 a line, so that loading the companies has lines to load as well.
        sql("INSERT INTO LineeAzienda VALUES ('01', 'AA', 'linea')");
        sql("INSERT INTO Manifestazioni (Manifestazione, Data) VALUES (1, '20240101')");
        // Links event 1 to company 01; AziendeManifestazione.Remove later takes this entry by
        // position.
        sql("INSERT INTO AziendePerManifestazione VALUES (1, '01', 'AA', 'L0001', 'listino')");
        altro_ = root_.makeFolder("C:\\ALTRO") / "altro.mdb";
        // Built from the same template, this file has the same tables as the configuration
        // database but none of the rows above, so the path is what tells the two apart.
        storage::CreateFromSchema("configurazione", altro_);
    }
    // Another database in DatabaseCorrente, as a caller working on it has.
    std::shared_ptr<storage::Database> occupa() {
        auto db = storage::Database::open(altro_);
        // Only the shared reference is replaced; the fixture's own connection in db_ is separate
        // and stays as it was.
        core::G().DatabaseCorrente = db;
        return db;
    }
    std::filesystem::path altro_;
};

TEST_F(DatabaseCorrenteTest, EachOperationLeavesTheSharedReferenceAsDocumented) {
    const struct {
        // Used only as the trace label, so a failure inside the loop names its case.
        const char* nome;
        Stato atteso;
        std::function<void()> operazione;
    } casi[] = {
        {"Aziende.Add", Stato::Aperto,
         [] {
             Aziende a;
             // Building the Aziende already loads the companies, which by the next case leaves the
             // reference null; the open state expected here therefore comes from Add.
             a.Add(a.Item("01"));
         }},
        {"Aziende.CaricaAziende (with lines)", Stato::Rilasciato, [] { Aziende(); }},
        {"Azienda.CaricaLinee", Stato::Rilasciato,
         [] {
             Azienda a;
             a.Azienda = "01";
             a.CaricaLinee();
         }},
        {"Linee.Add", Stato::Rilasciato,
         [] {
             Linee l;
             l.Azienda = "01";
             l.Add("BB", "b");
         }},
        {"Linee.Remove", Stato::Rilasciato,
         [] {
             Linee l;
             l.Azienda = "01";
             // Puts one entry in the new collection, so that Remove(1) has something to take.
             l.AddFromDB("AA", "a");
             l.Remove(1);
         }},
        {"Manifestazioni.CaricaManifestazioni", Stato::Intatto, [] { Manifestazioni(); }},
        {"Manifestazioni.Add", Stato::Aperto,
         [] {
             auto e = std::make_shared<Manifestazione>();
             e->DataInizio = "20240301";
             Manifestazioni m;
             m.Add(e);
         }},
        {"Manifestazione.ManifestazioneAttiva", Stato::Intatto,
         [] {
             Manifestazione e;
             e.codice = 1;
             e.ManifestazioneAttiva();
         }},
        {"Manifestazione.CaricaAziendeManifestazione", Stato::Intatto,
         [] {
             Manifestazione e;
             e.codice = 1;
             e.CaricaAziendeManifestazione();
         }},
        {"AziendeManifestazione.Add", Stato::Rilasciato,
         [] {
             AziendeManifestazione l;
             std::string linea = "AA", collezione = "L0002", descrizione = "d";
             l.Add("01", linea, collezione, descrizione);
         }},
        {"AziendeManifestazione.Remove", Stato::Rilasciato,
         [] {
             Manifestazione e;
             e.codice = 1;
             // Nothing is added by hand: the list comes from the event with code 1, through the
             // link inserted by SetUp.
             e.AziendeManifestazione()->Remove(1);
         }},
        {"Mastri.Add", Stato::Rilasciato,
         [] {
             Mastri m;
             std::string linea;
             m.Add("4110", linea, "d", "A", 1);
         }},
        {"Mastri.Remove", Stato::Rilasciato,
         [] {
             Mastri m;
             std::string linea;
             // This is a new Mastri, so it needs its own entry before Remove(1); the code is the
             // one the previous case added.
             m.AddFromDB("4110", linea, "d", "A", 1);
             m.Remove(1);
         }},
        {"ParametriGenerali.Update", Stato::Aperto,
         [] {
             ParametriGenerali p;
             p.CodiceAzienda = "01";
             p.Update();
         }},
        {"ParametriStampa.Update", Stato::Aperto,
         [] {
             ParametriStampa p;
             p.CodiceAzienda = "01";
             p.Update();
         }},
        // Last: they delete the rows the cases above rely on.
        {"Aziende.Remove", Stato::ChiusoTenuto, [] { Aziende().Remove("01"); }},
        {"Manifestazioni.Remove", Stato::Rilasciato, [] { Manifestazioni().Remove("1"); }},
    };
    const auto configurazione = platform::resolvePath(kConfigurazione);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // A new foreign database for each case keeps the previous outcome from leaking in. Holding
        // it in a local also keeps it alive once the operation drops the shared reference, so it
        // can still be asked whether it is open.
        const auto altro = occupa();
        c.operazione();
        // A reference to the global itself, bound after the operation has run, so the checks see
        // the state it left.
        const auto& corrente = core::G().DatabaseCorrente;
        switch (c.atteso) {
        case Stato::Aperto:
            // Must stop the test on null, since the next checks dereference the pointer; this also
            // skips the remaining cases.
            ASSERT_NE(corrente, nullptr);
            EXPECT_TRUE(corrente->isOpen());
            EXPECT_EQ(corrente->path(), configurazione);
            break;
        case Stato::ChiusoTenuto:
            ASSERT_NE(corrente, nullptr);
            // Path and closed state are both checked: the reference still names the configuration
            // database, but a caller can't use it without opening one again.
            EXPECT_FALSE(corrente->isOpen());
            EXPECT_EQ(corrente->path(), configurazione);
            break;
        case Stato::Rilasciato:
            EXPECT_EQ(corrente, nullptr);
            break;
        case Stato::Intatto:
            // Compares pointers, not paths: reopening the same file would give another object and
            // fail here.
            EXPECT_EQ(corrente, altro);
            break;
        }
        // The caller's own database may lose the shared reference, but a
        // successful operation never closes a database it did not open.
        EXPECT_TRUE(altro->isOpen());
    }
}

}  // namespace
}  // namespace kaldu::model::test
