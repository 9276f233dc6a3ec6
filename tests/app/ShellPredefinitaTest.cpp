// The application's shell procedures over a real data root: the current
// parameters and master accounts read back, the company count, the work
// table columns and the zip window.
#include "app/ShellPredefinita.h"
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/Mastro.h"
#include "model/ParametriGenerali.h"
#include "model/ParametriStampa.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/TempRoot.h"
#include "tests/support/ZipWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kaldu::app {
namespace {

using storage::Value;
// Data path in its stored Windows form. SetUp passes it through platform::resolvePath both to
// create the file and to open it, so both calls reach the same database under the temporary root.
constexpr const char* kConfig = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

// Gives each test its own configuration database. The tests put rows in through db_ or a model's
// Update, call shell_, then read the outcome mostly from core::G(), which is shared state and so
// is reset on both sides of a test.
class ShellPredefinitaTest : public test::TempRootTest {
protected:
    void SetUp() override {
        // The reset comes first: done later, it would undo the PercorsoApplicazione set below.
        core::ResetGlobals();
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfig));
        core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
        db_ = storage::Database::open(platform::resolvePath(kConfig));
    }
    void TearDown() override {
        core::ResetGlobals();
        // Lets go of the test's own database handle while the fixture and its temporary root still
        // exist.
        db_.reset();
    }

    std::shared_ptr<storage::Database> db_;
    ShellPredefinita shell_;
    // Must stay declared after shell_: it is built from a reference to it, and members are
    // destroyed in reverse order, so it goes before the shell it refers to.
    core::ScopedShell scoped_{shell_};
};

// Each value written differs from what an empty record would hold, so a load that found nothing
// could not pass for a good one.
TEST_F(ShellPredefinitaTest, GeneralParametersComeBackAsUpdateWroteThem) {
    model::ParametriGenerali p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 7;
    p.CntArticoloColore = 2;
    p.GestioneSerieAlfanumeriche = true;
    p.Rappresentazione2 = "ABCD";
    p.Scaduto2 = 90;
    p.Update();
    shell_.CaricaParametriGenerali(7, "01");
    auto letti = core::G().ParametriGeneraliCorrenti;
    ASSERT_TRUE(letti);
    EXPECT_EQ(letti->CntArticoloColore, 2);
    EXPECT_TRUE(letti->GestioneSerieAlfanumeriche);
    EXPECT_EQ(letti->Rappresentazione2, "ABCD");
    EXPECT_EQ(letti->Scaduto2, 90);
    // Another company or event has no row: only its key fields are set.
    shell_.CaricaParametriGenerali(8, "01");
    // The 8 can only come from the argument, and the 0 below shows that the 2 loaded for event 7
    // does not linger.
    EXPECT_EQ(core::G().ParametriGeneraliCorrenti->Manifestazione, 8);
    EXPECT_EQ(core::G().ParametriGeneraliCorrenti->CntArticoloColore, 0);
}

// The row is found by event, company and line together. Asking for B1 when only A1 was written
// gives a record with Linea B1 and an empty Intestazione, not the earlier "Offerta".
TEST_F(ShellPredefinitaTest, PrintParametersOfOneLine) {
    model::ParametriStampa p;
    p.CodiceAzienda = "01";
    p.Manifestazione = 7;
    p.Linea = "A1";
    p.Intestazione = "Offerta";
    p.PieDiPaginaTed = "Fuss";
    p.Update();
    shell_.CaricaParametriStampa(7, "01", "A1");
    EXPECT_EQ(core::G().ParametriStampaCorrenti->Intestazione, "Offerta");
    EXPECT_EQ(core::G().ParametriStampaCorrenti->PieDiPaginaTed, "Fuss");
    shell_.CaricaParametriStampa(7, "01", "B1");
    EXPECT_EQ(core::G().ParametriStampaCorrenti->Linea, "B1");
    EXPECT_EQ(core::G().ParametriStampaCorrenti->Intestazione, "");
}

TEST_F(ShellPredefinitaTest, MasterAccountsOfOneCompanyAndEventOnly) {
    // Two of the four rows match event 7 and company 01; M9 differs in company and M3 in event. M2
    // goes in before M1, so the order expected below is not that of insertion.
    db_->execute("INSERT INTO \"MastriPerAzienda/Manifestazione\" (Azienda, Manifestazione, Mastro, Linea, "
                 "DescrizioneMastro, Serie, NumeroPartenza) VALUES "
                 "('01', 7, 'M2', 'A1', 'due', 'B', 100), ('01', 7, 'M1', '  ', 'uno', 'A', 1), "
                 "('02', 7, 'M9', 'A1', 'altra', 'C', 5), ('01', 8, 'M3', 'A1', 'evento', 'D', 9)");
    shell_.CaricaMastriCorrenti(7, "01");
    auto m = core::G().MastriCorrenti;
    ASSERT_TRUE(m);
    // Stops the test on a wrong count, before the Item calls, which number from 1.
    ASSERT_EQ(m->Count(), 2);
    EXPECT_EQ(m->Item(1)->codice, "M1");
    EXPECT_EQ(m->Item(2)->codice, "M2");
    EXPECT_EQ(m->Item(2)->NumeroPartenza, 100);
    EXPECT_EQ(m->CodiceAzienda, "01");
    EXPECT_EQ(m->Manifestazione, 7);
}

TEST_F(ShellPredefinitaTest, CompanyCountAndSelectedCompany) {
    db_->execute("INSERT INTO Aziende (Azienda) VALUES ('01'), ('02')");
    core::G().ModalitaSilenziosa = true;
    EXPECT_EQ(shell_.ContaAziende(), 2);
    // AttivaAziendaSelezionata takes no argument: the company code has to be in the globals before
    // the call.
    core::G().AziendaSelezionata = "02";
    shell_.AttivaAziendaSelezionata();
    ASSERT_TRUE(model::Applicazione().Azienda());
    EXPECT_EQ(model::Applicazione().Azienda()->Azienda, "02");
}

TEST_F(ShellPredefinitaTest, SelectedCompanysCollectionsAreThoseOfTheActiveEvent) {
    auto& g = core::G();
    g.ModalitaSilenziosa = true;
    db_->execute("INSERT INTO Aziende (Azienda) VALUES ('01'), ('02')");
    db_->execute("INSERT INTO Manifestazioni (Manifestazione, DescrizioneManifestazione, Data) VALUES "
                 "(1, 'Marzo', '20260310'), (2, 'Settembre', '20260901')");
    db_->execute("INSERT INTO ManifestazioneAttiva (Manifestazione) VALUES (2)");
    // For active event 2, company 02 has AUT and 'INV ', giving "AUT;INV;": the trailing blank is
    // dropped and a semicolon follows each code, the last included. VEC belongs to event 1 and
    // stays out. PE counts for 01 although its line is blank.
    db_->execute("INSERT INTO AziendePerManifestazione VALUES (2, '02', 'L1', 'AUT', 'a'), "
                 "(2, '02', 'L2', 'INV ', 'b'), (1, '02', 'L1', 'VEC', 'c'), (2, '01', '  ', 'PE', 'd')");
    g.AziendaSelezionata = "02";
    shell_.AttivaAziendaSelezionata();
    ASSERT_TRUE(g.ComboAziendaSelezionata);
    EXPECT_EQ(g.ComboAziendaSelezionata->StrCollezioni, "AUT;INV;");
    // The texts are filled for companies other than the selected one too.
    EXPECT_EQ(g.ComboAziende->at("01")->StrCollezioni, "PE;");

    // A participation added since counts at the next switch; a company
    // without any gets an empty text, one unknown no combo data.
    db_->execute("INSERT INTO AziendePerManifestazione VALUES (2, '02', 'L1', 'EST', 'e')");
    db_->execute("DELETE FROM AziendePerManifestazione WHERE Azienda = '01'");
    g.AziendaSelezionata = "01";
    shell_.AttivaAziendaSelezionata();
    ASSERT_TRUE(g.ComboAziendaSelezionata);
    EXPECT_EQ(g.ComboAziendaSelezionata->StrCollezioni, "");
    // Switching to 01 also rebuilt the text of 02. EST was inserted last yet stands before INV, so
    // the text does not follow insertion order.
    EXPECT_EQ(g.ComboAziende->at("02")->StrCollezioni, "AUT;EST;INV;");
    g.AziendaSelezionata = "99";
    shell_.AttivaAziendaSelezionata();
    // An unknown code clears the pointer instead of leaving the data of 01 in place.
    EXPECT_FALSE(g.ComboAziendaSelezionata);
}

TEST_F(ShellPredefinitaTest, WorkTableColumnsAppendAndDrop) {
    db_->execute("CREATE TABLE Lavoro (a TEXT(5))");
    // A column name with a blank is accepted and kept as written; one with a double quote is
    // refused further down. The last argument is optional, and a drop passes neither of the last
    // two.
    shell_.ModificaCampoTabella(*db_, "Lavoro", "APPEND", "Lingua 2", 10, 20);
    shell_.ModificaCampoTabella(*db_, "Lavoro", "APPEND", "Conta", 4, std::nullopt);
    EXPECT_EQ(db_->fieldNames("Lavoro"), (std::vector<std::string>{"a", "Lingua 2", "Conta"}));
    shell_.ModificaCampoTabella(*db_, "Lavoro", "DELETE", "a", std::nullopt, std::nullopt);
    EXPECT_EQ(db_->fieldNames("Lavoro"), (std::vector<std::string>{"Lingua 2", "Conta"}));
    EXPECT_THROW(shell_.ModificaCampoTabella(*db_, "Lavoro", "APPEND", "x\"y", 4, std::nullopt), Error);
    // Conta exists at this point, so it is the action word that is refused, not the column.
    EXPECT_THROW(shell_.ModificaCampoTabella(*db_, "Lavoro", "RENAME", "Conta", 4, std::nullopt), Error);
    shell_.ImpostaProprietaCampo(*db_, "Lavoro", "Conta", "Caption", Value("Numero"));
    EXPECT_EQ(db_->fieldProperty("Lavoro", "Conta", "Caption").toText(), "Numero");
}

// FinestraZip takes its archive, destination and action from the globals and returns 0 only on
// success; UltimoErroreZip then tells what went wrong.
TEST_F(ShellPredefinitaTest, ZipWindowExtractsOnlyAWholeArchive) {
    auto& g = core::G();
    const auto staging = root_.makeFolder("C:\\VORSEP\\KALDU2000\\TMP01");
    root_.makeFolder("C:\\IMPORT");
    kaldu::test::writeZip(platform::resolvePath("C:\\IMPORT\\trasf.zip"),
                          {{"a101", "clienti"}, {"ditta", "01"}});
    g.ZipArchivio = "C:\\IMPORT\\trasf.zip";
    g.ZipDestinazione = "C:\\VORSEP\\KALDU2000\\TMP01";
    g.ZipAzione = "EXT";
    EXPECT_EQ(shell_.FinestraZip(), 0);
    EXPECT_EQ(root_.read("C:\\VORSEP\\KALDU2000\\TMP01\\a101"), "clienti");

    // Replaces the archive at the same path, so the globals set above still apply. The entry
    // "../fuori" would land one level above TMP01, which is where the check on staging's parent
    // looks.
    kaldu::test::writeZip(platform::resolvePath("C:\\IMPORT\\trasf.zip"), {{"f315", "x"}, {"../fuori", "y"}});
    EXPECT_NE(shell_.FinestraZip(), 0);
    EXPECT_NE(shell_.UltimoErroreZip().find("../fuori"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(staging.parent_path() / "fuori"));

    g.ZipArchivio = "C:\\IMPORT\\manca.zip";
    // A missing archive is reported by a nonzero result, not by an exception.
    EXPECT_NE(shell_.FinestraZip(), 0);
    g.ZipAzione = "ADD";
    EXPECT_NE(shell_.FinestraZip(), 0);
}

}  // namespace
}  // namespace kaldu::app
