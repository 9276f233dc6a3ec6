// The loads: the Denso prompts, sends and question loop, the serial
// transfers in order with their arguments, failures reported in place of
// "Trasferimento Terminato.", and a value that does not fit its field
// stopping the load before anything is sent or replaced.
#include "TerminalFixture.h"
#include "platform/Files.h"
#include "storage/FileLock.h"
#include "terminal/Terminale.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace kaldu::terminal::test {
namespace {

constexpr const char* kFine = "Trasferimento Terminato.\rVuoi Caricare un altro Terminalino ?";

class CaricaTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        // Stores the area rows the price files draw on: C01 of company 02, and A23 and B11 of
        // company 01.
        aree();
    }
    // Gives the whole conversation in order, so one comparison covers the wording, the sequence
    // and the number of boxes.
    std::vector<std::string> testi() const {
        std::vector<std::string> t;
        for (const auto& c : box_.calls())
            t.push_back(c.text);
        return t;
    }
    // The file names handed to the serial transfer program, in order.
    std::vector<std::string> inviati() const {
        std::vector<std::string> nomi;
        for (const auto& c : transfer_.calls()) {
            // These checks are EXPECT because the fatal ASSERT forms need a function that returns
            // void.
            EXPECT_EQ(c.kind, "run");
            EXPECT_EQ(c.args.size(), 3u);
            EXPECT_EQ(c.args[0], "C:\\WINDOWS\\MSCOMM");
            EXPECT_EQ(c.args[1], "-T");
            // Only the last part of the path is kept, so the expected lists do not depend on where
            // the test root lies.
            nomi.push_back(std::filesystem::path(c.args[2]).filename().string());
        }
        return nomi;
    }
};

TEST_F(CaricaTest, DensoByCableSendsTheSameFilesToEachTerminal) {
    // With "4" the ready prompt asks for the cable, with "2" in the next test for the cradle.
    avvia("4");
    // The answers are taken in order: ready, load another, ready, stop. That makes two rounds and
    // four boxes.
    box_.queue(platform::IDOK);
    box_.queue(platform::IDYES);
    box_.queue(platform::IDOK);
    box_.queue(platform::IDNO);
    const Esito e = CaricaTerminalinoDenso();
    EXPECT_TRUE(e.ok);
    const std::string cavo =
        "Connettere il Terminalino al computer. Premere il Tasto '2' confermare con ENTER e "
        "premere OK quando pronti.";
    EXPECT_EQ(testi(), (std::vector<std::string>{cavo, kFine, cavo, kFine}));
    ASSERT_EQ(transfer_.calls().size(), 2u);
    // The folder comes first, then nine file names. R2 files carry the company code, so R201
    // belongs to company 01 and R202 to company 02.
    const std::vector<std::string> attesi = {"C:\\VORSEP\\KALDU2000\\TMP",
                                             "R0.dat",
                                             "R1.dat",
                                             "R201.dat",
                                             "R202.dat",
                                             "R3.dat",
                                             "R4.dat",
                                             "R601.dat",
                                             "R7.dat",
                                             "R8.dat"};
    for (const auto& c : transfer_.calls()) {
        EXPECT_EQ(c.kind, "denso");
        EXPECT_EQ(c.args, attesi);
    }
    // Counts terminals, not files: two rounds give 2, though each round handed over nine files.
    EXPECT_EQ(e.trasferimenti, 2);
    // The shell prepared each price file for the transfer.
    ASSERT_EQ(shell_.chiamate("PreparaInvioFileR2").size(), 2u);
    // Index 1 is company 02. Two calls for two companies over two rounds show that the price files
    // are prepared once per load, not again for each terminal.
    EXPECT_EQ(shell_.chiamate("PreparaInvioFileR2")[1].argomenti,
              (std::vector<std::string>{"C:\\VORSEP\\KALDU2000\\TMP\\R202.dat",
                                        "C:\\VORSEP\\KALDU2000\\TMP\\", "02"}));
}

TEST_F(CaricaTest, ADensoResultOtherThanZeroIsReported) {
    avvia("2");
    // The first transfer returns 3. No box answer is queued, and the load still ends after one
    // round, so just two boxes appear.
    transfer_.densoResults.push_back(3);
    const Esito e = CaricaTerminalinoDenso();
    EXPECT_FALSE(e.ok);
    ASSERT_EQ(box_.calls().size(), 2u);
    // A rfind that may start only at position 0 is a test for how the text begins.
    EXPECT_EQ(box_.calls()[0].text.rfind("Appoggiare il Terminalino sulla Culla.", 0), 0u);
    EXPECT_EQ(box_.calls()[1].text,
              "Trasferimento non riuscito:\resito del trasferimento 3\rVuoi Caricare un altro Terminalino ?");
}

TEST_F(CaricaTest, SerialSendsEachFileInOrderAndOnlyThisLoadsColourFiles) {
    avvia();
    // No company of this load has the code 99, so this colour file is a leftover that the load has
    // to remove.
    root_.write(std::string(kCartellaDati) + "\\TMP\\R699.dat", "old company");
    box_.queue(platform::IDOK);
    box_.queue(platform::IDYES);
    box_.queue(platform::IDOK);
    box_.queue(platform::IDNO);
    const Esito e = CaricaTerminalinoSeriale();
    // The condition keeps errori[0] from being read when the list is empty.
    EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
    const std::vector<std::string> una = {"R0.dat",   "R0bis.dat", "R1.dat",   "R201.dat",
                                          "R202.dat", "R3.dat",    "R601.dat", "R4.dat"};
    // Two terminals are loaded, so the expected list is the eight files twice over. Unlike the
    // Denso set it has R0bis.dat, lacks R7 and R8, and sends R4 last.
    std::vector<std::string> due = una;
    due.insert(due.end(), una.begin(), una.end());
    EXPECT_EQ(inviati(), due);
    // The bytes recorded at the moment of the first call must equal R0.dat on disk, so the file
    // was complete before it was sent.
    EXPECT_EQ(transfer_.calls()[0].bytes.at(0), file("R0.dat"));
    EXPECT_FALSE(platform::FileExists(std::string(kCartellaDati) + "\\TMP\\R699.dat"));
    const std::string culla =
        "Appoggiare il Terminalino sulla Culla. Premere il Tasto '2' confermare con ENTER e "
        "premere OK quando pronti.";
    EXPECT_EQ(testi(), (std::vector<std::string>{culla, kFine, culla, kFine}));
}

TEST_F(CaricaTest, AFailedSerialTransferIsReportedAndTheOthersStillGo) {
    avvia();
    // The codes go to the files in order: R0 and R0bis succeed, R1 exits with 2, and -1 for R201
    // is reported as a program that did not start. The four files after the list runs out count as
    // successes.
    transfer_.exitCodes = {0, 0, 2, -1};
    const Esito e = CaricaTerminalinoSeriale();
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(inviati().size(), 8u);
    ASSERT_EQ(box_.calls().size(), 2u);
    EXPECT_EQ(box_.calls()[1].text,
              "Trasferimento non riuscito:\rR1.DAT: esito 2\rR201.DAT: programma non avviato\r"
              "Vuoi Caricare un altro Terminalino ?");
}

TEST_F(CaricaTest, AValueThatDoesNotFitStopsTheLoadBeforeSending) {
    avvia();
    root_.write(std::string(kCartellaDati) + "\\TMP\\R202.dat", "old");
    // The table takes 300 as a code; it is the field in the R202.dat record that refuses it, so
    // the failure comes while the files are being built.
    ApriTerminale()->execute("UPDATE AreeDiVendita SET Codice = '300' WHERE Azienda = '02'");
    const Esito e = CaricaTerminalinoSeriale();
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(transfer_.calls().empty());
    // The only box is the failure: the values are checked before the ready prompt is shown.
    ASSERT_EQ(box_.calls().size(), 1u);
    const std::string& testo = box_.calls()[0].text;
    EXPECT_NE(testo.find("R202.dat, Prezzi row of company 02, serial 300: CodiceArea 300 does not fit"),
              std::string::npos)
        << testo;
    EXPECT_EQ(file("R202.dat"), "old");  // nothing replaced
    // The message names just R202.dat, yet R0.dat was not written either: the set is put in place
    // as a whole or not at all.
    EXPECT_EQ(file("R0.dat"), "");
}

// A name the rule of every file put in place refuses (a folder, a
// read-only file, a link to nothing or out of the data root) keeps the
// whole set back before any file is replaced, with the rule's own reason,
// and is left as it is; a link to a file inside the root is written
// through, the link kept.
TEST_F(CaricaTest, AFileThatCannotBePutInPlaceKeepsTheWholeSetBackAndNothingIsSent) {
    namespace fs = std::filesystem;
    const std::string tmp = std::string(kCartellaDati) + "\\TMP";
    // A lambda, because the TMP folder is removed and made again for each case and the path is
    // wanted afresh.
    const auto r3 = [&] { return host("TMP") / "R3.dat"; };
    // Lies beside the root, not in it. The root's own folder name is part of the file name, so
    // runs with different roots do not share it.
    const auto fuori = root_.path().parent_path() / ("fuori-" + root_.path().filename().string() + ".dat");
    // One obstacle in the place of R3.dat: prepara sets it up, motivo is a piece of the expected
    // reason, and lasciato checks after the load what became of it.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* motivo;  // empty: the load goes through
        std::function<void()> lasciato;
    } casi[] = {
        {"a folder", [&] { root_.makeFolder(tmp + "\\R3.DAT"); }, "is a folder, not a file",
         [&] { EXPECT_TRUE(fs::is_directory(platform::resolvePath(tmp + "\\R3.DAT"))); }},
        {"a read-only file",
         [&] {
             root_.write(tmp + "\\R3.dat", "old");
             fs::permissions(r3(), fs::perms(0444));
         },
         "is read-only",
         [&] {
             EXPECT_EQ(file("R3.dat"), "old");
             // The load must not lift the protection to get its file written.
             EXPECT_EQ(fs::status(r3()).permissions(), fs::perms(0444));
         }},
        {"a link to nothing", [&] { fs::create_symlink(host("ALTROVE\\R3.dat"), r3()); },
         "which does not exist",
         [&] {
             EXPECT_TRUE(fs::is_symlink(r3()));
             // Writing through the link would have created this target.
             EXPECT_FALSE(fs::exists(host("ALTROVE\\R3.dat")));
         }},
        {"a link out of the data root",
         [&] {
             // The stream is a temporary, closed at the end of the statement, so the text is on
             // disk before the link is made.
             std::ofstream(fuori) << "outside";
             fs::create_symlink(fuori, r3());
         },
         "which leaves the data root",
         [&] {
             EXPECT_TRUE(fs::is_symlink(r3()));
             std::ifstream in(fuori);
             EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside");
         }},
        {"a link to a file inside the root",
         [&] {
             root_.write(std::string(kCartellaDati) + "\\CONDIVISI\\R3.dat", "old");
             fs::create_symlink(host("CONDIVISI\\R3.dat"), r3());
         },
         "",
         [&] {
             EXPECT_TRUE(fs::is_symlink(r3()));
             // The new content must arrive in the target, and reading through the link must give
             // the same bytes.
             EXPECT_NE(root_.read(std::string(kCartellaDati) + "\\CONDIVISI\\R3.dat"), "old");
             EXPECT_EQ(file("R3.dat"), root_.read(std::string(kCartellaDati) + "\\CONDIVISI\\R3.dat"));
         }},
    };
    using Carica = Esito (*)();
    // Both loads go through the same five cases, ten runs in all, since they have to keep the same
    // rule.
    for (const auto& [nome, carica] : std::vector<std::pair<const char*, Carica>>{
             {"Denso", CaricaTerminalinoDenso}, {"serial", CaricaTerminalinoSeriale}}) {
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(nome) + ", " + c.nome);
            avvia("2");
            box_.clear();
            // The recorded transfers pile up over the ten runs, so each run is compared with the
            // count before it.
            const std::size_t inviiPrima = transfer_.calls().size();
            // remove_all deletes a link itself and not its target, so each case starts from an
            // empty folder.
            fs::remove_all(platform::resolvePath(tmp));
            root_.makeFolder(tmp);
            // R0.dat comes before R3.dat in the set, so a load that replaced files one at a time
            // would already have overwritten this text when it met the obstacle.
            root_.write(tmp + "\\R0.dat", "old");
            root_.write(tmp + "\\R699.dat", "old company");
            c.prepara();
            const Esito e = carica();
            c.lasciato();
            // Neither a refused nor a completed load may leave its temporary files, whose names
            // begin with .kaldu-, in the folder.
            for (const auto& f : fs::directory_iterator(platform::resolvePath(tmp)))
                EXPECT_NE(f.path().filename().string().rfind(".kaldu-", 0), 0u) << f.path();
            // An empty motivo has the terminating zero as its first character, which marks the
            // case that must succeed.
            if (!*c.motivo) {
                EXPECT_TRUE(e.ok) << (e.errori.empty() ? "" : e.errori[0]);
                EXPECT_NE(file("R0.dat"), "old");
                EXPECT_GT(transfer_.calls().size(), inviiPrima);
                continue;
            }
            EXPECT_FALSE(e.ok);
            EXPECT_EQ(transfer_.calls().size(), inviiPrima);
            ASSERT_EQ(e.errori.size(), 1u);
            EXPECT_EQ(e.errori[0].rfind("R3.dat: ", 0), 0u) << e.errori[0];
            EXPECT_NE(e.errori[0].find(c.motivo), std::string::npos) << e.errori[0];
            ASSERT_EQ(testi().size(), 1u);
            // Nothing was sent, so the box gives the reason alone, without the question about
            // another terminal that follows a failed transfer.
            EXPECT_EQ(testi()[0], "Trasferimento non riuscito:\r" + e.errori[0]);
            EXPECT_EQ(file("R0.dat"), "old");
            // Old colour files go only when the new set takes their place.
            EXPECT_TRUE(platform::FileExists(tmp + "\\R699.dat"));
        }
    }
    fs::remove(fuori);
}

// A preparation that failed in any part writes no terminal file and sends
// nothing: the old files stay, and the box says why.
TEST_F(CaricaTest, AFailedPreparationWritesAndSendsNothing) {
    // Puts a price in company 01 that cannot be copied, so the preparation fails before there is
    // anything to convert.
    prezzoFuoriMisura();
    const std::string tmp = std::string(kCartellaDati) + "\\TMP";
    using Carica = Esito (*)();
    for (const auto& [nome, carica] :
         std::vector<std::pair<const char*, Carica>>{{"Denso", CaricaTerminalinoDenso},
                                                     {"serial", CaricaTerminalinoSeriale},
                                                     {"prepare", TrasferisciTerminalino}}) {
        SCOPED_TRACE(nome);
        avvia("2");
        box_.clear();
        root_.write(tmp + "\\R201.dat", "old");
        const Esito e = carica();
        EXPECT_FALSE(e.ok);
        ASSERT_FALSE(e.errori.empty());
        EXPECT_NE(e.errori[0].find("company 01: Prezzi not copied"), std::string::npos) << e.errori[0];
        EXPECT_TRUE(transfer_.calls().empty());
        EXPECT_TRUE(e.file.empty());
        // The old file is the only one there, so no other terminal file was made along the way.
        EXPECT_EQ(platform::Dir(tmp + "\\*.dat"), std::vector<std::string>{"R201.dat"});
        EXPECT_EQ(file("R201.dat"), "old");
        // One box carries every reason, each after a carriage return, in the order of e.errori.
        std::string motivi = "Trasferimento non riuscito:";
        for (const auto& m : e.errori)
            motivi += "\r" + m;
        EXPECT_EQ(testi(), std::vector<std::string>{motivi});
    }
}

TEST_F(CaricaTest, ALoadRemovesTheTemporaryFilesAKilledLoadLeft) {
    avvia();
    const std::string tmp = std::string(kCartellaDati) + "\\TMP";
    // The prefix decides what is removed: .kaldu-terminal- marks this load's own leftovers, while
    // .kaldu-xml- belongs to another writer and must stay.
    root_.write(tmp + "\\.kaldu-terminal-Zq9x1a", "left by a killed load");
    root_.write(tmp + "\\.kaldu-xml-Zq9x1a", "another road's");
    EXPECT_TRUE(CaricaTerminalinoSeriale().ok);
    EXPECT_FALSE(platform::FileExists(tmp + "\\.kaldu-terminal-Zq9x1a"));
    EXPECT_TRUE(platform::FileExists(tmp + "\\.kaldu-xml-Zq9x1a"));
}

TEST_F(CaricaTest, AnotherStationWritingTheFilesKeepsThisLoadOff) {
    avvia();
    const auto cartella = root_.makeFolder(std::string(kCartellaDati) + "\\TMP");
    // The lock is held by the same thread that calls the load, so a load waiting without limit
    // would never return. It has to fail instead, and the same call must succeed once the lock is
    // released.
    storage::FileLock altra(cartella / "terminale", storage::FileLock::Mode::Exclusive, false);
    const Esito e = CaricaTerminalinoDenso();
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(transfer_.calls().empty());
    EXPECT_EQ(file("R0.dat"), "");
    altra.release();
    box_.clear();
    EXPECT_TRUE(CaricaTerminalinoDenso().ok);
}

TEST_F(CaricaTest, PrepareOnlyReportsTheEnd) {
    avvia();
    const Esito e = TrasferisciTerminalino();
    EXPECT_TRUE(e.ok);
    // Preparing alone shows neither the ready prompt nor the question, since no terminal takes
    // part.
    EXPECT_EQ(testi(), (std::vector<std::string>{"Trasferimento Terminato."}));
    EXPECT_EQ(righe("SELECT COUNT(*) FROM Parametri"), "2");
}

}  // namespace
}  // namespace kaldu::terminal::test
