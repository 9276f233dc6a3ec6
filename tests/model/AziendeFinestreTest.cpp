// The company window's rules and the companies page's store: the code
// boxes' keys, the refusals of "Conferma", the line list, the rows a
// confirmed window leaves (a new company, a change that keeps the
// company's paths, lines replaced), the one transaction over a company and
// its lines (a failing line, a process killed at any moment), and the tree.
#include "core/Globals.h"
#include "model/Azienda.h"
#include "model/CKALDU.h"
#include "model/PaginaAziende.h"
#include "model/SchedaAzienda.h"
#include "platform/MessageBox.h"
#include "tests/model/ApplicazioneFixture.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"

#include <chrono>
#include <random>

namespace kaldu::model {
namespace {

// Checks the rules of the company window without showing one, then the storing of what it holds.
// The first tests call the free functions and SchedaAzienda directly and need no database. The
// fixture then stores company 03 with two lines, and its tests mostly follow one path: fill a
// SchedaAzienda, call conferma, which accepts or refuses the entries, and pass it to
// RegistraAzienda, which stores company and lines together or returns a message. The outcome is
// read back through a separate connection, and some tests also look at the list in memory or the
// tree built from it.
TEST(SchedaAzienda, CodeBoxesTakeDigitsAndBackspaceAndBeepOnlyAtEnter) {
    const struct {
        int16_t key;
        // The key that goes on to the box; 0 swallows it. Enter is swallowed with a beep, Escape
        // and letters without one.
        int16_t resta;
        bool beep;
    } casi[] = {{'0', '0', false}, {'7', '7', false}, {8, 8, false},   {13, 0, true},
                {'a', 0, false},   {'-', 0, false},   {' ', 0, false}, {27, 0, false}};
    for (const auto& c : casi) {
        // Starts as true so that the filter has to write false itself; a filter that left it
        // untouched would fail for every key but Enter.
        bool beep = true;
        EXPECT_EQ(FiltroTastoCodice(c.key, beep), c.resta) << c.key;
        EXPECT_EQ(beep, c.beep) << c.key;
    }
}

TEST(SchedaAzienda, CodesAndLineEntries) {
    EXPECT_EQ(CodiceDueCifre(" 7 "), "07");
    EXPECT_EQ(CodiceDueCifre("12"), "12");
    // An empty code stays empty and does not become "00", so it can still be recognised as
    // missing.
    EXPECT_EQ(CodiceDueCifre(""), "");
    // A one-character code gets a blank in front, which puts the separator at the same place as
    // after a two-digit code.
    EXPECT_EQ(VoceLinea("A", "UOMO"), " A - UOMO");
    EXPECT_EQ(VoceLinea("01", "UOMO"), "01 - UOMO");
    // Every entry, padded or not, gives back its code and its description.
    const struct {
        // The separator is the first " - " with a code before it. In " - - X" the one at the very
        // start does not count, so the code is " -"; in "- - MISTO - LANA" the code is "-" and the
        // later separator belongs to the description.
        std::string voce, codice, descrizione;
    } voci[] = {{" A - UOMO", " A", "UOMO"},
                {"A - BAMBINO", "A", "BAMBINO"},
                {"01 - UOMO E DONNA", "01", "UOMO E DONNA"},
                {"- - MISTO - LANA", "-", "MISTO - LANA"},
                {" - - X", " -", "X"},
                {"02 - ", "02", ""}};
    for (const auto& v : voci) {
        EXPECT_EQ(CodiceDaVoce(v.voce), v.codice) << v.voce;
        EXPECT_EQ(DescrizioneDaVoce(v.voce), v.descrizione) << v.voce;
    }
}

TEST(SchedaAzienda, LineListAddsChangesAndRemovesAfterTheQuestion) {
    // Declared before the scope object that refers to it, so that it is destroyed after it.
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBoxService scoped{box};
    SchedaAzienda s;
    SchedaLinea l;
    l.Linea = "01";
    l.Descrizione = "UOMO";
    EXPECT_TRUE(s.aggiungiLinea(l));
    // Only the description changes, so the entry still reading UOMO below proves that a repeated
    // code does not overwrite the first.
    l.Descrizione = "DONNA";
    EXPECT_FALSE(s.aggiungiLinea(l));  // same code: nothing, no message
    // No value means that the line window gave nothing back; like a blank code, it adds no entry.
    EXPECT_FALSE(s.aggiungiLinea(std::nullopt));
    l.Linea = " ";
    EXPECT_FALSE(s.aggiungiLinea(l));
    l.Linea = "2";
    EXPECT_TRUE(s.aggiungiLinea(l));
    EXPECT_EQ(s.ListLinee, (std::vector<std::string>{"01 - UOMO", " 2 - DONNA"}));
    EXPECT_TRUE(box.calls().empty());

    // "Chiudi" of the line window during a change keeps the old values.
    const SchedaLinea vecchia = s.lineaDaModificare(0);
    EXPECT_FALSE(vecchia.codiceModificabile);
    s.modificaLinea(0, vecchia);
    EXPECT_EQ(s.ListLinee, (std::vector<std::string>{" 2 - DONNA", "01 - UOMO"}));

    // The answers are used in order: the first call gets No and keeps the line, the second gets
    // Yes and removes it.
    box.queue(platform::IDNO);
    box.queue(platform::IDYES);
    EXPECT_FALSE(s.eliminaLinea(1));
    EXPECT_TRUE(s.eliminaLinea(1));
    EXPECT_EQ(s.ListLinee, (std::vector<std::string>{" 2 - DONNA"}));
    ASSERT_EQ(box.calls().size(), 2u);
    EXPECT_EQ(box.calls()[0].text, "Confermi eliminazione Linea 01 - UOMO ?");
}

TEST(SchedaAzienda, HostCodeHiddenForExternalImportGivesThreeZeros) {
    SchedaAzienda s;
    EXPECT_FALSE(s.attivazione(0));
    EXPECT_EQ(s.txtVorsep, "");
    EXPECT_TRUE(s.attivazione(1));
    EXPECT_EQ(s.txtVorsep, "000");
    // The zeros fill only an empty box, so a code already typed survives another activation.
    s.txtVorsep = "12";
    s.attivazione(1);
    EXPECT_EQ(s.txtVorsep, "12");
}

class AziendeFinestreTest : public ApplicazioneTest {
protected:
    void SetUp() override {
        ApplicazioneTest::SetUp();
        // Set before any test first calls Applicazione, so that start-up runs without its shell
        // steps.
        core::G().ModalitaSilenziosa = true;
        // Firm, paths and type differ from what a new company gets, so a change that reset them to
        // the defaults would show.
        db_->execute("INSERT INTO Aziende VALUES ('03', '120', 'TESSITURA BIANCHI', 'D:\\DWH\\vorsep.mdb', "
                     "'C:\\VORSEP\\KALDU2000\\Ordini03', 2)");
        db_->execute("INSERT INTO LineeAzienda VALUES ('03', '01', 'UOMO'), ('03', '02', 'DONNA')");
        // The base fixture's connection is given up here; from now on the tests and the
        // application open their own.
        db_->close();
        db_.reset();
    }

    // Opens the file anew for each query, so it sees only what has been committed. Columns are
    // joined by "|" and rows by ";".
    std::string righe(const char* query) {
        auto db = storage::Database::open(platform::resolvePath(kConfig), {.readOnly = true});
        return test::rowsText(*db, query);
    }

    // The window confirmed: code, name, type, lines and import kind.
    static SchedaAzienda confermata(const std::string& codice, const std::string& nome, int tipo,
                                    const std::vector<std::pair<std::string, std::string>>& linee,
                                    int16_t importazione = 0) {
        SchedaAzienda s;
        s.txtAzienda = CodiceDueCifre(codice);
        s.txtDescrAzienda = nome;
        s.optTipologia = tipo;
        // Kind 1 fills the empty host code with 000, which the stored row then carries as its
        // Ditta.
        s.attivazione(importazione);
        for (const auto& [c, d] : linee) {
            SchedaLinea l;
            l.Linea = CodiceDueCifre(c);
            l.Descrizione = d;
            s.aggiungiLinea(l);
        }
        // Expects a code not yet listed. A refusal is reported here, but the form is still
        // returned, because EXPECT does not stop the test.
        EXPECT_TRUE(s.conferma(Applicazione().Aziende().get()));
        return s;
    }

    platform::ScriptedMessageBox box_;
    platform::ScopedMessageBoxService scopedBox_{box_};
};

TEST_F(AziendeFinestreTest, ANewCompanyIsStoredWithItsLinesAndShownInTheTree) {
    auto& aziende = *Applicazione().Aziende();
    const auto s = confermata("7", "LANIFICIO ROSSI", 1, {{"1", "UOMO"}}, 1);
    ASSERT_EQ(RegistraAzienda(aziende, s), std::nullopt);
    // Without a window entry for them the paths get defaults: a blank followed by \vorsep.mdb for
    // the data warehouse and nothing for the orders folder.
    EXPECT_EQ(righe("SELECT * FROM Aziende WHERE Azienda = '07'"), "07|000|LANIFICIO ROSSI| \\vorsep.mdb||1");
    EXPECT_EQ(righe("SELECT * FROM LineeAzienda WHERE Azienda = '07'"), "07|01|UOMO");

    const auto nodi = AlberoAziende(aziende);
    ASSERT_TRUE(nodi.Exists("07-LANIFICIO ROSSI"));
    const auto figli = nodi.Children("07-LANIFICIO ROSSI");
    ASSERT_EQ(figli.size(), 1u);
    EXPECT_EQ(figli[0]->Text, "01-UOMO");
    // Asked about a line's node, the function answers with the code of the company above it.
    EXPECT_EQ(CodiceAziendaDaNodo(nodi, figli[0]->Key), "07");
    EXPECT_EQ(nodi.Children("03-TESSITURA BIANCHI").size(), 2u);
}

TEST_F(AziendeFinestreTest, ConfermaRefusesMissingOrTakenCodesAndStoresNothing) {
    // "0" and "00" count as no code at all. "3" is refused because it means the stored 03, while
    // the last row passes with 03 since its code cannot be edited.
    const struct {
        const char* codice;
        const char* nome;
        bool modificabile;
        const char* messaggio;
    } casi[] = {
        {"", "X", true, "Codice Azienda Obbligatorio !!"},
        {"0", "X", true, "Codice Azienda Obbligatorio !!"},
        {"00", "X", true, "Codice Azienda Obbligatorio !!"},
        {"05", "  ", true, "Descrizione Azienda Obbligatoria !!"},
        {"3", "ALTRA", true, "Azienda Gia' Memorizzata !!"},
        {"03", "TESSITURA NUOVA", false, nullptr},  // a change keeps its own code
    };
    for (const auto& c : casi) {
        box_.clear();
        SchedaAzienda s;
        s.txtAzienda = c.codice;
        s.txtDescrAzienda = c.nome;
        s.codiceModificabile = c.modificabile;
        EXPECT_EQ(s.conferma(Applicazione().Aziende().get()), c.messaggio == nullptr) << c.codice;
        if (!c.messaggio) {
            EXPECT_TRUE(box_.calls().empty());
            continue;
        }
        ASSERT_EQ(box_.calls().size(), 1u) << c.codice;
        EXPECT_EQ(box_.calls()[0].text, c.messaggio);
        EXPECT_EQ(box_.calls()[0].style, 4368);
        // A refusal must leave the confirmed value empty, so that the form holds no company to
        // store.
        EXPECT_EQ(s.MyTxtAzienda, "");
    }
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Aziende"), "1");
}

TEST_F(AziendeFinestreTest, AChangeKeepsThePathsAndReplacesTheLines) {
    auto& aziende = *Applicazione().Aziende();
    auto s = SchedaPerModifica(aziende.Item("03"));
    EXPECT_EQ(s.ListLinee, (std::vector<std::string>{"01 - UOMO", "02 - DONNA"}));
    s.txtDescrAzienda = "TESSITURA BIANCHI SPA";
    s.ListLinee.erase(s.ListLinee.begin());  // line 01 removed
    SchedaLinea l;
    l.Linea = "A";  // a one-letter code keeps its key
    l.Descrizione = "BAMBINO";
    s.aggiungiLinea(l);
    ASSERT_TRUE(s.conferma(&aziende));
    ASSERT_EQ(RegistraAzienda(aziende, s), std::nullopt);

    // Only the name differs from the fixture's row: firm 120, both paths and type 2 come through
    // the change.
    EXPECT_EQ(righe("SELECT * FROM Aziende"),
              "03|120|TESSITURA BIANCHI SPA|D:\\DWH\\vorsep.mdb|C:\\VORSEP\\KALDU2000\\Ordini03|2");
    EXPECT_EQ(righe("SELECT Linea, DescrizioneLinea FROM LineeAzienda ORDER BY Linea"), "02|DONNA;A|BAMBINO");

    // Changing the company again, twice, with nothing edited stores the
    // same lines: the one-letter code's description keeps its first letter.
    for (int volta = 0; volta < 2; ++volta) {
        // Read again from the tables, so the next form is built from the stored "A" and not from
        // the padded entry of the form before.
        aziende.CaricaAziende();
        auto di_nuovo = SchedaPerModifica(aziende.Item("03"));
        EXPECT_EQ(di_nuovo.ListLinee, (std::vector<std::string>{"02 - DONNA", " A - BAMBINO"}));
        di_nuovo.modificaLinea(1, di_nuovo.lineaDaModificare(1));  // the line window closed
        ASSERT_TRUE(di_nuovo.conferma(&aziende));
        ASSERT_EQ(RegistraAzienda(aziende, di_nuovo), std::nullopt);
        EXPECT_EQ(righe("SELECT Linea, DescrizioneLinea FROM LineeAzienda ORDER BY Linea"),
                  "02|DONNA;A|BAMBINO");
    }
}

TEST_F(AziendeFinestreTest, AddingOverLeftoverLinesRemovesThem) {
    {
        // Lines of a company that has no row. The inner block ends this connection before the
        // application opens its own.
        auto db = storage::Database::open(platform::resolvePath(kConfig));
        db->execute("INSERT INTO LineeAzienda VALUES ('08', '09', 'VECCHIA')");
    }
    const auto s = confermata("8", "FILATURA VERDI", 1, {{"1", "UOMO"}});
    ASSERT_EQ(RegistraAzienda(*Applicazione().Aziende(), s), std::nullopt);
    EXPECT_EQ(righe("SELECT Linea FROM LineeAzienda WHERE Azienda = '08'"), "01");
}

TEST_F(AziendeFinestreTest, AFailingLineLeavesTheCompanyAndItsLinesAsTheyWere) {
    auto& aziende = *Applicazione().Aziende();
    auto s = SchedaPerModifica(aziende.Item("03"));
    s.txtDescrAzienda = "NUOVO NOME";
    s.ListLinee = {"05 - ESTATE", "06 - " + std::string(60, 'X')};  // longer than the column
    ASSERT_TRUE(s.conferma(&aziende));
    const auto errore = RegistraAzienda(aziende, s);
    ASSERT_TRUE(errore);
    EXPECT_NE(errore->find("06"), std::string::npos) << *errore;

    EXPECT_EQ(righe("SELECT RagioneSociale FROM Aziende"), "TESSITURA BIANCHI");
    EXPECT_EQ(righe("SELECT Linea FROM LineeAzienda ORDER BY Linea"), "01;02");
    // The list is read again: the tree shows what is stored.
    EXPECT_EQ(aziende.Item("03")->RagioneSociale, "TESSITURA BIANCHI");
    EXPECT_EQ(aziende.Item("03")->Linee()->Count(), 2);
}

TEST_F(AziendeFinestreTest, ACodeThatIsNoNumberNeverReachesTheDatabase) {
    SchedaAzienda s;
    // Set directly, past the key filter and conferma, to show that RegistraAzienda checks the code
    // itself.
    s.MyTxtAzienda = "7/";
    s.MyTxtDescrAzienda = "X";
    s.codiceModificabile = true;
    EXPECT_TRUE(RegistraAzienda(*Applicazione().Aziende(), s));
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Aziende"), "1");
}

// A station changes company 03 again and again, each time replacing its 20
// lines by 20 others, and is killed at a random moment: the file always
// holds one whole set of lines and the name that goes with it.
TEST_F(AziendeFinestreTest, AKillAtAnyMomentLeavesOneWholeSetOfLines) {
    // A fixed seed repeats the same delays in every run, though the moment the child has reached
    // still varies.
    std::mt19937 caso(20261217);
    // Every round goes on with the file as the previous kill left it.
    for (int giro = 0; giro < 5; ++giro) {
        auto figlio = test::startChild([](int out, int) {
            // The reset clears path and mode, so both are set again before Applicazione builds the
            // child's own object.
            core::ResetGlobals();
            core::G().PercorsoApplicazione = "C:\\VORSEP\\KALDU2000";
            core::G().ModalitaSilenziosa = true;
            auto& aziende = *Applicazione().Aziende();
            for (int i = 0;; ++i) {
                // Name and lines carry the same letter, so a mixture of two saves can be
                // recognised.
                const std::string serie = i % 2 ? "B" : "C";
                auto s = SchedaPerModifica(aziende.Item("03"));
                s.txtDescrAzienda = "SERIE " + serie;
                s.ListLinee.clear();
                for (int n = 10; n < 30; ++n)
                    s.ListLinee.push_back(std::to_string(n) + " - " + serie);
                s.conferma(&aziende);
                // Reported only after a successful save, so by the first report at least one whole
                // series is in the file.
                if (!RegistraAzienda(aziende, s))
                    test::report(out, serie);
            }
            return 0;
        });
        // The kill comes less than 30 milliseconds after the first report, while the child is
        // still looping.
        test::killAfterFirstReport(figlio, std::chrono::microseconds(caso() % 30000));

        EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
        const std::string nome = righe("SELECT RagioneSociale FROM Aziende WHERE Azienda = '03'");
        // Stops the test on another name, because the lines below are compared with the letter
        // after the six characters of "SERIE ".
        ASSERT_TRUE(nome == "SERIE B" || nome == "SERIE C") << nome;
        EXPECT_EQ(righe("SELECT COUNT(*), MIN(DescrizioneLinea), MAX(DescrizioneLinea) FROM LineeAzienda"),
                  "20|" + nome.substr(6) + "|" + nome.substr(6));
    }
}

}  // namespace
}  // namespace kaldu::model
