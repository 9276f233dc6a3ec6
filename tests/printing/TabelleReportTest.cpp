// The report work tables on a temporary root: the sales-area check read
// back from TR_Errori (rows, final shape, what is left alone), its failures,
// a rebuild killed half-way, and the two label builders on workdb.mdb.
#include "core/Globals.h"
#include "core/Shell.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "printing/TabelleReport.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/storage/ChildProcesses.h"
#include "tests/support/BloccoAltroProcesso.h"
#include "tests/support/QueryText.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>

namespace kaldu::printing {
namespace {

// Runs the sales-area check and the label builders on real database files below a temporary root,
// then reads the tables they leave as text. Each test starts from reset globals and fresh schemas,
// adds its orders or labels, and lets go of its own connections where a lock or a child process is
// involved. The code under test shares state with the tests through the globals, above all
// TestoSql, and through the installed shell double. Failures come back inside the returned
// outcome, so the tests look at that first and then at what the database still holds.
constexpr const char* kDati = "C:\\VORSEP\\KALDU2000";
constexpr const char* kTerminale = "C:\\VORSEP\\KALDU2000\\terminal.mdb";
constexpr const char* kAzienda = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";

// The shell double doing the work, which can also stop a child process
// half-way through a rebuild: at the first call of `ferma` it tells the
// parent and waits.
class ShellOperosa : public core::ShellDiProva {
public:
    // The tests read back tables that are built through this shell, so its SQL has to take effect
    // and not just be noted.
    ShellOperosa() { eseguiSql = true; }
    std::string ferma;
    // Descriptors of the two pipes to the parent, set in the child's callback. They stay -1
    // elsewhere, which does no harm because pausa uses them only once ferma names a call.
    int avvisa = -1, attendi = -1;

    void ImpostaProprietaCampo(storage::Database& db, const std::string& t, const std::string& c,
                               const std::string& p, const storage::Value& v) override {
        // The pause comes before the call is passed on, so a process killed here has done the
        // earlier steps but not this one.
        pausa("ImpostaProprietaCampo");
        ShellDiProva::ImpostaProprietaCampo(db, t, c, p, v);
    }
    void EseguiSql(storage::Database& db, const std::string& sql) override {
        pausa("EseguiSql");
        ShellDiProva::EseguiSql(db, sql);
    }

private:
    // An empty ferma equals no call name, so by default nothing pauses. Otherwise one byte tells
    // the parent that the point is reached, and the read then blocks until the parent answers,
    // closes its end or kills the process.
    void pausa(const char* nome) {
        if (ferma != nome)
            return;
        // Cleared before waiting, so that later calls of the same name run through without a
        // second pause.
        ferma.clear();
        char c = 1;
        // A read of 0 bytes, the other end being closed, lets the work go on; only an error ends
        // the process. _exit leaves at once, without running destructors or exit handlers.
        if (::write(avvisa, &c, 1) != 1 || ::read(attendi, &c, 1) < 0)
            ::_exit(3);
    }
};

// Keeps one lazily opened connection per database for the test's own reads and writes. The code
// under test opens its own, so the two meet only through the files.
class TabelleReportTest : public test::TempRootTest {
protected:
    void SetUp() override {
        // The globals outlive a single test, so they are reset here as well as in TearDown; the
        // path and the company set next hold for this test only.
        core::ResetGlobals();
        core::G().PercorsoApplicazione = kDati;
        core::G().AziendaSelezionata = "01";
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        // The schemas are created after the folder for company 01, because the company database is
        // placed inside it.
        storage::CreateFromSchema("terminal", platform::resolvePath(kTerminale));
        storage::CreateFromSchema("vorsep", platform::resolvePath(kAzienda));
        // Codes, companies and values as the terminal preparation stores
        // them, blanks included.
        terminale().execute(
            "INSERT INTO AreeDiVendita (Codice, Azienda, Descrizione, Collezione, Raggr, Divisa, Um) VALUES "
            "('001', '01', 'EUROPA', 'PE27U', 'EUR    ', 'EUR  ', 'PZ'), "
            "('002', '01', 'ITALIA', 'PE27U', 'ITA    ', 'EUR  ', 'PZ'), "
            "('004', '02', 'ALTRA', 'X', 'X', 'CHF  ', 'MT'), "
            "('005', '01', 'STATI UNITI', 'PE27U', 'USA    ', 'USD  ', 'PZ')");
    }
    void TearDown() override { core::ResetGlobals(); }

    // Opened at the first use and again at the first use after chiudi. A reference kept from
    // before chiudi must not be used afterwards.
    storage::Database& terminale() {
        if (!terminale_)
            terminale_ = storage::Database::open(platform::resolvePath(kTerminale));
        return *terminale_;
    }
    storage::Database& azienda() {
        if (!azienda_)
            azienda_ = storage::Database::open(platform::resolvePath(kAzienda));
        return *azienda_;
    }
    // Stores one order head. The area code is what the check looks up; description, currency and
    // unit are the three values it compares with the area found.
    void ordine(int manifestazione, const char* serie, int numero, const char* area, const char* descr,
                const char* divisa, const char* um) {
        azienda().execute(
            "INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceArea, AreaDescr, "
            "AreaDivisa, AreaUM) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {manifestazione, serie, numero, area, descr, divisa, um});
    }
    // Gives the rows as one text: columns parted by "|", rows by ";", and a null written as
    // "<null>". The expected strings in the tests rely on this form.
    std::string righe(const char* query) { return test::rowsText(azienda(), query); }
    // The connections of the test closed, so that a child or the check
    // meets no lock of ours.
    void chiudi() {
        // Dropping the pointers is enough, since terminale() and azienda() open a new connection
        // when they find them empty.
        terminale_.reset();
        azienda_.reset();
    }

    std::shared_ptr<storage::Database> terminale_, azienda_;
    ShellOperosa shell_;
    // Declared after shell_ because it refers to it: members are built in this order and destroyed
    // in reverse, so the installed shell outlives its installation.
    core::ScopedShell scoped_{shell_};
};

// The areas on file are 001, 002, 004 and 005. Code "0015" sorts between 001 and 002 and so meets
// ITALIA; "003" meets 004, which belongs to company 02; "009" and "999" lie past 005 and get a
// single blank in each of the three new columns. Blanks are ignored when comparing, yet the area's
// currency is stored with its own, as "EUR  ".
TEST_F(TabelleReportTest, EachOrderThatNoLongerMatchesIsOneRowOfTrErrori) {
    const struct {
        const char* serie;
        int numero;
        const char* area;
        const char* descr;
        const char* divisa;
        const char* um;
        const char* riga;  // the TR_Errori row, or nullptr when the order matches
    } casi[] = {
        {"A", 1, "001", "EUROPA", "EUR", "PZ", nullptr},
        {"A", 2, " 001 ", " EUROPA", "EUR  ", "PZ", nullptr},  // blanks do not count
        {"A", 9, "001  ", "EUROPA", "EUR", "PZ", nullptr},     // sought as "001", not past its rows
        {"A", 3, "001", "Europa", "EUR", "PZ", "A|3|Europa|EUR|PZ|EUROPA|EUR  |PZ"},  // case does
        {"A", 4, "002", "ITALIA", "USD", "PZ", "A|4|ITALIA|USD|PZ|ITALIA|EUR  |PZ"},
        // A code no longer there: the next area row in index order, even
        // of another company.
        {"B", 5, "0015", "EUROPA", "EUR", "PZ", "B|5|EUROPA|EUR|PZ|ITALIA|EUR  |PZ"},
        {"B", 6, "003", "EUROPA", "EUR", "PZ", "B|6|EUROPA|EUR|PZ|ALTRA|CHF  |MT"},
        {"B", 7, "999", "EUROPA", "EUR", "PZ", "B|7|EUROPA|EUR|PZ| | | "},  // past the end
        // Longer than its column: left empty in a row still stored.
        {"C", 8, "009", "UNA DESCRIZIONE TROPPO LUNGA", "EUR", "PZ", "C|8|<null>|EUR|PZ| | | "},
    };
    // Built up in the order of the cases, which works because those with a row already follow
    // series and number. A/9 stands out of order but adds no row.
    std::string attese;
    for (const auto& c : casi) {
        ordine(1, c.serie, c.numero, c.area, c.descr, c.divisa, c.um);
        if (c.riga)
            attese += (attese.empty() ? "" : ";") + std::string(c.riga);
    }
    ordine(2, "A", 3, "001", "Europa", "EUR", "PZ");  // another event, same series and number
    // The order of the second event gives a row equal to the A/3 one, as the event is not a column
    // of the table. Both must be there, next to each other and ahead of A/4.
    attese.insert(attese.find("A|4"), "A|3|Europa|EUR|PZ|EUROPA|EUR  |PZ;");
    chiudi();
    bool mostrata = false;
    // The callback looks at TestoSql while it is being called, which shows that the query is in
    // place before anything is displayed.
    const auto esito = ControllaAreeDiVendita([&] {
        mostrata = true;
        EXPECT_EQ(core::G().TestoSql, "SELECT * FROM TR_ERRORI order by serie, numero");
    });
    ASSERT_TRUE(esito.riuscito()) << esito.errore->what();
    EXPECT_TRUE(mostrata);
    // Six cases carry a row and the second event adds one more: 6 + 1 = 7.
    EXPECT_EQ(esito.differenze.size(), 7u);
    // The single warning is for C/8, whose description of 28 characters does not fit the 15 of its
    // column. The difference still counts among the seven.
    ASSERT_EQ(esito.avvisi.size(), 1u);
    EXPECT_NE(esito.avvisi[0].find("Area di Vendita Offerta"), std::string::npos);
    // Reads the table with the very statement the check left behind, so its text and its ordering
    // are tested too.
    EXPECT_EQ(righe(core::G().TestoSql.c_str()), attese);
}

TEST_F(TabelleReportTest, TrErroriHasItsFinalShapeAndTakesEmptyText) {
    ordine(1, "A", 1, "001", "X", "EUR", "PZ");
    chiudi();
    ASSERT_TRUE(ControllaAreeDiVendita().riuscito());
    // The declared types carry the lengths, and cid gives the columns in table order, so a column
    // added in another position would be noticed.
    EXPECT_EQ(
        righe("SELECT name, type FROM pragma_table_info('TR_Errori') ORDER BY cid"),
        "Serie|TEXT(2);Numero|INTEGER;Area di Vendita Offerta|TEXT(15);Divisa Off|TEXT(7);UM Off|TEXT(5);"
        "Nuova Area di Vendita|TEXT(15);Nuova Divisa|TEXT(7);Nuova UM|TEXT(7)");
    EXPECT_EQ(righe("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'TR_errori'"),
              "0");
    // Allowing empty text is a property kept for each column beside its type, so it is asked
    // column by column, the numeric one included.
    for (const auto& colonna : azienda().fieldNames("TR_Errori"))
        EXPECT_EQ(azienda().fieldProperty("TR_Errori", colonna, "AllowZeroLength").toInt(), 1) << colonna;
    auto rs = azienda().openTable("TR_Errori");
    rs.addNew();
    rs.setField("Nuova UM", "");
    rs.update();
    // The row written by the check has "PZ" in this column, so the one counted is the row just
    // added with empty text.
    EXPECT_EQ(righe("SELECT COUNT(*) FROM TR_Errori WHERE \"Nuova UM\" = ''"), "1");
}

TEST_F(TabelleReportTest, WhenEveryOrderMatchesNothingIsTouchedOrShown) {
    ordine(1, "A", 1, "001", "EUROPA", "EUR", "PZ");
    // A table of a quite different shape: any rebuild, even one giving no rows, would replace the
    // column and lose the old row.
    azienda().execute("CREATE TABLE TR_Errori (Vecchia TEXT)");
    azienda().execute("INSERT INTO TR_Errori VALUES ('di prima')");
    chiudi();
    core::G().TestoSql = "invariato";
    bool mostrata = false;
    const auto esito = ControllaAreeDiVendita([&] { mostrata = true; });
    EXPECT_TRUE(esito.riuscito());
    EXPECT_TRUE(esito.differenze.empty());
    EXPECT_FALSE(mostrata);
    EXPECT_EQ(core::G().TestoSql, "invariato");
    EXPECT_EQ(righe("SELECT * FROM TR_Errori"), "di prima");
    // With no difference the shell is not called at all, so not even a preparing step has run.
    EXPECT_TRUE(shell_.chiamate().empty());
}

TEST_F(TabelleReportTest, ADatabaseThatCannotBeOpenedIsReportedNotAMatch) {
    // Area 999 would count as a difference if the check could run. An outcome without differences
    // is therefore not enough here: it has to say that it failed.
    ordine(1, "A", 1, "999", "X", "EUR", "PZ");
    chiudi();
    // Removed only after chiudi, so that no connection of the test still holds the file that the
    // check is to look for.
    std::filesystem::remove(platform::resolvePath(kTerminale));
    bool mostrata = false;
    const auto esito = ControllaAreeDiVendita([&] { mostrata = true; });
    ASSERT_FALSE(esito.riuscito());
    EXPECT_EQ(esito.errore->number(), errnum::CannotFindFile);
    EXPECT_FALSE(mostrata);
    EXPECT_FALSE(azienda().tableExists("TR_Errori"));
}

// An order number past 32 bits leaves only that number out: the check goes
// on and the row is stored. The terminal database is only read, so one that
// cannot be written does not stop the check.
TEST_F(TabelleReportTest, ANumberPast32BitsAndAReadOnlyTerminalStopNothing) {
    // Written as plain SQL because ordine takes an int, and 5000000000 is above the 2147483647
    // that 32 bits can hold.
    azienda().execute("INSERT INTO TestateOrdiniFiera (Manifestazione, Serie, Numero, CodiceArea, AreaDescr, "
                      "AreaDivisa, AreaUM) VALUES (1, 'A', 5000000000, '001', 'X', 'EUR', 'PZ')");
    ordine(1, "B", 7, "001", "Y", "EUR", "PZ");
    chiudi();
    // Write permission goes after SetUp has filled the tables and the connections are closed; from
    // here on the terminal database can only be read by its owner.
    std::filesystem::permissions(platform::resolvePath(kTerminale), std::filesystem::perms::owner_read |
                                                                        std::filesystem::perms::group_read |
                                                                        std::filesystem::perms::others_read);
    const auto esito = ControllaAreeDiVendita();
    ASSERT_TRUE(esito.riuscito()) << esito.errore->what();
    // The number that does not fit becomes null while the other seven columns of its row are
    // filled as usual. B/7 shows that the orders after it are still examined.
    EXPECT_EQ(righe("SELECT * FROM TR_Errori ORDER BY Serie"),
              "A|<null>|X|EUR|PZ|EUROPA|EUR  |PZ;B|7|Y|EUR|PZ|EUROPA|EUR  |PZ");
    ASSERT_EQ(esito.avvisi.size(), 1u);
    // The warning names the order by its full number, which the row itself can no longer show.
    EXPECT_NE(esito.avvisi[0].find("A/5000000000 Numero"), std::string::npos) << esito.avvisi[0];
}

// Another station holding a database longer than one try's busy wait is
// waited for; past the limit the road gives up with the lock's error and
// the previous table stays.
TEST_F(TabelleReportTest, ALockedCompanyDatabaseIsWaitedForThenGivenUp) {
    // Description X differs from ITALIA, so a check that gets through always has a row to store.
    // Whether the table exists then tells whether the rebuild took place.
    ordine(1, "A", 1, "002", "X", "EUR", "PZ");
    chiudi();
    const struct {
        const char* nome;
        test::BloccoAltroProcesso::Tipo tipo;
        std::int64_t limiteMs;
        bool riuscito;
    } casi[] = {
        {"a write lock, waited out", test::BloccoAltroProcesso::Tipo::Scrittura, 120'000, true},
        {"a read transaction, waited out", test::BloccoAltroProcesso::Tipo::Lettura, 120'000, true},
        {"a write lock past the limit", test::BloccoAltroProcesso::Tipo::Scrittura, 1, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts without the table, or the one built by the case before would hide a
        // rebuild that did not happen.
        azienda().execute("DROP TABLE IF EXISTS TR_Errori");
        chiudi();
        // Declared outside the block so that the outcome outlives the lock; the table is looked
        // for only after the locking object is gone.
        EsitoControlloAree esito;
        {
            test::BloccoAltroProcesso blocco(platform::resolvePath(kAzienda), std::chrono::milliseconds(6500),
                                             c.tipo);
            // The lock is asked for 6500 ms. A limit of 120000 ms outlasts it and the check
            // succeeds, while a limit of 1 ms runs out long before and gives RecordLocked. The
            // empty callback shows that none is required.
            esito = ControllaAreeDiVendita({}, c.limiteMs);
        }
        EXPECT_EQ(esito.riuscito(), c.riuscito);
        if (!c.riuscito) {
            EXPECT_EQ(esito.errore->number(), errnum::RecordLocked);
        }
        EXPECT_EQ(azienda().tableExists("TR_Errori"), c.riuscito);
    }
}

// A rebuild that fails half-way, or whose process is killed half-way,
// leaves the previous TR_Errori whole; a reader meanwhile sees it too.
TEST_F(TabelleReportTest, AFailedOrKilledRebuildLeavesThePreviousTable) {
    ordine(1, "A", 1, "001", "Vecchia", "EUR", "PZ");
    chiudi();
    ASSERT_TRUE(ControllaAreeDiVendita().riuscito());
    // The table as first built, with one row. The order added next also differs from its area, so
    // a finished rebuild would give two rows and could not be taken for this text.
    const std::string prima = righe("SELECT * FROM TR_Errori");
    ordine(1, "A", 2, "002", "Nuova", "EUR", "PZ");
    chiudi();

    // Accepts the other field changes without doing them and refuses to append "Nuova UM", the
    // last column of the final shape, so the failure falls inside the rebuild and not before it.
    struct Rifiuta : ShellOperosa {
        void ModificaCampoTabella(storage::Database&, const std::string&, const std::string& azione,
                                  const std::string& campo, std::optional<int32_t>,
                                  std::optional<int32_t>) override {
            if (azione == "APPEND" && campo == "Nuova UM")
                throw Error(errnum::InvalidArgument, "refused");
        }
    } rifiuta;
    {
        // Takes the place of shell_ for this block only; the child started further down needs
        // shell_ installed again, as it pauses there.
        core::ScopedShell s(rifiuta);
        const auto esito = ControllaAreeDiVendita();
        ASSERT_FALSE(esito.riuscito());
        EXPECT_EQ(esito.errore->number(), errnum::InvalidArgument);
    }
    EXPECT_EQ(righe("SELECT * FROM TR_Errori"), prima);
    // SQLite connections must not be carried into a forked process, so the one opened by the read
    // above is closed before the child starts.
    chiudi();

    const test::Child figlio = test::startChild([&](int avvisa, int attendi) {
        // Set in the child's own copy of the shell. The first property call comes when the rebuild
        // is under way, and the child stays there until it is killed.
        shell_.ferma = "ImpostaProprietaCampo";
        shell_.avvisa = avvisa;
        shell_.attendi = attendi;
        ControllaAreeDiVendita();
        return 0;
    });
    char c = 0;
    // Blocks until the child reports its pause. A result other than 1 means it ended or failed
    // before getting there, and the rest of the test would prove nothing.
    ASSERT_EQ(::read(figlio.output, &c, 1), 1) << "the rebuild did not reach its pause";
    EXPECT_EQ(righe("SELECT * FROM TR_Errori"), prima);  // a reader while the rebuild is open
    chiudi();
    ::kill(figlio.pid, SIGKILL);
    ::waitpid(figlio.pid, nullptr, 0);
    // Opens the file again after the kill. An unfinished transaction has to be discarded on the
    // way, and the database must still be sound before its rows are compared.
    EXPECT_EQ(righe("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(righe("SELECT * FROM TR_Errori"), prima);
    // cid counts from 0, so this is the third column. Its final name shows that the shape, and not
    // only the rows, is that of the earlier table.
    EXPECT_EQ(righe("SELECT name FROM pragma_table_info('TR_Errori') WHERE cid = 2"),
              "Area di Vendita Offerta");
}

// ---- labels ----------------------------------------------------------------------

class EtichetteTest : public TabelleReportTest {
protected:
    // The base part runs first, since it resets the globals and prepares the root; the report
    // folder must exist before the work database is created.
    void SetUp() override {
        TabelleReportTest::SetUp();
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\report");
        storage::CreateFromSchema("workdb", platform::resolvePath(kDatabaseLavoro));
    }
    // Opens a connection for this one query and lets it go on return, so reading the labels leaves
    // no lock in the way of the next builder.
    std::string lavoro(const char* query) {
        return test::rowsText(*storage::Database::open(platform::resolvePath(kDatabaseLavoro)), query);
    }
};

TEST_F(EtichetteTest, ArticleLabelsAreCopiesTimesRowsOfOneRow) {
    const struct {
        int righe, copie;
        const char* conteggio;
    } casi[] = {{2, 3, "6"}, {0, 3, "0"}, {2, 0, "0"}, {-1, 2, "0"}};
    // The product is taken only when positive: 2 x 3 gives 6 rows, while -1 x 2 gives an empty
    // table and a count of 0, not -2.
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.righe) + " x " + std::to_string(c.copie));
        // Variables and not literals, because the builder takes these texts by reference and may
        // change the serials. They are made anew for each case.
        std::string articolo = "GIACCA", colore = "12", serie = "S1", serial = "100", serialSerie = "200";
        const auto esito =
            PreparaEtichetteArticoli(articolo, colore, serie, serial, serialSerie, c.righe, c.copie);
        ASSERT_TRUE(esito.riuscito()) << esito.errore->what();
        EXPECT_EQ(std::to_string(esito.righe), c.conteggio);
        EXPECT_EQ(lavoro("SELECT COUNT(*) FROM TR_Etichette"), c.conteggio);
    }
    EXPECT_EQ(lavoro("SELECT group_concat(name, ',') FROM pragma_table_info('TR_Etichette')"),
              "Articolo,Colore,Serie,Serial,SerialSerie");
    EXPECT_TRUE(core::G().TestoSql.find("INTO TR_Etichette") != std::string::npos);
}

// More labels than a label printer prints in a day are refused before
// anything changes; a zero count with a huge other one is an empty table.
TEST_F(EtichetteTest, ACountOfLabelsPastTheDailyMostIsRefused) {
    std::string a = "A", c = "1", s = "S", n = "1", ns = "1";
    ASSERT_TRUE(PreparaEtichetteArticoli(a, c, s, n, ns, 2, 2).riuscito());
    core::G().TestoSql = "prima";
    // Two companies together with the blank colour used below would make the builder rewrite the
    // serials, so serials left at "1" show that the refusal came earlier.
    shell_.numeroAziende = 2;
    // The most allowed is 500000, itself included: 1000 x 500 passes and 1001 x 500 = 500500 does
    // not. 2 x INT32_MAX is 4294967294, which 32 bits cannot hold, so the product has to be
    // reckoned in 64.
    const struct {
        int32_t righe, copie;
        bool rifiutato;
    } casi[] = {
        {2, INT32_MAX, true},  {INT32_MAX, INT32_MAX, true}, {1001, 500, true},
        {0, INT32_MAX, false}, {INT32_MAX, -1, false},       {1000, 500, false},
    };
    for (const auto& k : casi) {
        SCOPED_TRACE(std::to_string(k.righe) + " x " + std::to_string(k.copie));
        EXPECT_EQ(EtichetteOltreIlMassimo(k.righe, k.copie).has_value(), k.rifiutato);
        // Only 1000 x 500 is skipped. The cast keeps this test's own product from overflowing.
        if (!k.rifiutato && std::int64_t(k.righe) * k.copie > 0)
            continue;  // a large count that is allowed is not built here
        std::string colore = " ";
        // The refused cases come before those that empty the table, so they are compared with the
        // four labels built at the start.
        const std::string prima = lavoro("SELECT COUNT(*) FROM TR_Etichette");
        const auto esito = PreparaEtichetteArticoli(a, colore, s, n, ns, k.righe, k.copie);
        if (k.rifiutato) {
            ASSERT_FALSE(esito.riuscito());
            EXPECT_EQ(esito.errore->number(), errnum::Overflow);
            EXPECT_NE(std::string(esito.errore->what()).find("500000"), std::string::npos);
            EXPECT_EQ(n + ns + core::G().TestoSql, "11prima");
            EXPECT_EQ(lavoro("SELECT COUNT(*) FROM TR_Etichette"), prima);
        } else {
            EXPECT_TRUE(esito.riuscito());
            EXPECT_EQ(lavoro("SELECT COUNT(*) FROM TR_Etichette"), "0");
            // A build that is accepted may change the serials and TestoSql, so both are put back
            // for the next case.
            n = ns = "1";
            core::G().TestoSql = "prima";
        }
    }
}

// The label builders wait for a work database another station holds, and
// give up with the lock's error past the limit, the old labels kept.
TEST_F(EtichetteTest, ALockedWorkDatabaseIsWaitedForThenGivenUp) {
    std::string a = "A", c = "1", s = "S", n = "1", ns = "1";
    ASSERT_TRUE(PreparaEtichetteArticoli(a, c, s, n, ns, 2, 2).riuscito());
    chiudi();
    const auto file = platform::resolvePath(kDatabaseLavoro);
    {
        test::BloccoAltroProcesso blocco(file, std::chrono::milliseconds(6500));
        // No limit is given, so the default one applies, and it has to be longer than the 6500 ms
        // of the lock.
        const auto esito = PreparaEtichetteArticoli(a, c, s, n, ns, 3, 1);
        ASSERT_TRUE(esito.riuscito()) << esito.errore->what();
        EXPECT_EQ(esito.righe, 3);
    }
    {
        test::BloccoAltroProcesso blocco(file, std::chrono::milliseconds(6500));
        // Here the limit is 1 ms. The order builder would have left an empty table of another
        // shape, so the three labels counted below are those of the call before.
        const auto esito = PreparaEtichetteOrdini(1);
        ASSERT_FALSE(esito.riuscito());
        EXPECT_EQ(esito.errore->number(), errnum::RecordLocked);
    }
    EXPECT_EQ(lavoro("SELECT COUNT(*) FROM TR_Etichette"), "3");
}

// The company is added only when the colour is blank or empty and there is more than one company.
// With company 01 from SetUp, "100" becomes "10001" and "200" becomes "20001"; one company, or
// colour 12, leaves them alone.
TEST_F(EtichetteTest, ABlankColourWithSeveralCompaniesNamesTheCompanyInTheSerials) {
    const struct {
        const char* colore;
        int aziende;
        const char* serials;  // as the caller's texts end and the row stores them
    } casi[] = {
        {"  ", 2, "10001|20001"},
        {"", 3, "10001|20001"},
        {"  ", 1, "100|200"},
        {"12", 2, "100|200"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string("'") + c.colore + "' " + std::to_string(c.aziende));
        shell_.numeroAziende = c.aziende;
        std::string articolo = "GIACCA", colore = c.colore, serie = "S1", serial = "100", serialSerie = "200";
        ASSERT_TRUE(PreparaEtichetteArticoli(articolo, colore, serie, serial, serialSerie, 1, 1).riuscito());
        // The caller's own strings are changed, so they must agree with the stored row. The colour
        // goes into the row as given, blanks included.
        EXPECT_EQ(serial + "|" + serialSerie, c.serials);
        EXPECT_EQ(lavoro("SELECT * FROM TR_Etichette"), "GIACCA|" + colore + "|S1|" + c.serials);
    }
}

TEST_F(EtichetteTest, OrderLabelsAreAnEmptyTableOfTwoColumns) {
    std::string a = "A", c = "1", s = "S", n = "1", ns = "1";
    // Leaves four article labels of five columns, so that the order builder has a table of another
    // shape to replace.
    ASSERT_TRUE(PreparaEtichetteArticoli(a, c, s, n, ns, 2, 2).riuscito());
    const auto esito = PreparaEtichetteOrdini();
    ASSERT_TRUE(esito.riuscito());
    EXPECT_EQ(esito.righe, 0);
    // Both columns come out as TEXT(255), although the statement asks for 20 and 255 blanks: the
    // number of blanks does not set the length of the column.
    EXPECT_EQ(lavoro("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('TR_Etichette')"),
              "Ordine TEXT(255),Cliente TEXT(255)");
    EXPECT_EQ(core::G().TestoSql, "SELECT Space$(20) AS Ordine, Space$(255) AS Cliente INTO TR_Etichette;");
}

// What TestoSql holds on entry runs on the work database only, as one
// statement on its own tables; a refused one is reported and the table is
// still built.
TEST_F(EtichetteTest, TheStatementOfEntryRunsOnlyOnTheWorkDatabase) {
    const auto altro = platform::resolvePath("C:\\VORSEP\\altro.mdb");
    // The other database really exists, so a refused ATTACH cannot be put down to a file that is
    // not there.
    storage::Database::createEmpty(altro, "CREATE TABLE Segreti (x TEXT)");
    const struct {
        std::string testo;
        bool eseguito;
    } casi[] = {
        {"", true},
        {"SELECT Space$(10) AS Codice INTO TR_Appoggio;", true},
        {"CREATE TABLE TR_Altra (a TEXT)", true},
        {"ATTACH '" + altro.string() + "' AS x", false},
        {"PRAGMA writable_schema = 1", false},
        {"DELETE FROM temp.sqlite_master", false},
        {"DROP TABLE TR_Altra; DROP TABLE TR_Appoggio", false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        core::G().TestoSql = c.testo;
        const auto esito = PreparaEtichetteOrdini();
        ASSERT_TRUE(esito.riuscito()) << esito.errore->what();
        // A refused text is reported in erroreTesto, apart from errore, and the outcome as a whole
        // still counts as a success.
        EXPECT_EQ(!esito.erroreTesto, c.eseguito);
    }
    // The tables made by the two accepted statements are still there, so neither DROP of the last
    // case ran, not even the first of the pair.
    EXPECT_EQ(
        lavoro("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_schema WHERE type = 'table' "
               "ORDER BY name)"),
        "TR_Altra,TR_Appoggio,TR_Etichette");
    // Six of the seven texts are not empty and each makes one call, the refused ones too; every
    // one of the seven runs adds the call that builds the labels, 13 in all.
    EXPECT_EQ(shell_.chiamate("EseguiSql").size(), 6u + 7u);  // no call for the empty text
}

TEST_F(EtichetteTest, WithoutTheWorkDatabaseNothingChanges) {
    std::filesystem::remove(platform::resolvePath(kDatabaseLavoro));
    core::G().TestoSql = "prima";
    // With a blank colour and two companies the serials would be rewritten, so "1" and "2"
    // unchanged show that the file is looked for before the caller's texts are touched.
    shell_.numeroAziende = 2;
    std::string a = "A", c = " ", s = "S", n = "1", ns = "2";
    const auto esito = PreparaEtichetteArticoli(a, c, s, n, ns, 1, 1);
    ASSERT_FALSE(esito.riuscito());
    EXPECT_EQ(esito.errore->number(), errnum::CannotFindFile);
    EXPECT_EQ(n + ns + core::G().TestoSql, "12prima");
    // Opening must not create the file, as SQLite by default would do: an empty work database
    // would turn this error into a later one.
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath(kDatabaseLavoro)));
}

TEST_F(EtichetteTest, AKilledBuilderLeavesThePreviousLabels) {
    std::string a = "A", c = "1", s = "S", n = "1", ns = "1";
    ASSERT_TRUE(PreparaEtichetteArticoli(a, c, s, n, ns, 2, 2).riuscito());
    chiudi();
    const test::Child figlio = test::startChild([&](int avvisa, int attendi) {
        // The child stops ahead of the first statement it gives to the shell and is killed there,
        // before the builder can finish.
        shell_.ferma = "EseguiSql";
        shell_.avvisa = avvisa;
        shell_.attendi = attendi;
        PreparaEtichetteOrdini();
        return 0;
    });
    char x = 0;
    ASSERT_EQ(::read(figlio.output, &x, 1), 1);
    ::kill(figlio.pid, SIGKILL);
    ::waitpid(figlio.pid, nullptr, 0);
    EXPECT_EQ(lavoro("PRAGMA integrity_check"), "ok");
    // Four rows are the 2 x 2 labels of the first call. Articolo is a column of the article table
    // only, so the query also shows that the old shape is kept.
    EXPECT_EQ(lavoro("SELECT COUNT(*), MIN(Articolo) FROM TR_Etichette"), "4|A");
}

}  // namespace
}  // namespace kaldu::printing
