// The load run against the fake host: the texts sent, the pacing, the
// WHD010 check, what an unreachable or misbehaving host leaves behind, the
// database made from the template file, the full reload's replacement (and
// when it is not made), one load at a time per data root, and the refusal
// of bad settings.
#include "platform/SocketLink.h"
#include "storage/FileLock.h"
#include "tests/support/FakeHost.h"
#include "tests/support/RecordingReplacementSteps.h"
#include "tests/support/ScriptedSocketLink.h"
#include "tests/warehouse/DwhFixture.h"
#include "warehouse/AvvioDwh.h"
#include "warehouse/CaricamentoDwh.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kaldu::warehouse::test {
namespace {

using kaldu::test::FakeHost;
using Texts = std::vector<std::string>;

// Runs whole loads through AvvioDwh against a fake host and checks the texts the host received,
// the rows left in the database and the lines in dwh.log and cobol.log. Tests with a single run
// use esegui() on the shared avvio_; those with a table of cases build a new host and a new
// AvvioDwh for each case and fill it with prepara(). A run opens the database itself and may
// replace its file, so db_ is closed before the run and opened again before rows are read. Scripts
// and faults are set before the run starts.
class CollegamentoDwhTest : public DwhTest {
protected:
    // Stagione and ClienteDa are shorter than their fields on purpose, so that the padding shows
    // in the texts sent: "7" goes out as "7   " and "123" as "0000123". The time-outs keep a
    // hanging run short.
    CollegamentoDwhTest() : scopedLink_(link_) {
        storage::EnsureTemplate("vorsep");
        link_.connectTimeoutMs = 2000;
        link_.receiveTimeoutMs = 2000;
        host_.lifetimeMs = 20'000;
        p_.LocazioneDB = "c:\\vorsep\\dwh";
        p_.CodiceDitta = "001";
        p_.IndirizzoIP = "127.0.0.1";
        p_.Stagione = "7";
        p_.ClienteDa = "123";
        p_.ClienteA = "9999999";
        p_.FattureDa = "000001";
        p_.EsercizioBil = "026";
    }

    // A run on the fixture's database against the host on `porta`.
    void prepara(AvvioDwh& avvio, int porta, bool azzera = false, bool soloListini = false) {
        // Only fills in the settings and starts nothing, so a test can still change single values
        // before it calls esegui() on the run.
        avvio.caricamento.porta = porta;
        avvio.caricamento.parametri = p_;
        avvio.caricamento.dwh.AzzeraDataWareHouse = azzera;
        avvio.caricamento.dwh.SoloListini = soloListini;
        avvio.caricamento.dwh.PercorsoDbDwh = kDbDwh;
    }

    // Runs the load as the wait window does against the fixture's host.
    AvvioDwh& esegui(bool azzera = false, bool soloListini = false) {
        // The connection must be gone before the run: a full reload puts a new file in place of
        // this one, and a database held open elsewhere makes it give that up. The reopening below
        // then sees whichever file is in place.
        db_->close();
        db_.reset();
        // A port other than zero means the test has already started the host, which is then kept;
        // otherwise it is started here.
        prepara(avvio_, host_.port() ? host_.port() : host_.start(), azzera, soloListini);
        avvio_.esegui();
        db_ = storage::Database::open(dbPath());
        return avvio_;
    }

    // The texts after the command of `program` up to the next command.
    Texts dopo(const std::string& program) {
        // Walks the received texts and collects from the command of `program` to the next command,
        // check or file transfer. For "comando ... WHD010", "@ec", "@ok", "cd ..." it returns
        // "@ec", "@ok". The result is empty when the program was never asked for.
        const Texts r = host_.received();
        Texts out;
        bool dentro = false;
        for (const auto& t : r) {
            if (t.starts_with("comando ") || t.starts_with("cd ") || t.starts_with("@sendfile")) {
                if (dentro)
                    break;
                dentro = t.starts_with("comando cobrun /usr/menu/" + program);
                continue;
            }
            if (dentro)
                out.push_back(t);
        }
        return out;
    }

    std::string pagamento(const std::string& codice) {
        return riga("a050", 'A', {{"pagamento", codice}, {"descrizione", "Desc " + codice}});
    }

    // Rows the tests put in before a run, in tables a run may empty.
    void riempi() {
        // One row for each way a run treats old data: pagamenti is keyed and keeps its rows in an
        // ordinary load, esposizione is emptied at the first reply, and the 'L' row of errori goes
        // with it. 'OLD' is stored without padding, while loaded codes are four wide, so "OLD" and
        // "NEW " also tell where a row came from.
        db_->execute("INSERT INTO pagamenti (pagamento, descrizione) VALUES ('OLD', 'vecchio')");
        db_->execute("INSERT INTO esposizione (cliente, importo, progressivo) VALUES ('C1', 5, '1')");
        db_->execute("INSERT INTO errori (tipo, errore, note) VALUES ('L', 'ERRORE WHD010', 'x')");
    }

    // link_ has to be declared before scopedLink_, which is constructed from it and must be
    // destroyed first.
    platform::PosixSocketLink link_;
    platform::ScopedSocketLink scopedLink_;
    FakeHost host_;
    ParametriDwh p_;
    AvvioDwh avvio_;
};

TEST_F(CollegamentoDwhTest, ExactTextsSentWithAndWithoutPriceListsOnly) {
    // The text stops before its last argument, which depends on the mode: N for an ordinary load,
    // S for a full reload, and L for price lists only, whatever the full-reload flag says.
    const std::string whd010 = "comando cobrun /usr/menu/WHD010 001,7   ,000001,0000123,9999999,";
    const std::string check = "cd /usr/vorsep/dwh/ascii; ls -1 whd010";
    // The number that follows is the size of cobol.log in bytes. Each program leaves one "@ec" and
    // a line end, five bytes, so five programs give 25 and WHD010 alone gives 5. The "@ec" that
    // ends the whd010 check is not logged, or the sizes would be 30 and 10.
    const std::string sendfile = "@sendfile /usr/vorsep/dwh/ascii/cobol.log ";
    struct Caso {
        bool azzera, soloListini;
        Texts atteso;
    } casi[] = {
        {false,
         false,
         {whd010 + "N", "@ec", check, "@ec", "comando cobrun /usr/menu/WHD020 001,N", "@ec",
          "comando cobrun /usr/menu/WHD021 001,N", "@ec", "comando cobrun /usr/menu/WHD022 001,026,N", "@ec",
          "comando cobrun /usr/menu/WHDDIF 001,000001,N", "@ec", sendfile + "25"}},
        {true,
         false,
         {whd010 + "S", "@ec", check, "@ec", "comando cobrun /usr/menu/WHD020 001,S", "@ec",
          "comando cobrun /usr/menu/WHD021 001,S", "@ec", "comando cobrun /usr/menu/WHD022 001,026,S", "@ec",
          "comando cobrun /usr/menu/WHDDIF 001,000001,S", "@ec", sendfile + "25"}},
        {true, true, {whd010 + "L", "@ec", check, "@ec", sendfile + "5"}},
        {false, true, {whd010 + "L", "@ec", check, "@ec", sendfile + "5"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::to_string(c.azzera) + std::to_string(c.soloListini));
        FakeHost host;
        const int porta = host.start();
        db_->close();
        AvvioDwh avvio;
        prepara(avvio, porta, c.azzera, c.soloListini);
        avvio.esegui();
        host.stop();
        EXPECT_EQ(host.received(), c.atteso);
        EXPECT_TRUE(avvio.caricamento.whd010Eseguito());
        EXPECT_FALSE(avvio.caricamento.collegamentoFallito());
        EXPECT_NE(dwhLog().find("INVIO COBOL.LOG     : 0\r\n"), std::string::npos);
        // cobol.log reached the host: one "@ec" line per program.
        EXPECT_EQ(host.files().at("/usr/vorsep/dwh/ascii/cobol.log"),
                  c.soloListini ? "@ec\r\n" : "@ec\r\n@ec\r\n@ec\r\n@ec\r\n@ec\r\n");
    }
}

// The customer range goes at its full width: a code that reads as a number
// as seven digits, any other as it is, blanks included.
TEST_F(CollegamentoDwhTest, CustomerRangeIsSentAtItsFullWidth) {
    // A blank inside a code makes it text: " 1 2" stays as it is and is filled with blanks on the
    // right, while "  45" has only leading blanks and becomes 0000045. The dot in "1.234" is read
    // as a thousands mark, giving 0001234.
    struct Caso {
        const char *da, *a, *atteso;
    } casi[] = {
        {"123", "9999999", "0000123,9999999"},
        {"", "", "       ,       "},
        {" 1 2", "  45", " 1 2   ,0000045"},
        {"C12", "1.234", "C12    ,0001234"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.atteso);
        p_.ClienteDa = c.da;
        p_.ClienteA = c.a;
        FakeHost host;
        const int porta = host.start();
        db_->close();
        AvvioDwh avvio;
        prepara(avvio, porta, false, true);
        avvio.esegui();
        host.stop();
        // front() below needs at least one text, so a run that sent nothing must stop the test
        // here.
        ASSERT_FALSE(host.received().empty());
        EXPECT_EQ(host.received().front(),
                  std::string("comando cobrun /usr/menu/WHD010 001,7   ,000001,") + c.atteso + ",L");
    }
}

TEST_F(CollegamentoDwhTest, PacingEndsOnTrimmedLowerCaseEcOnly) {
    // Five replies, of which only the last ends the program. "@EC" in capitals, the empty reply
    // and the 3001-character one are each answered with "@ok" like a data line, which makes four
    // "@ok" in all.
    host_.script["WHD010"] = {pagamento("R01"), "@EC", "", "x" + std::string(3000, 'y'), "  @ec  "};
    host_.faults.crlf = true;
    esegui();
    EXPECT_EQ(dopo("WHD010"), (Texts{"@ec", "@ok", "@ok", "@ok", "@ok"}));
    EXPECT_EQ(dopo("WHD020"), (Texts{"@ec"}));  // no output: no "@ok"
    EXPECT_EQ(conta("pagamenti"), 1);
    // "@EC", the empty reply, the over-long reply cut to 1024, the end.
    EXPECT_EQ(cobolLog(),
              "@EC\r\n\r\nx" + std::string(1023, 'y') + "\r\n@ec\r\n@ec\r\n@ec\r\n@ec\r\n@ec\r\n");
    EXPECT_FALSE(avvio_.caricamento.dwh.ErroreWHD010);
}

TEST_F(CollegamentoDwhTest, FailedWhd010IsRecordedAndCobolLogEndsDwhLog) {
    struct Caso {
        // What the host answers to "ls -1 whd010". The file's presence means that WHD010 failed.
        // The name is compared without outer blanks and in either case, but as a whole line, so
        // "whd010.old" or an error message that mentions it does not count.
        Texts listing;
        bool errore;
    } casi[] = {
        {{" WHD010 "}, true},
        {{"whd010"}, true},
        {{"whd010.old", "ls: whd010 not found"}, false},
        {{}, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.listing.empty() ? "" : c.listing[0]);
        FakeHost host;
        host.listing = c.listing;
        host.script["WHD010"] = {"zzzz strange line"};
        const int porta = host.start();
        db_->close();
        AvvioDwh avvio;
        prepara(avvio, porta, false, true);
        avvio.esegui();
        db_ = storage::Database::open(dbPath());
        EXPECT_EQ(avvio.caricamento.dwh.ErroreWHD010, c.errore);
        EXPECT_EQ(conta("errori", "tipo = 'L' AND errore = 'ERRORE WHD010' AND note = 'ERRORE WHD010'"),
                  c.errore ? 1 : 0);
        // After a failure the content of cobol.log is copied to the end of dwh.log, right behind
        // the benchmark line and followed by an empty line. Without a failure that tail must be
        // absent, which is why the comparison is checked against c.errore.
        const std::string log = dwhLog();
        const std::string coda = "zzzz strange line\r\n@ec\r\n\r\n";
        EXPECT_EQ(log.size() >= coda.size() && log.compare(log.size() - coda.size(), coda.size(), coda) == 0,
                  c.errore)
            << log;
        if (c.errore) {
            EXPECT_NE(log.find("BENCHMARK TIME      :  0\r\nzzzz"), std::string::npos) << log;
        }
        // A price-lists-only run does not empty the 'L' rows itself, so a row left here would
        // spoil the count of the next case.
        db_->execute("DELETE FROM errori");
    }
}

TEST_F(CollegamentoDwhTest, UnreachableHostLeavesTablesAndFileAsTheyWere) {
    riempi();
    db_->close();
    // The bytes are taken once, with the database closed, and both rounds are compared with them.
    // This also catches a change that leaves the rows alike.
    const std::string prima = root_.read(kDbDwh);
    for (bool azzera : {false, true}) {
        SCOPED_TRACE(azzera);
        FakeHost host;
        host.faults.refuse = true;
        const int porta = host.start();
        AvvioDwh avvio;
        prepara(avvio, porta, azzera);
        avvio.esegui();
        EXPECT_EQ(root_.read(kDbDwh), prima);
        EXPECT_FALSE(avvio.caricamento.hostHaRisposto());
        const std::string log = dwhLog();
        EXPECT_NE(log.find("ERRORE SOCKETCONNECT: -1\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("ERRORE SOCKETSENDSTRING: -6\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("HOST NON RAGGIUNTO  : "), std::string::npos) << log;
        EXPECT_EQ(log.find("Inizio Esecuzione Query"), std::string::npos) << log;
        // Only a full reload has a replacement to give up, so the ordinary load must not write
        // this line.
        EXPECT_EQ(log.find("DATABASE INVARIATO") != std::string::npos, azzera) << log;
    }
    // No temporary database left beside it (lock files stay, as always).
    std::size_t file = 0;
    for (const auto& e : std::filesystem::directory_iterator(dbPath().parent_path()))
        if (e.path().extension() != ".lck")
            ++file;
    EXPECT_EQ(file, 1u);
    db_ = storage::Database::open(dbPath());
    EXPECT_EQ(conta("pagamenti"), 1);
    EXPECT_EQ(conta("esposizione"), 1);
    EXPECT_EQ(conta("errori"), 1);
}

TEST_F(CollegamentoDwhTest, FullReloadReplacesTheDatabaseOnlyWhenWhd010Ran) {
    riempi();
    host_.script["WHD010"] = {pagamento("NEW")};
    // The rows of riempi() disappear with the old file: the new database holds only what the host
    // sent, and its errori table starts empty.
    esegui(true);
    EXPECT_EQ(colonna("SELECT pagamento FROM pagamenti"), (Texts{"NEW "}));
    EXPECT_EQ(conta("esposizione"), 0);
    EXPECT_EQ(conta("errori"), 0);
    Texts file;
    for (const auto& e : std::filesystem::directory_iterator(dbPath().parent_path()))
        if (e.path().extension() != ".lck")  // the open connection's lock file
            file.push_back(e.path().filename().string());
    EXPECT_EQ(file, (Texts{"vorsep.mdb"}));
}

// Starts a full reload in a child process, kills it after ever longer delays and looks at the
// database each time. It must hold either the old rows or the complete new load, never a part of
// it.
TEST_F(CollegamentoDwhTest, KilledFullReloadLeavesTheOldDatabaseOrTheNewOneWhole) {
    riempi();
    db_->close();
    db_.reset();
    Texts output;
    for (int i = 0; i < 20000; ++i)
        output.push_back(riga("ainf", 'A', {{"cliente", "K" + std::to_string(i)}, {"progressivo", "1"}}));
    // Sent last, so that a database holding "NEW " must also hold the 20000 lines that came before
    // it.
    output.push_back(pagamento("NEW"));
    int vecchi = 0, nuovi = 0;
    for (int ritardo : {2, 10, 30, 60, 100, 150, 250, 400, 700, 1500}) {
        SCOPED_TRACE(ritardo);
        FakeHost host;
        host.script["WHD010"] = output;
        const int porta = host.start();
        const pid_t figlio = ::fork();
        ASSERT_GE(figlio, 0);
        // The child leaves through _exit, so it neither goes on with the test nor runs the
        // destructors of objects copied from the parent.
        if (figlio == 0) {
            AvvioDwh avvio;
            prepara(avvio, porta, true);
            avvio.esegui();
            ::_exit(0);
        }
        // If the child has finished by then, the signal does no harm: its process id stays taken
        // until waitpid collects it. Waiting also makes sure that the child's hold on the files
        // has ended before the database is opened.
        std::this_thread::sleep_for(std::chrono::milliseconds(ritardo));
        ::kill(figlio, SIGKILL);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        host.stop();

        auto db = storage::Database::open(dbPath());
        EXPECT_EQ(db->openQuery("PRAGMA integrity_check").field(0).toText(), "ok");
        const auto righe = db->openQuery("SELECT count(*) FROM esposizione").field(0).toInt();
        const auto pagamenti =
            db->openQuery("SELECT group_concat(pagamento) FROM pagamenti").field(0).toText();
        // group_concat joins all the codes, so a database with both the old and the new row gives
        // neither "OLD" nor "NEW " and fails in the other branch.
        if (pagamenti == "OLD") {
            EXPECT_EQ(righe, 1);
            ++vecchi;
        } else {
            EXPECT_EQ(pagamenti, "NEW ");
            EXPECT_EQ(righe, 20000);
            ++nuovi;
        }
        db->close();
        if (pagamenti != "OLD")
            break;  // the new database is in place: the old one is gone for the next rounds
    }
    // At least one kill has to come before the replacement, or the test would have proved nothing.
    // The number of new databases is not checked, because it depends on the speed of the machine.
    EXPECT_GT(vecchi, 0);
    // What killed runs left beside the database goes at the next full reload.
    FakeHost host;
    host.script["WHD010"] = {pagamento("NEW")};
    host.start();
    AvvioDwh avvio;
    prepara(avvio, host.port(), true);
    avvio.esegui();
    Texts file;
    for (const auto& e : std::filesystem::directory_iterator(dbPath().parent_path()))
        if (e.path().extension() != ".lck")
            file.push_back(e.path().filename().string());
    EXPECT_EQ(file, (Texts{"vorsep.mdb"}));
    (void)nuovi;
}

TEST_F(CollegamentoDwhTest, ProgressShowsTheLinesReceivedPerTableAndEndsEachProgram) {
    // Writes both kinds of progress call into one list, so that their order can be checked as well
    // as their number.
    struct Registro : ProgressoDwh {
        Texts voci;
        void righe(std::string_view programma, std::string_view tabella, std::int64_t ricevute) override {
            voci.push_back(std::string(programma) + " " + std::string(tabella) + " " +
                           std::to_string(ricevute));
        }
        void fineProgramma() override { voci.push_back("fine"); }
    } registro;
    // The run gets a plain pointer to this local object, so registro has to live until esegui()
    // has returned.
    avvio_.caricamento.progresso = &registro;
    host_.script["WHD010"] = {pagamento("A01"), pagamento("A02")};
    esegui(false, true);
    ASSERT_GE(registro.voci.size(), 2u);
    // A table's first line is shown at once; the rest a few times a second.
    EXPECT_EQ(registro.voci.front(), "WHD010 pagamenti 1");
    const Texts ricevuti = host_.received();
    // One end is expected for each program started. The whd010 check begins with "cd" and is not a
    // program, so it must not report an end.
    EXPECT_EQ(std::count(registro.voci.begin(), registro.voci.end(), "fine"),
              std::count_if(ricevuti.begin(), ricevuti.end(),
                            [](const std::string& t) { return t.starts_with("comando cobrun"); }));
}

TEST_F(CollegamentoDwhTest, AnsweringHostEmptiesAppendOnlyTablesAndLRowsOnce) {
    riempi();
    host_.script["WHD010"] = {pagamento("NEW")};
    esegui(false);
    // In an ordinary load the keyed table keeps the row the host did not send, and the new one is
    // added beside it. The emptied esposizione stays empty because the script sends no line for
    // it.
    EXPECT_EQ(colonna("SELECT pagamento FROM pagamenti ORDER BY 1"), (Texts{"NEW ", "OLD"}));
    EXPECT_EQ(conta("esposizione"), 0);
    EXPECT_EQ(conta("errori", "tipo = 'L'"), 0);
}

TEST_F(CollegamentoDwhTest, MisbehavingHostEndsTheRunWithinItsBounds) {
    // Shortened because the stalled case ends only when this time-out runs out, and the whole run
    // must stay below the five seconds checked further down.
    link_.receiveTimeoutMs = 300;
    // Each fault has its own code in the log: -4 for a host that stalls, -3 for a link that is
    // closed, -8 for a reply that never ends. In each case the interruption is the very next log
    // line, so one such error is enough to give the link up.
    struct Caso {
        const char* nome;
        FakeHost::Faults guasto;
        const char* riga;  // in dwh.log
    } casi[] = {
        {"stall", {.stallAfter = 3}, "ERRORE SOCKETGETSTRING: -4\r\nPROGRAMMA INTERROTTO: WHD010\r\n"},
        {"close", {.closeAfter = 3}, "ERRORE SOCKETGETSTRING: -3\r\nPROGRAMMA INTERROTTO: WHD010\r\n"},
        {"endless", {.endlessAfter = 3}, "ERRORE SOCKETGETSTRING: -8\r\nPROGRAMMA INTERROTTO: WHD010\r\n"},
        {"close at the command",
         {.closeAfter = 0},
         "ERRORE SOCKETGETSTRING: -3\r\nPROGRAMMA INTERROTTO: WHD010\r\n"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        FakeHost host;
        host.faults = c.guasto;
        host.script["WHD010"] = {pagamento("A01"), pagamento("A02"), pagamento("A03"), pagamento("A04")};
        const int porta = host.start();
        db_->close();
        AvvioDwh avvio;
        prepara(avvio, porta);
        const auto inizio = std::chrono::steady_clock::now();
        avvio.esegui();
        const auto durata = std::chrono::steady_clock::now() - inizio;
        host.stop();
        EXPECT_LT(durata, std::chrono::seconds(5));
        const std::string log = dwhLog();
        EXPECT_NE(log.find(c.riga), std::string::npos) << log;
        // Later programs fail at once on the given-up link.
        EXPECT_NE(log.find("ERRORE SOCKETSENDSTRING: -7\r\n"), std::string::npos) << log;
        EXPECT_FALSE(avvio.caricamento.whd010Eseguito());
        EXPECT_TRUE(avvio.caricamento.collegamentoFallito());
        EXPECT_NE(log.find("BENCHMARK TIME"), std::string::npos);
        db_ = storage::Database::open(dbPath());
    }
}

TEST_F(CollegamentoDwhTest, ALinkThatKeepsFailingEndsTheProgramAfterAFewTries) {
    kaldu::test::ScriptedSocketLink muto;
    // "OK" answers the command and the payment line answers "@ec"; after that the script is empty
    // and each receive fails with -99.
    muto.replies = {"OK", pagamento("R01")};
    platform::ScopedSocketLink scoped(muto);
    db_->close();
    AvvioDwh avvio;
    prepara(avvio, 7400, false, true);
    avvio.caricamento.fallimentiMassimi = 3;
    avvio.esegui();
    ASSERT_GE(muto.sent.size(), 5u);
    // The three "@ok" are the three tries that fallimentiMassimi allows. Since the comparison
    // covers everything sent after the command, it also shows that neither the whd010 check nor
    // the file transfer followed.
    EXPECT_EQ(Texts(muto.sent.begin() + 1, muto.sent.end()), (Texts{"@ec", "@ok", "@ok", "@ok"}));
    const std::string log = dwhLog();
    const std::string errore = "ERRORE SOCKETGETSTRING: -99\r\n";
    EXPECT_NE(log.find(errore + errore + errore + "PROGRAMMA INTERROTTO: WHD010\r\n"), std::string::npos)
        << log;
    db_ = storage::Database::open(dbPath());
    EXPECT_EQ(conta("pagamenti"), 1);  // the line in hand was stored
}

TEST_F(CollegamentoDwhTest, BadSettingsRefuseTheRunBeforeAnythingIsSent) {
    // Each case spoils one setting through a member pointer and leaves the others as the fixture
    // made them, so the refusal can only come from that value. The KALDU2000 folder is refused as
    // warehouse folder in upper case too; it is the one where dwh.log and cobol.log are kept.
    struct Caso {
        std::string ParametriDwh::*campo;
        const char* valore;
    } casi[] = {
        {&ParametriDwh::CodiceDitta, "0;1"}, {&ParametriDwh::Stagione, "7,N"},
        {&ParametriDwh::ClienteDa, "1'2"},   {&ParametriDwh::ClienteA, "\"9\""},
        {&ParametriDwh::FattureDa, "1 & 2"}, {&ParametriDwh::EsercizioBil, "0\t1"},
        {&ParametriDwh::IndirizzoIP, "a b"}, {&ParametriDwh::LocazioneDB, "C:\\VORSEP\\KALDU2000"},
        {&ParametriDwh::LocazioneDB, "   "},
    };
    riempi();
    db_->close();
    const std::string prima = root_.read(kDbDwh);
    const int porta = host_.start();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.valore);
        AvvioDwh avvio;
        // Uses a full reload, the mode that would replace the file, and still expects it to be the
        // same byte for byte after all the cases.
        prepara(avvio, porta, true);
        avvio.caricamento.parametri.*c.campo = c.valore;
        avvio.esegui();
        EXPECT_TRUE(avvio.caricamento.rifiutato());
        EXPECT_NE(dwhLog().find("PARAMETRI ERRATI    : "), std::string::npos);
    }
    EXPECT_EQ(host_.connections(), 0);
    EXPECT_EQ(root_.read(kDbDwh), prima);
}

TEST_F(CollegamentoDwhTest, TwoCompaniesLoadsAtOnceTheSecondIsRefusedAndTheLogsStayTheFirstOnes) {
    // The folder has to exist, so that the second load is refused because of the first one and not
    // for a missing folder.
    root_.makeFolder("c:\\vorsep\\dwh2");
    db_->close();
    db_.reset();
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        // The first load's host runs in the child: a thread started before
        // the fork could hold a lock (the allocator's) that the child would
        // then wait on for ever.
        FakeHost primo;
        primo.script["WHD010"] = {pagamento("A01")};
        primo.faults.stallAfter = 2;  // the first load stays in WHD010 until its time-out
        AvvioDwh avvio;
        prepara(avvio, primo.start());
        avvio.esegui();
        primo.stop();
        ::_exit(0);
    }
    // Waits up to five seconds for the child's first log line, the sign that its load is under
    // way. The second load started before that could win the turn itself.
    for (int i = 0; i < 1000 && dwhLog().find("INIZIO ELABORAZIONE") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    AvvioDwh secondo;
    prepara(secondo, host_.start());
    secondo.caricamento.parametri.LocazioneDB = "c:\\vorsep\\dwh2";
    secondo.caricamento.dwh.PercorsoDbDwh = "c:\\vorsep\\dwh2\\vorsep.mdb";
    secondo.esegui();
    // Taken while the first load is still waiting in WHD010. The final log must begin with exactly
    // this text, which shows that the refused load neither cut nor rewrote it.
    const std::string durante = dwhLog();
    int stato = 0;
    ::waitpid(figlio, &stato, 0);

    EXPECT_TRUE(secondo.caricamento.rifiutato());
    EXPECT_EQ(secondo.caricamento.inCorsoAltrove().rfind("CARICAMENTO IN CORSO: ", 0), 0u)
        << secondo.caricamento.inCorsoAltrove();
    // Something must follow the fixed prefix, so that the message says more than the bare fact of
    // a load in progress.
    EXPECT_GT(secondo.caricamento.inCorsoAltrove().size(), std::string("CARICAMENTO IN CORSO: ").size());
    EXPECT_EQ(host_.connections(), 0);
    EXPECT_FALSE(std::filesystem::exists(platform::resolvePath("c:\\vorsep\\dwh2\\vorsep.mdb")));
    // The first load's log holds its own lines only, from start to end.
    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("INIZIO ELABORAZIONE : ", 0), 0u) << log;
    EXPECT_EQ(log.find("CARICAMENTO IN CORSO"), std::string::npos) << log;
    EXPECT_EQ(log.find("PARAMETRI"), std::string::npos) << log;
    EXPECT_NE(log.find("BENCHMARK TIME"), std::string::npos) << log;
    EXPECT_EQ(log.compare(0, durante.size(), durante), 0) << durante;

    // Once it is over, the second company loads.
    secondo.esegui();
    EXPECT_TRUE(secondo.caricamento.inCorsoAltrove().empty());
    EXPECT_TRUE(secondo.caricamento.whd010Eseguito());
    db_ = storage::Database::open(dbPath());
}

TEST_F(CollegamentoDwhTest, TheTemplateFileMakesAMissingDatabaseAndAFullReload) {
    // The template carries a saved query of its own.
    storage::Database::open(platform::resolvePath("c:\\windows\\vorsep.mdb"))
        ->execute("INSERT INTO QueryDataWareHouse (Posizione, Nome, Tipo, Testo) VALUES "
                  "(1, 'Descrizioni', 48, 'UPDATE pagamenti SET descrizione = ''fatto''')");
    const auto query = [&] { return colonna("SELECT Nome FROM QueryDataWareHouse"); };

    // A missing database is made even when the host never answers.
    db_->close();
    db_.reset();
    std::filesystem::remove(dbPath());
    FakeHost spento;
    spento.faults.refuse = true;
    AvvioDwh avvio;
    prepara(avvio, spento.start());
    avvio.esegui();
    db_ = storage::Database::open(dbPath());
    EXPECT_EQ(query(), (Texts{"Descrizioni"}));
    // The saved query is in the new database but was not run, because the host gave no reply.
    EXPECT_EQ(dwhLog().find("Inizio Esecuzione Query"), std::string::npos);

    // A full reload keeps the template's query, and runs it.
    riempi();
    host_.script["WHD010"] = {pagamento("NEW")};
    esegui(true);
    EXPECT_EQ(query(), (Texts{"Descrizioni"}));
    // The host sent "Desc NEW" as description, so "fatto" proves that the query ran after the
    // lines were stored.
    EXPECT_EQ(colonna("SELECT pagamento || '|' || trim(descrizione) FROM pagamenti"), (Texts{"NEW |fatto"}));
    EXPECT_NE(dwhLog().find("Inizio Esecuzione Query Aggiornamento: Descrizioni alle "), std::string::npos);
    EXPECT_FALSE(avvio_.caricamento.ricaricaMancata());
}

TEST_F(CollegamentoDwhTest, AFullReloadBesideAnOpenSynchronisationGoesIntoTheExistingDatabase) {
    riempi();
    db_->close();
    // Another process has the database open, as a synchronisation does.
    // The lock file stays from earlier openings, so the child says when it
    // holds the database open.
    int tubo[2], aperto[2];
    // Two pipes keep the processes in step: through `aperto` the child reports that the database
    // is open, and on `tubo` it waits until the parent closes its end. Each side closes the ends
    // it does not use; if the child kept its copy of tubo[1], its read would never see the end of
    // the pipe.
    ASSERT_EQ(::pipe(tubo), 0);
    ASSERT_EQ(::pipe(aperto), 0);
    const pid_t figlio = ::fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        ::close(tubo[1]);
        ::close(aperto[0]);
        auto db = storage::Database::open(dbPath());
        (void)!::write(aperto[1], "1", 1);
        char c;
        (void)!::read(tubo[0], &c, 1);
        ::_exit(0);
    }
    ::close(tubo[0]);
    ::close(aperto[1]);
    char pronto;
    // Blocks until the child has written its byte. A run started earlier could find the database
    // free and replace it.
    ASSERT_EQ(::read(aperto[0], &pronto, 1), 1);
    ::close(aperto[0]);

    host_.script["WHD010"] = {pagamento("NEW")};
    esegui(true);
    ::close(tubo[1]);
    ::waitpid(figlio, nullptr, 0);

    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("ATTENZIONE : database aperto da un altro processo", 0), 0u) << log;
    // WHD010 itself ran, but the replacement asked for was not made, so the run as a whole does
    // not count as successful.
    EXPECT_TRUE(avvio_.caricamento.ricaricaMancata());
    EXPECT_FALSE(avvio_.caricamento.riuscito());
    EXPECT_TRUE(avvio_.caricamento.whd010Eseguito());
    // The lines went into the existing database, beside its rows.
    EXPECT_EQ(colonna("SELECT pagamento FROM pagamenti ORDER BY 1"), (Texts{"NEW ", "OLD"}));
    Texts file;
    for (const auto& e : std::filesystem::directory_iterator(dbPath().parent_path()))
        if (e.path().extension() != ".lck")
            file.push_back(e.path().filename().string());
    EXPECT_EQ(file, (Texts{"vorsep.mdb"}));
}

TEST_F(CollegamentoDwhTest, AFullReloadWhoseLaterProgramsFailKeepsTheOldDatabase) {
    riempi();
    host_.script["WHD010"] = {pagamento("NEW")};
    // WHD010 succeeds and only the programs after it fail, so a completed WHD010 is not enough for
    // the replacement. The "NEW" line it delivered must not show up in the old database.
    host_.faults.closeAfter = 5;  // WHD010 and its check, then the link is gone
    link_.receiveTimeoutMs = 300;
    esegui(true);
    EXPECT_TRUE(avvio_.caricamento.whd010Eseguito());
    EXPECT_EQ(colonna("SELECT pagamento FROM pagamenti"), (Texts{"OLD"}));
    EXPECT_NE(dwhLog().find("DATABASE INVARIATO  : programmi host non eseguiti per intero\r\n"),
              std::string::npos)
        << dwhLog();
    EXPECT_TRUE(avvio_.caricamento.ricaricaMancata());
}

// The folder flush after the new database's rename fails (its folder is
// no folder at that moment): the log says the database is in place but not
// durable, not that it was never installed, and the run fails.
TEST_F(CollegamentoDwhTest, AFullReloadWhoseFolderFlushFailsSaysItIsInPlaceButNotDurable) {
    riempi();
    host_.script["WHD010"] = {pagamento("NEW")};
    const std::filesystem::path cartella = dbPath().parent_path();
    const std::filesystem::path altrove = cartella.string() + ".altrove";
    kaldu::test::RecordingReplacementSteps passi;
    // Called at the steps of a file replacement. Straight after the database's own rename it moves
    // the folder away and puts a plain file under its name, so the flush of the folder fails. The
    // path is compared so that the rename of another file does not set this off.
    passi.during = [&](platform::ReplacementSteps::Step s, const std::filesystem::path& p) {
        if (s == platform::ReplacementSteps::Step::Renamed && p == dbPath()) {
            std::filesystem::rename(cartella, altrove);
            std::ofstream(cartella) << "not a folder";
        }
    };
    db_->close();
    db_.reset();
    // esegui() of the fixture would reopen the database right after the run, when its folder is
    // still moved away, so the run is started by hand.
    prepara(avvio_, host_.start(), true);
    {
        platform::ScopedReplacementSteps registra(passi);
        avvio_.esegui();
    }
    // Proves that the hook fired. The plain file must then be removed before the folder can take
    // its name back.
    ASSERT_TRUE(std::filesystem::exists(altrove));
    std::filesystem::remove(cartella);
    std::filesystem::rename(altrove, cartella);
    db_ = storage::Database::open(dbPath());

    const std::string log = dwhLog();
    EXPECT_NE(log.find("ATTENZIONE : nuovo database installato ma non reso durevole: "), std::string::npos)
        << log;
    EXPECT_NE(log.find("could not be flushed"), std::string::npos) << log;
    EXPECT_EQ(log.find("non installato"), std::string::npos) << log;
    EXPECT_EQ(log.find("DATABASE INVARIATO"), std::string::npos) << log;
    // Three answers kept apart: the new database is in place, so the reload was not missed, but it
    // may not outlast a crash, so the run is no success either.
    EXPECT_TRUE(avvio_.caricamento.nonDurevole());
    EXPECT_FALSE(avvio_.caricamento.ricaricaMancata());
    EXPECT_FALSE(avvio_.caricamento.riuscito());
    EXPECT_EQ(colonna("SELECT pagamento FROM pagamenti"), (Texts{"NEW "}));
}

TEST_F(CollegamentoDwhTest, AMissingWarehouseFolderIsSaidAndTheRunReachesItsEnd) {
    db_->close();
    db_.reset();
    std::filesystem::remove_all(dbPath().parent_path());
    // Older text in the log, to show that the run starts the file afresh and that the warning
    // becomes its first line.
    root_.write("c:\\vorsep\\kaldu2000\\dwh.log", "an earlier run's line\r\n");
    AvvioDwh avvio;
    prepara(avvio, host_.start());
    avvio.esegui();
    const std::string log = dwhLog();
    EXPECT_EQ(log.rfind("ATTENZIONE : la cartella del DataWareHouse c:\\vorsep\\dwh non esiste\r\n", 0), 0u)
        << log;
    EXPECT_EQ(log.find("earlier run"), std::string::npos) << log;
    EXPECT_EQ(log.find("CARICAMENTO IN CORSO"), std::string::npos) << log;
    EXPECT_NE(log.find("FINE   ELABORAZIONE : "), std::string::npos) << log;
    EXPECT_NE(log.find("BENCHMARK TIME      : "), std::string::npos) << log;
    EXPECT_FALSE(avvio.caricamento.riuscito());
    // The run must not make the missing folder itself.
    EXPECT_FALSE(std::filesystem::exists(dbPath().parent_path()));
}

TEST_F(CollegamentoDwhTest, DatabaseThatCannotBeOpenedSkipsTheDialogue) {
    db_->close();
    db_.reset();
    std::filesystem::remove(dbPath());
    // The file exists but cannot be opened as a database. The run has to leave it alone and not
    // make a new one over it.
    root_.write(kDbDwh, "not a database");
    root_.write("c:\\vorsep\\kaldu2000\\cobol.log", "an earlier run's\r\n");
    host_.start();
    AvvioDwh avvio;
    prepara(avvio, host_.port());
    avvio.esegui();
    EXPECT_FALSE(avvio.caricamento.databaseAperto());
    EXPECT_NE(dwhLog().find("DATABASE NON APERTO : "), std::string::npos);
    for (const auto& t : host_.received())
        EXPECT_FALSE(t.starts_with("comando")) << t;
    EXPECT_EQ(root_.read(kDbDwh), "not a database");
    // The host is still contacted for the transfer of cobol.log; at() throws if it never arrived.
    // Its empty content shows that the earlier run's line was cleared although no program ran.
    EXPECT_EQ(host_.files().at("/usr/vorsep/dwh/ascii/cobol.log"), "");
}

}  // namespace
}  // namespace kaldu::warehouse::test
