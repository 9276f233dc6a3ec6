// A private temporary folder per test with an example database built from
// ExampleSchema, and a helper to assert the engine's error number.
//
// ExampleSchema shows the conventions the template schemas follow: text key
// columns COLLATE NOCASE on the column, sized text as TEXT(n), indexes named
// "<table>_<logical name>", counters as INTEGER PRIMARY KEY AUTOINCREMENT,
// yes/no as BIT, names with "/" or blanks quoted.
#pragma once

#include "platform/Error.h"
#include "storage/Database.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kaldu::storage::test {

inline constexpr const char* ExampleSchema = R"sql(
CREATE TABLE Aziende (
    Azienda TEXT(10) NOT NULL COLLATE NOCASE,
    RagioneSociale TEXT(50),
    Tipologia INTEGER DEFAULT 1,
    "Tipologia Azienda" TEXT(20),
    Attiva BIT DEFAULT 0
);
CREATE UNIQUE INDEX "Aziende_PrimaryKey" ON Aziende (Azienda);

CREATE TABLE LineeAzienda (
    Azienda TEXT(10) NOT NULL COLLATE NOCASE,
    Linea TEXT(10) NOT NULL COLLATE NOCASE,
    Descrizione TEXT(40)
);
CREATE UNIQUE INDEX "LineeAzienda_PrimaryKey" ON LineeAzienda (Azienda, Linea);

CREATE TABLE Manifestazioni (
    Manifestazione INTEGER PRIMARY KEY AUTOINCREMENT,
    Descrizione TEXT(50),
    DataInizio TEXT(8),
    Codice TEXT(6) COLLATE NOCASE
);
CREATE INDEX "Manifestazioni_Codice" ON Manifestazioni (Codice);

CREATE TABLE "MastriPerAzienda/Manifestazione" (
    Manifestazione INTEGER NOT NULL,
    Azienda TEXT(10) NOT NULL COLLATE NOCASE,
    Mastro TEXT(6) NOT NULL COLLATE NOCASE,
    Linea TEXT(10) NOT NULL COLLATE NOCASE
);
CREATE UNIQUE INDEX "MastriPerAzienda/Manifestazione_PrimaryKey"
    ON "MastriPerAzienda/Manifestazione" (Manifestazione, Azienda, Mastro, Linea);

CREATE TABLE TestateOrdiniFiera (
    Manifestazione INTEGER NOT NULL,
    Serie TEXT(2) NOT NULL COLLATE NOCASE,
    Numero INTEGER NOT NULL,
    Qta DOUBLE,
    Prezzo CURRENCY,
    Note TEXT(60),
    PRIMARY KEY (Manifestazione, Serie, Numero)
);
)sql";

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kaldu_storage_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs f and checks that it raises kaldu::Error with `number`.
inline void expectError(int number, const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "expected error " << number << ", nothing was raised";
    } catch (const kaldu::Error& e) {
        EXPECT_EQ(e.number(), number) << e.what();
    }
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir / "vorsep.mdb";
        Database::createEmpty(file, ExampleSchema);
        db = Database::open(file);
    }

    TempDir dir;
    std::filesystem::path file;
    std::shared_ptr<Database> db;
};

}  // namespace kaldu::storage::test
