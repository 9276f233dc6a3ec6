// `kaldu init` prepares a data root and says when it could not; a root
// whose databases it would have to keep but cannot read it leaves as it was.
#include "app/Command.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/support/LiveTemporary.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kaldu::app {
namespace {

class CmdInitTest : public test::TempRootTest {
protected:
    int init() {
        out.str("");
        err.str("");
        return RunCommandLine({"--root", root_.path().string(), "init"}, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CmdInitTest, MakesFoldersAndTemplatesOnce) {
    EXPECT_EQ(init(), 0) << err.str();
    for (const char* p :
         {"c:\\windows\\configurazione.mdb", "c:\\windows\\terminal.mdb", "c:\\windows\\vorsep.mdb"})
        EXPECT_TRUE(platform::FileExists(p)) << p;
    EXPECT_TRUE(platform::FolderExists("c:\\vorsep\\kaldu2000"));
    // The start-up ran: the data folder holds its databases.
    for (const char* p : {"C:\\VORSEP\\KALDU2000\\Configurazione.mdb", "C:\\VORSEP\\KALDU2000\\terminal.mdb"})
        EXPECT_TRUE(platform::FileExists(p)) << p;
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(err.str(), "");  // nothing left to make
}

// An init killed while it copied a template leaves a partial copy in the
// data folder under a temporary name; the next init removes it, and keeps
// the file another process is still writing there.
TEST_F(CmdInitTest, TheNextInitRemovesWhatAKilledCopyLeft) {
    const auto dati = root_.makeFolder("C:\\VORSEP\\KALDU2000");
    const auto parziale = dati / ".kaldu-x7Qp2Z";
    std::ofstream(parziale, std::ios::binary) << std::string(90 * 1024, 'p');
    test::LiveTemporary vivo(dati, dati / "altro.dat");
    ASSERT_FALSE(vivo.path().empty());

    EXPECT_EQ(init(), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(parziale));
    EXPECT_TRUE(std::filesystem::exists(vivo.path()));
    EXPECT_TRUE(vivo.finish());
    EXPECT_TRUE(platform::FileExists("C:\\VORSEP\\KALDU2000\\altro.dat"));
    // Also when the databases are there and nothing is copied.
    std::ofstream(parziale, std::ios::binary) << std::string(90 * 1024, 'p');
    EXPECT_EQ(init(), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(parziale));
}

TEST_F(CmdInitTest, AFolderThatCannotBeMadeIsAFailure) {
    root_.write("c:\\windows", "a file where the folder belongs");
    EXPECT_EQ(init(), 1);
    EXPECT_NE(err.str().find("cannot make c:\\windows"), std::string::npos) << err.str();
    // The other folders were made all the same.
    EXPECT_TRUE(platform::FolderExists("c:\\vorsep\\kaldu2000"));
}

// Every file and folder under `root`, with the bytes of each file (a long
// file by its size and hash, so that a difference stays readable).
std::map<std::string, std::string> albero(const std::filesystem::path& root) {
    std::map<std::string, std::string> voci;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string contenuto = "<folder>";
        if (e.is_symlink()) {
            contenuto = "<link to " + std::filesystem::read_symlink(e.path()).string() + ">";
        } else if (!e.is_directory()) {
            std::ifstream in(e.path(), std::ios::binary);
            contenuto.assign(std::istreambuf_iterator<char>(in), {});
            if (contenuto.size() > 200)
                contenuto = std::to_string(contenuto.size()) + " bytes, hash " +
                            std::to_string(std::hash<std::string>{}(contenuto));
        }
        voci[e.path().lexically_relative(root).string()] = contenuto;
    }
    return voci;
}

// Every later command's start-up refuses the root as init did, with each of
// `motivi` on stderr, before it makes anything on it (a link stays a link).
void rifiutataDaOgniAvvio(const std::filesystem::path& root, std::initializer_list<std::string> motivi) {
    const auto prima = albero(root);
    for (const char* comando : {"info", "setup-sample"}) {
        SCOPED_TRACE(comando);
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine({"--root", root.string(), comando}, out, err), 1);
        EXPECT_NE(err.str().find(std::string("kaldu ") + comando + ": "), std::string::npos) << err.str();
        for (const auto& motivo : motivi)
            EXPECT_NE(err.str().find(motivo), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(albero(root), prima);
    }
}

// A database the data folder holds that is no database would be kept by the
// start-up and fail every command after: init refuses the root as it finds
// it, with the engine's reason, and makes nothing.
TEST_F(CmdInitTest, ADatabaseThatIsNoDatabaseLeavesTheRootAsItWas) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> file;
        const char* guasto;  // the database named on stderr
        // A template every command's start-up would copy into the data
        // folder, which lacks its databases: refused by each, as by init.
        bool avvio = false;
    } casi[] = {
        {"the configuration database",
         {{"C:\\VORSEP\\KALDU2000\\Configurazione.mdb", "not a database"}},
         "C:\\VORSEP\\KALDU2000\\Configurazione.mdb"},
        {"the terminal database",
         {{"C:\\VORSEP\\KALDU2000\\TERMINAL.MDB", "not a database"}},
         "C:\\VORSEP\\KALDU2000\\terminal.mdb"},
        {"in the data folder the settings name",
         {{"C:\\VORSEP\\KALDU2000\\Kaldu.ini", "[GENERAL]\r\nAppPath=C:\\DATI\r\n"},
          {"C:\\DATI\\configurazione.mdb", ""}},
         "C:\\DATI\\Configurazione.mdb"},
        // A template is copied as it is: one that does not open is never
        // copied into the data folder.
        {"an empty configuration template",
         {{"c:\\windows\\configurazione.mdb", ""}},
         "c:\\windows\\configurazione.mdb",
         true},
        {"a garbage terminal template",
         {{"c:\\windows\\terminal.mdb", "garbage"}},
         "c:\\windows\\terminal.mdb",
         true},
        {"a garbage work database template",
         {{"c:\\vorsep\\kaldu2000\\report\\workdb.mdb", "garbage"}},
         "c:\\vorsep\\kaldu2000\\report\\workdb.mdb"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove_all(root_.path());
        std::filesystem::create_directories(root_.path());
        for (const auto& [percorso, contenuto] : c.file)
            root_.write(percorso, contenuto);
        const auto prima = albero(root_.path());

        EXPECT_EQ(init(), 1);
        EXPECT_NE(err.str().find(std::string("kaldu init: ") + c.guasto + " cannot be read: "),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find("(error 3343)"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(albero(root_.path()), prima);
        if (c.avvio)
            rifiutataDaOgniAvvio(root_.path(), {c.guasto, "(error 3343)"});
    }
}

// What the station cannot reach is refused before anything is made, with
// the reason, and left as it is: a settings file that is a link out of the
// data root, a loop or a link to nothing (the start-up would run on default
// settings), a database or a template that is a link to nothing (a share
// not mounted yet: the start-up would copy a template over the link, or
// build one where it points).
TEST_F(CmdInitTest, WhatTheStationCannotReachIsRefusedAndLeftAsItIs) {
    namespace fs = std::filesystem;
    struct Caso {
        const char* nome;
        const char* link;
        std::function<fs::path(const fs::path& root)> meta;
        const char* motivo;
    } casi[] = {
        {"settings linked out of the root", "C:\\VORSEP\\KALDU2000\\Kaldu.ini",
         [](const fs::path& root) { return root.parent_path() / "fuori.ini"; }, "Kaldu.ini"},
        {"settings in a link loop", "C:\\VORSEP\\KALDU2000\\Kaldu.ini",
         [](const fs::path&) { return fs::path("Kaldu.ini"); }, "Kaldu.ini"},
        {"configuration database linked to nothing", "C:\\VORSEP\\KALDU2000\\Configurazione.mdb",
         [](const fs::path& root) { return root / "share" / "Configurazione.mdb"; }, "Configurazione.mdb"},
        {"terminal database linked to nothing", "C:\\VORSEP\\KALDU2000\\terminal.mdb",
         [](const fs::path& root) { return root / "share" / "terminal.mdb"; }, "terminal.mdb"},
        // The station would run on defaults and save them where the link
        // points.
        {"settings linked to nothing", "C:\\VORSEP\\KALDU2000\\Kaldu.ini",
         [](const fs::path&) { return platform::resolvePath("C:\\VORSEP\\KALDU2000") / "condiviso.ini"; },
         "Kaldu.ini"},
        // A template is built where the link points, or copied from there.
        {"terminal template linked to nothing", "c:\\windows\\terminal.mdb",
         [](const fs::path& root) { return root / "share" / "terminal.mdb"; }, "c:\\windows\\terminal.mdb"},
        {"work database template linked to nothing", "c:\\vorsep\\kaldu2000\\report\\workdb.mdb",
         [](const fs::path& root) { return root / "share" / "workdb.mdb"; },
         "c:\\vorsep\\kaldu2000\\report\\workdb.mdb"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(root_.path());
        fs::create_directories(root_.path());
        root_.makeFolder("C:\\VORSEP\\KALDU2000");
        const fs::path link = platform::resolvePath(c.link);
        fs::create_directories(link.parent_path());
        fs::create_symlink(c.meta(root_.path()), link);
        const auto prima = albero(root_.path());

        EXPECT_EQ(init(), 1);
        EXPECT_NE(err.str().find(std::string("kaldu init: ")), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.motivo), std::string::npos) << err.str();
        EXPECT_EQ(albero(root_.path()), prima);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        rifiutataDaOgniAvvio(root_.path(), {c.motivo});
    }
}

}  // namespace
}  // namespace kaldu::app
