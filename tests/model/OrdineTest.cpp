// Orders in memory and their registration into the fair order tables of a
// company database made from the vorsep template.
#include "core/Shell.h"
#include "model/NumeroOrdine.h"
#include "model/Ordine.h"
#include "model/RegistraOrdine.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/model/ConfigFixture.h"
#include "tests/support/DatabaseBloccato.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWaitNotice.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/ShellDiProva.h"
#include "tests/support/TempRoot.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace kaldu::model {
namespace {

using storage::Database;
using storage::Value;

// The path as an order carries it in DbName. Tests that open the file themselves pass it through
// resolvePath first, which leads to the folder made for the test.
constexpr const char* kDb = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";

using test::expectError;

// ---------------------------------------------------------------- in memory

TEST(RigheOrdineTest, ListIsMadeOnFirstReadAndKeptAfter) {
    Ordine o;
    auto righe = o.RigheOrdine();
    EXPECT_EQ(righe->Count(), 0);
    // The same pointer comes back, so lines added through one call are seen by the next. The
    // overload with an argument puts another list in its place.
    EXPECT_EQ(o.RigheOrdine(), righe);
    auto altre = std::make_shared<RigheOrdine>();
    o.RigheOrdine(altre);
    EXPECT_EQ(o.RigheOrdine(), altre);
    EXPECT_NE(o.RigaOrdine(), nullptr);
}

TEST(RigheOrdineTest, AddStoresCopiesReachedByPositionOrKey) {
    RigheOrdine righe;
    RigaOrdine r;
    r.articolo = "A1";
    // An empty key means no key at all, which is why the same line can be added twice without
    // raising 457.
    righe.Add(r, "");
    righe.Add(r, "");
    // Changing the caller's line after Add must not reach the two lines already in the list, which
    // hold their own copies.
    r.articolo = "CHANGED";
    righe.Add(r, "k");
    ASSERT_EQ(righe.Count(), 3);
    EXPECT_EQ(righe.Item(1)->articolo, "A1");
    EXPECT_EQ(righe.Item(2)->articolo, "A1");
    EXPECT_NE(righe.Item(1), righe.Item(2));
    EXPECT_EQ(righe.Item("K")->articolo, "CHANGED");

    expectError(errnum::InvalidProcedureCall, [&] { righe.Item("never"); });
    expectError(errnum::InvalidProcedureCall, [&] { righe.Item(4); });
    expectError(errnum::KeyAlreadyAssociated, [&] { righe.Add(r, "k"); });
    // The refused Add left nothing behind: the count is still 3.
    EXPECT_EQ(righe.Count(), 3);
    righe.Remove(1);
    EXPECT_EQ(righe.Count(), 2);
    expectError(errnum::InvalidProcedureCall, [&] { righe.Remove("never"); });
}

TEST(OrdineTest, NewOrderIsEmptyAndDatedToTheMinute) {
    platform::FakeClock clock({2024, 3, 5, 10, 42, 37, 120});
    platform::ScopedClock scoped(clock);
    Ordine o;
    // The clock stands at 10:42:37 and 120 milliseconds; the seconds and milliseconds are cut off,
    // not rounded.
    EXPECT_EQ(o.DataCreazione, (platform::LocalDateTime{2024, 3, 5, 10, 42, 0, 0}));
    EXPECT_EQ(o.Numero, 0);
    EXPECT_FALSE(o.DaRettificare || o.Gratuito || o.Produzione);
    EXPECT_EQ(TestoDataOra(o.DataCreazione), "2024-03-05 10:42:00");
}

// ------------------------------------------------------------ registration

struct Riga {
    int32_t riga;
    std::string articolo, colore, serieTipo, codiceCosto, tipoColore;
    double qta;
    std::string prezzo;
    Value storedPrezzo;
};

// Registers orders through ScriviOrdine in a company database made anew for each test, and reads
// the tables back over a connection of its own. The source of new numbers is passed in by the
// fixture, so a test can queue the answers and count how often it was asked.
class RegistraTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        storage::CreateFromSchema("vorsep", platform::resolvePath(kDb));
        db = Database::open(platform::resolvePath(kDb));
    }

    Ordine ordine(int32_t numero, int linee, const std::string& funzione = "ADD") {
        Ordine o;
        o.FUNZIONE_ODL = funzione;
        o.DbName = kDb;
        o.CodiceManifestazione = "12";
        o.serie = "A";
        o.Numero = numero;
        o.Data = "20240305";
        o.CodiceCliente = "01n000001";
        o.note = "consegna rapida";
        o.DataConsegna = "20240601";
        o.Gratuito = true;
        for (int i = 1; i <= linee; ++i) {
            RigaOrdine r;
            r.riga = 7;  // never stored: the position is
            r.serie = "ZZ";
            r.articolo = "ART" + std::to_string(i);
            r.Qta = i * 1.5;
            // Points group the thousands and the comma marks the decimals, so this text is stored
            // as the number 1234.5.
            r.prezzo = "1.234,50";
            r.L_Divisa = i == 1 ? "EUR" : "USD";
            r.L_Um = i == 1 ? "MT" : "PZ";
            o.RigheOrdine()->Add(r);
        }
        return o;
    }

    // The default company has type 1 and a name that does not begin with QUERLO, so articles are
    // stored whole and the delivery date is left out.
    void registra(Ordine& o, AziendaInLavoro az = {"TESSITURA BIANCHI", 1}) { ScriviOrdine(o, az, numeri); }

    int64_t count(const std::string& sql, std::vector<Value> params = {}) {
        auto rs = db->openQuery(sql, params);
        return rs.field(0).toInt();
    }
    int64_t testate() { return count("SELECT COUNT(*) FROM TestateOrdiniFiera"); }
    int64_t righe(int32_t numero) {
        return count("SELECT COUNT(*) FROM RigheOrdiniFiera WHERE Numero = ?", {Value(numero)});
    }
    std::vector<std::string> articoli(int32_t numero) {
        std::vector<std::string> out;
        auto rs = db->openQuery("SELECT Riga, Articolo FROM RigheOrdiniFiera WHERE Numero = ? ORDER BY Riga",
                                {Value(numero)});
        for (int riga = 1; !rs.eof(); rs.moveNext(), ++riga) {
            // The rows must be numbered 1, 2, 3 with no gap, so each test that reads the articles
            // checks the numbering as well.
            EXPECT_EQ(rs.field("Riga").toInt(), riga);
            out.push_back(rs.field("Articolo").toText());
        }
        return out;
    }

    std::shared_ptr<Database> db;
    std::vector<std::string> nuoviNumeri;  // queued answers of NuovoNumeroOrdine
    int chiamate = 0;
    // Queued answers are used up first; once the queue is empty the real next free number is
    // given. A test that wants bad answers throughout must therefore queue enough of them.
    FonteNumeroOrdine numeri = [this](const Ordine& o) {
        ++chiamate;
        if (nuoviNumeri.empty())
            return ProssimoNumeroOrdine(o);
        std::string n = nuoviNumeri.front();
        nuoviNumeri.erase(nuoviNumeri.begin());
        return n;
    };
};

TEST_F(RegistraTest, NewOrderRoundTripsHeaderAndLines) {
    Ordine o = ordine(5, 3);
    registra(o);
    EXPECT_EQ(o.Numero, 5);
    // Number 5 was free, so the source of new numbers was not asked.
    EXPECT_EQ(chiamate, 0);

    auto h = db->openQuery("SELECT * FROM TestateOrdiniFiera");
    ASSERT_FALSE(h.eof());
    EXPECT_EQ(h.field("Manifestazione").toInt(), 12);
    EXPECT_EQ(h.field("serie").toText(), "A");
    EXPECT_EQ(h.field("Numero").toInt(), 5);
    EXPECT_EQ(h.field("Data").toText(), "20240305");
    EXPECT_EQ(h.field("CodiceCliente").toText(), "01n000001");
    // The note is stored with one blank added at its end.
    EXPECT_EQ(h.field("Note").toText(), "consegna rapida ");
    EXPECT_TRUE(h.field("Gratuito").toBool());
    EXPECT_FALSE(h.field("Produzione").toBool());
    EXPECT_EQ(h.field("DataConsegna").toText(), "");  // not the QUERLO company
    // Currency and unit of the header come from the first line; the other lines say USD and PZ.
    EXPECT_EQ(h.field("AreaDivisa").toText(), "EUR");
    EXPECT_EQ(h.field("AreaUM").toText(), "MT");
    EXPECT_EQ(h.field("datacreazione").toText(), TestoDataOra(o.DataCreazione));

    auto r = db->openQuery("SELECT * FROM RigheOrdiniFiera ORDER BY Riga");
    for (int riga = 1; riga <= 3; ++riga, r.moveNext()) {
        ASSERT_FALSE(r.eof());
        EXPECT_EQ(r.field("Riga").toInt(), riga);
        EXPECT_EQ(r.field("Serie").toText(), "A");
        EXPECT_EQ(r.field("Numero").toInt(), 5);
        EXPECT_EQ(r.field("Manifestazione").toInt(), 12);
        EXPECT_EQ(r.field("Articolo").toText(), "ART" + std::to_string(riga));
        EXPECT_DOUBLE_EQ(r.field("Qta").toDouble(), riga * 1.5);
        EXPECT_DOUBLE_EQ(r.field("Prezzo").toDouble(), 1234.5);
        EXPECT_EQ(r.field("SerieTipo").toText(), " ");
        EXPECT_EQ(r.field("CodiceCosto").toText(), " ");
    }
    EXPECT_TRUE(r.eof());
}

// CodiceCosto and TipoColore turn an empty or all-blank text into one blank and keep any other as
// it is, leading blank included. SerieTipo gets one blank added whatever it holds, so three blanks
// become four and X becomes X and a blank.
TEST_F(RegistraTest, LineTextRules) {
    struct Case {
        std::string in;
        std::string costo;  // stored CodiceCosto for `in`
        std::string serie;  // stored SerieTipo for `in`
    } cases[] = {{"", " ", " "}, {"   ", " ", "    "}, {" A", " A", " A "}, {"X", "X", "X "}};
    Ordine o = ordine(1, 0);
    for (const auto& c : cases) {
        RigaOrdine r;
        r.CodiceCosto = c.in;
        r.TipoColore = c.in;
        r.SerieTipo = c.in;
        // An empty price would refuse the whole order, so the lines need a number here.
        r.prezzo = "0";
        o.RigheOrdine()->Add(r);
    }
    registra(o);
    auto rs = db->openQuery("SELECT CodiceCosto, TipoColore, SerieTipo FROM RigheOrdiniFiera ORDER BY Riga");
    for (const auto& c : cases) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(0).toText(), c.costo) << "'" << c.in << "'";
        EXPECT_EQ(rs.field(1).toText(), c.costo) << "'" << c.in << "'";
        EXPECT_EQ(rs.field(2).toText(), c.serie) << "'" << c.in << "'";
        rs.moveNext();
    }
}

// The delivery date is kept only where the company name begins with QUERLO in any case: QUERL is
// too short, and a leading blank spoils the match. For type 2 the article is cut at its first
// carriage return and trimmed, so blank, AB12, blank, return, x becomes AB12, and a text that
// begins with a return becomes empty. Type 1 keeps the article whole, return included.
TEST_F(RegistraTest, CompanyRulesForDeliveryDateAndArticle) {
    struct Case {
        AziendaInLavoro azienda;
        std::string articolo;
        std::string dataConsegna;
        std::string storedArticolo;
    } cases[] = {
        {{"Querlo Tessuti", 1}, "AB12\rx", "20240601", "AB12\rx"},
        {{"QUERL", 2}, "AB12\rx", "", "AB12"},
        {{" QUERLO", 2}, " AB12 \rx\ry", "", "AB12"},
        {{"BIANCHI", 2}, "\rx", "", ""},
        {{"BIANCHI", 3}, "AB12", "", "AB12"},
    };
    int32_t numero = 1;
    for (const auto& c : cases) {
        Ordine o = ordine(numero, 1);
        o.RigheOrdine()->Item(1)->articolo = c.articolo;
        registra(o, c.azienda);
        auto h =
            db->openQuery("SELECT DataConsegna FROM TestateOrdiniFiera WHERE Numero = ?", {Value(numero)});
        EXPECT_EQ(h.field(0).toText(), c.dataConsegna) << c.azienda.RagioneSociale;
        EXPECT_EQ(articoli(numero), std::vector<std::string>{c.storedArticolo}) << c.azienda.RagioneSociale;
        // Each case has its own number, as a number already taken would be replaced and the
        // queries would then read the wrong order.
        ++numero;
    }
}

TEST_F(RegistraTest, TakenNumberIsReplacedUntilAFreeOneIsMet) {
    Ordine primo = ordine(5, 2);
    registra(primo);
    Ordine altro = ordine(6, 1);
    registra(altro);

    // The same order twice as new: the default source gives the next free number.
    Ordine doppio = ordine(5, 4);
    registra(doppio);
    // 5 and 6 are taken, so the next free number is 7, and it is written back into the caller's
    // order.
    EXPECT_EQ(doppio.Numero, 7);
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(righe(5), 2);  // the order that held the number is untouched
    EXPECT_EQ(righe(7), 4);

    // A source that first offers another taken number is asked again.
    nuoviNumeri = {"6", " 40 "};
    Ordine terzo = ordine(5, 1);
    registra(terzo);
    EXPECT_EQ(terzo.Numero, 40);
    // One call for the order before and two for this one.
    EXPECT_EQ(chiamate, 3);
    EXPECT_EQ(testate(), 4);
    EXPECT_EQ(righe(40), 1);
}

TEST_F(RegistraTest, SecondRegistrationReplacesHeaderAndLines) {
    Ordine o = ordine(9, 5);
    registra(o);
    ASSERT_EQ(righe(9), 5);

    // None of these is exactly ADD, so each means replace, even add in small letters. Were it read
    // as a new order, number 9 would be taken and the order would get another.
    for (const char* funzione : {"", "add", "EDIT"}) {
        Ordine dopo = ordine(9, 3, funzione);
        dopo.CodiceCliente = std::string("C-") + funzione;
        registra(dopo);
        EXPECT_EQ(dopo.Numero, 9);
        EXPECT_EQ(testate(), 1) << funzione;
        EXPECT_EQ(articoli(9), (std::vector<std::string>{"ART1", "ART2", "ART3"})) << funzione;
        auto h = db->openQuery("SELECT CodiceCliente FROM TestateOrdiniFiera");
        EXPECT_EQ(h.field(0).toText(), dopo.CodiceCliente);
    }
    EXPECT_EQ(chiamate, 0);

    Ordine mancante = ordine(10, 2, "MOD");  // not stored yet: added
    registra(mancante);
    EXPECT_EQ(testate(), 2);
    EXPECT_EQ(righe(10), 2);
}

// Every failure leaves both tables as they were, on a first registration
// and on one that would replace a stored order's lines.
TEST_F(RegistraTest, FailureLeavesBothTablesUnchanged) {
    // Four lines are stored while the failing orders have three, so a replacement that got through
    // would change the count of lines from 4 to 3, and an added order would make it 7.
    Ordine stored = ordine(3, 4);
    registra(stored);

    struct Case {
        const char* what;
        int error;
        std::function<void(Ordine&)> guasta;
    } cases[] = {
        {"no lines", errnum::InvalidProcedureCall,
         [](Ordine& o) { o.RigheOrdine(std::make_shared<RigheOrdine>()); }},
        {"price not a number", errnum::TypeMismatch,
         [](Ordine& o) { o.RigheOrdine()->Item(3)->prezzo = "12,5 EUR"; }},
        {"empty price", errnum::TypeMismatch, [](Ordine& o) { o.RigheOrdine()->Item(1)->prezzo = ""; }},
        // A point typed for the decimal comma is no thousands grouping: not 1250.
        {"price with a point for the comma", errnum::TypeMismatch,
         [](Ordine& o) { o.RigheOrdine()->Item(2)->prezzo = "12.50"; }},
        {"price with a short group", errnum::TypeMismatch,
         [](Ordine& o) { o.RigheOrdine()->Item(2)->prezzo = "1.23,5"; }},
        {"event not a number", errnum::TypeMismatch, [](Ordine& o) { o.CodiceManifestazione = "XII"; }},
        // Beyond a double (it would be stored as an infinity) and beyond the
        // currency range (stored as 1e20).
        {"price beyond a double", errnum::Overflow,
         [](Ordine& o) { o.RigheOrdine()->Item(3)->prezzo = "1e400"; }},
        {"price beyond the currency range", errnum::Overflow,
         [](Ordine& o) { o.RigheOrdine()->Item(2)->prezzo = "99999999999999999999"; }},
        {"negative price beyond the currency range", errnum::Overflow,
         [](Ordine& o) { o.RigheOrdine()->Item(1)->prezzo = "-922.337.203.685.478"; }},
        {"quantity not finite", errnum::Overflow,
         [](Ordine& o) { o.RigheOrdine()->Item(2)->Qta = std::numeric_limits<double>::infinity(); }},
        {"last line refused by its column", errnum::TextTooLong,
         [](Ordine& o) { o.RigheOrdine()->Item(3)->L_Um = "TOO LONG"; }},
        {"header refused by its column", errnum::TextTooLong, [](Ordine& o) { o.Data = "2024-03-05"; }},
        {"missing database", errnum::CannotFindFile,
         [](Ordine& o) { o.DbName = "C:\\VORSEP\\KALDU2000\\Azienda02\\vorsep.mdb"; }},
    };
    for (const auto& c : cases) {
        // ADD meets number 3 taken and would need a new number; EDIT would delete the stored lines
        // before writing its own. A failure has to undo either path.
        for (const char* funzione : {"ADD", "EDIT"}) {
            Ordine o = ordine(3, 3, funzione);
            // Marks the failing order, so a header that was replaced can be told from the stored
            // one even though the count of headers stays 1.
            o.CodiceCliente = "CHANGED";
            c.guasta(o);
            expectError(c.error, [&] { registra(o); });
            // The caller's order must keep its number after a failure, even where a new one had
            // been asked for, so that it can be registered again as it was.
            EXPECT_EQ(o.Numero, 3) << c.what;
            EXPECT_EQ(testate(), 1) << c.what << " " << funzione;
            EXPECT_EQ(count("SELECT COUNT(*) FROM TestateOrdiniFiera WHERE CodiceCliente = 'CHANGED'"), 0)
                << c.what;
            EXPECT_EQ(count("SELECT COUNT(*) FROM RigheOrdiniFiera"), 4) << c.what << " " << funzione;
        }
    }
}

// The prices at the ends of the currency range, as the refusal states
// them, are stored (as the nearest doubles within it); one beyond either
// end is refused before the database is opened at all.
TEST_F(RegistraTest, PricesAreKeptToTheCurrencyRange) {
    Ordine o = ordine(3, 2);
    // Doubles of this size lie 0.125 apart. The nearest to ,5807 is .625, which is beyond the
    // range, so the one below it, .5, is stored. The negative end does the same.
    o.RigheOrdine()->Item(1)->prezzo = "922.337.203.685.477,5807";
    o.RigheOrdine()->Item(2)->prezzo = "-922337203685477,5808";
    registra(o);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RigheOrdiniFiera WHERE Prezzo = 922337203685477.5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RigheOrdiniFiera WHERE Prezzo = -922337203685477.5"), 1);

    // As doubles, ,5807 and ,5808 are both .625, so comparing after the conversion could not tell
    // the last allowed price from the first refused one. The limit has to be checked on the
    // decimal digits.
    for (const char* prezzo : {"922337203685477,5808", "-922337203685477,5809", "1e400"}) {
        SCOPED_TRACE(prezzo);
        Ordine oltre = ordine(4, 1);
        oltre.RigheOrdine()->Item(1)->prezzo = prezzo;
        // Had the database been opened first, the error would be CannotFindFile and not Overflow.
        oltre.DbName = "C:\\VORSEP\\KALDU2000\\Azienda02\\vorsep.mdb";  // no such database
        // The error is caught by hand because its text is checked as well as its number: the
        // message must state both ends of the range.
        try {
            registra(oltre);
            ADD_FAILURE() << "stored";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errnum::Overflow);
            EXPECT_NE(std::string(e.what()).find("(-922.337.203.685.477,5808 to 922.337.203.685.477,5807)"),
                      std::string::npos)
                << e.what();
        }
    }
}

// A synchronisation holding the database longer than SQLite's busy
// time-out: the registration waits for it, with the wait shown, and stores.
TEST_F(RegistraTest, AnOrderWaitsForADatabaseLockedLongerThanTheBusyTimeOut) {
    kaldu::test::RecordingWaitNotice notice;
    platform::ScopedWaitNotice scopedNotice(notice);
    Ordine o = ordine(5, 2);
    {
        kaldu::test::DatabaseBloccato sincronizzazione(platform::resolvePath(kDb),
                                                       std::chrono::milliseconds(6500));
        // Without a lock the registration would go straight through and the test would prove
        // nothing, so it stops here if the lock could not be taken.
        ASSERT_FALSE(sincronizzazione.failed());
        registra(o);
    }
    EXPECT_FALSE(notice.texts.empty());
    // The whole delay counts as one wait: it was announced, and it ended once.
    EXPECT_EQ(notice.ended.size(), 1u);
    EXPECT_EQ(righe(5), 2);
}

TEST_F(RegistraTest, RenumberingIsBoundedAndChecked) {
    Ordine stored = ordine(3, 1);
    registra(stored);

    // Five answers more than the limit, because an empty queue would fall back to the real source,
    // which would give the free number 4 and let the order be stored.
    nuoviNumeri.assign(kMaxNuoviNumeri + 5, "3");  // a source that never gives a free number
    Ordine o = ordine(3, 2);
    expectError(errnum::DuplicateKey, [&] { registra(o); });
    // The registration gives up after exactly this many answers, so a source that repeats itself
    // cannot hold it for ever.
    EXPECT_EQ(chiamate, kMaxNuoviNumeri);
    EXPECT_EQ(o.Numero, 3);
    EXPECT_EQ(testate(), 1);

    // Each answer is refused at once, without asking again: letters, nothing at all, a decimal,
    // and a number too large for the 32 bits of Numero.
    for (const char* sbagliato : {"abc", "", "4,5", "99999999999"}) {
        nuoviNumeri = {sbagliato};
        Ordine p = ordine(3, 2);
        expectError(errnum::TypeMismatch, [&] { registra(p); });
        EXPECT_EQ(testate(), 1) << sbagliato;
    }
}

TEST_F(RegistraTest, NextFreeNumberIsPerEventAndSeries) {
    Ordine a = ordine(4, 1);
    registra(a);
    Ordine b = ordine(8, 1);
    b.serie = "b";
    registra(b);
    // The search looks at the event and the series, so an order with no number and no lines is
    // enough to ask with.
    Ordine q = ordine(0, 0);
    EXPECT_EQ(ProssimoNumeroOrdine(q), "5");
    q.serie = "B";  // series compare without regard to case
    // The order was stored under a small b with number 8 and the question is put with a capital B:
    // 8 + 1 gives 9. The highest number of series A plays no part.
    EXPECT_EQ(ProssimoNumeroOrdine(q), "9");
    q.serie = "C";
    EXPECT_EQ(ProssimoNumeroOrdine(q), "1");
    q.CodiceManifestazione = "13";
    q.serie = "A";
    // Series A has number 4, but at event 12; event 13 begins again from 1.
    EXPECT_EQ(ProssimoNumeroOrdine(q), "1");
}

// Registra itself: the company in work from the application's list, new
// numbers from the shell, and the failure shown in a plain box and returned.
class RegistraApplicazioneTest : public test::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        core::G().ModalitaSilenziosa = true;
        // Name and type are chosen so that both company rules apply: the delivery date is kept for
        // the name and the article is cut for type 2.
        sql("INSERT INTO Aziende (Azienda, RagioneSociale, \"Tipologia Azienda\") VALUES ('01', 'Querlo "
            "Spa', 2)");
        root_.makeFolder("C:\\VORSEP\\KALDU2000\\Azienda01");
        storage::CreateFromSchema("vorsep", platform::resolvePath(kDb));
        // Registra is given no company, so it looks up the one with this code in the table. The
        // failure test changes the code to one that has no row.
        core::G().AziendaSelezionata = "01";
    }

    // Each call gives the same number 5 as a new order, so the second one registered in a test
    // always needs a new number.
    static Ordine nuovo() {
        Ordine o;
        o.FUNZIONE_ODL = "ADD";
        o.DbName = kDb;
        o.CodiceManifestazione = "3";
        o.serie = "B";
        o.Numero = 5;
        o.DataConsegna = "20240901";
        RigaOrdine r;
        r.articolo = "AB12\rnota";
        r.prezzo = "10";
        o.RigheOrdine()->Add(r);
        return o;
    }

    // The shell and the box come before the scoped objects that install them. Members are
    // destroyed in reverse order, so each is taken out of use before it goes away.
    core::ShellDiProva shell;
    core::ScopedShell scopedShell{shell};
    platform::ScriptedMessageBox box;
    platform::ScopedMessageBoxService scopedBox{box};
};

TEST_F(RegistraApplicazioneTest, UsesTheCompanyInWorkAndTheShellsNumbers) {
    Ordine o = nuovo();
    EXPECT_FALSE(o.Registra());
    shell.numeriOrdine = {"77"};
    Ordine doppio = nuovo();
    EXPECT_FALSE(doppio.Registra());
    // The next free number would be 6; 77 shows that the number came from the shell.
    EXPECT_EQ(doppio.Numero, 77);
    EXPECT_EQ(shell.chiamate("NuovoNumeroOrdine").size(), 1u);
    EXPECT_TRUE(box.calls().empty());

    auto db = Database::open(platform::resolvePath(kDb));
    // The join needs event, series and number to agree, so a line stored under another number than
    // its header would be missing from the result.
    auto rs = db->openQuery("SELECT t.Numero, t.DataConsegna, r.Articolo FROM TestateOrdiniFiera t JOIN "
                            "RigheOrdiniFiera r USING (Manifestazione, Serie, Numero) ORDER BY t.Numero");
    for (int32_t numero : {5, 77}) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(0).toInt(), numero);
        EXPECT_EQ(rs.field(1).toText(), "20240901");  // a QUERLO company
        EXPECT_EQ(rs.field(2).toText(), "AB12");      // of type 2
        rs.moveNext();
    }
}

TEST_F(RegistraApplicazioneTest, FailureIsShownAndReturned) {
    core::G().AziendaSelezionata = "09";
    Ordine o = nuovo();
    // No company has code 09. Registra does not raise: it returns the error and shows the same
    // text in a box.
    const auto errore = o.Registra();
    ASSERT_TRUE(errore);
    EXPECT_EQ(errore->number(), errnum::InvalidProcedureCall);
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].text, errore->what());
    EXPECT_EQ(box.calls()[0].style, platform::MB_OK);

    core::G().AziendaSelezionata = "01";
    shell.numeriOrdine.clear();  // the double refuses: no number to give
    Ordine primo = nuovo();
    ASSERT_FALSE(primo.Registra());
    Ordine doppio = nuovo();
    // Number 5 is taken by the first order, and the failure to get another one comes back as an
    // error like the rest.
    ASSERT_TRUE(doppio.Registra());
    // The refused order keeps its number, and only the line of the first order is stored.
    EXPECT_EQ(doppio.Numero, 5);
    EXPECT_EQ(box.calls().size(), 2u);
    auto db = Database::open(platform::resolvePath(kDb));
    EXPECT_EQ(db->openQuery("SELECT COUNT(*) FROM RigheOrdiniFiera").field(0).toInt(), 1);
}

}  // namespace
}  // namespace kaldu::model
