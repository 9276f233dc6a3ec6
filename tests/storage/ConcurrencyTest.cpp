// Several processes on one database file, and a process killed in the
// middle of a write: no corruption, no lost or half-written rows, no
// success reported for what was not stored, no false refusals.
#include "ChildProcesses.h"
#include "StorageFixture.h"
#include "storage/Transaction.h"

#include <set>

namespace kaldu::storage::test {

namespace fs = std::filesystem;
using kaldu::test::Child;
using kaldu::test::finishChild;
using kaldu::test::report;
using kaldu::test::startChild;
using kaldu::test::waitForGo;

namespace {

constexpr const char* kOrders = R"sql(
CREATE TABLE Testate (Numero INTEGER NOT NULL, Cliente TEXT(10), Note TEXT(60));
CREATE UNIQUE INDEX "Testate_PrimaryKey" ON Testate (Numero);
CREATE TABLE Righe (Numero INTEGER NOT NULL, Riga INTEGER NOT NULL, Articolo TEXT(20), Qta DOUBLE);
CREATE UNIQUE INDEX "Righe_PrimaryKey" ON Righe (Numero, Riga);
)sql";

constexpr int kLines = 20;

std::string integrity(const fs::path& file) {
    return Database::open(file, {.readOnly = true})->openQuery("PRAGMA integrity_check").field(0).toText();
}

// One order as a registration writes it: header, then a second read-only
// connection of the same process looks up a number (as the renumbering
// does, inside the writer's transaction), then the lines.
void registerOrder(const fs::path& file, int numero) {
    auto db = Database::open(file);
    Transaction tr(*db);
    auto head = db->openTable("Testate");
    head.addNew();
    head.setField("Numero", numero);
    head.setField("Cliente", "C" + std::to_string(numero % 97));
    head.setField("Note", std::string(50, 'n'));
    head.update();
    {
        auto reader = Database::open(file, {.readOnly = true});
        reader->openQuery("SELECT max(Numero) FROM Testate").field(0);
    }
    auto lines = db->openTable("Righe");
    for (int r = 1; r <= kLines; ++r) {
        lines.addNew();
        lines.setField("Numero", numero);
        lines.setField("Riga", r);
        lines.setField("Articolo", "ART" + std::to_string(numero * 100 + r));
        lines.setField("Qta", Value(r * 1.5));
        lines.update();
    }
    tr.commit();
}

}  // namespace

// A read-only connection opened and closed beside a writer of the same
// process leaves the writer's locks in place: another process still cannot
// write until the writer commits.
TEST(StorageConcurrency, ASecondConnectionKeepsTheWritersLocks) {
    TempDir dir;
    const auto file = dir / "vorsep.mdb";
    Database::createEmpty(file, kOrders);
    Child other = startChild([&](int out, int go) {
        waitForGo(go);
        auto db = Database::open(file);
        db->execute("PRAGMA busy_timeout = 0");
        try {
            db->execute("INSERT INTO Testate (Numero) VALUES (2)");
        } catch (const Error& e) {
            report(out, std::to_string(e.number()));
            return 0;
        }
        report(out, "written");
        return 0;
    });

    auto writer = Database::open(file);
    Transaction tr(*writer);
    writer->execute("INSERT INTO Testate (Numero) VALUES (1)");
    Database::open(file, {.readOnly = true})->close();
    Database::open(file)->close();
    other.go();
    std::vector<std::string> lines;
    EXPECT_EQ(finishChild(other, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::to_string(errnum::RecordLocked));
    tr.commit();
    EXPECT_EQ(integrity(file), "ok");
}

// Processes registering orders at once: the file stays sound and every
// order is either stored whole and reported stored, or absent and reported
// failed.
TEST(StorageConcurrency, RegistrationsFromSeveralProcesses) {
    TempDir dir;
    const auto file = dir / "vorsep.mdb";
    Database::createEmpty(file, kOrders);
    constexpr int kProcesses = 4, kOrdersEach = 40;
    std::vector<Child> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(startChild([&, p](int out, int) {
            for (int i = 1; i <= kOrdersEach; ++i) {
                const int numero = p * 1000 + i;
                try {
                    registerOrder(file, numero);
                    report(out, std::to_string(numero));
                } catch (const Error&) {
                    // reported failed: must be absent
                }
            }
            return 0;
        }));
    }
    std::set<int> reported;
    for (auto& c : children) {
        std::vector<std::string> lines;
        EXPECT_EQ(finishChild(c, lines), 0);
        for (const auto& l : lines)
            reported.insert(std::stoi(l));
    }
    ASSERT_EQ(integrity(file), "ok");
    EXPECT_FALSE(reported.empty());

    auto db = Database::open(file, {.readOnly = true});
    std::set<int> stored;
    for (auto rs = db->openQuery("SELECT Numero FROM Testate"); !rs.eof(); rs.moveNext())
        stored.insert(int(rs.field(0).toInt()));
    EXPECT_EQ(stored, reported);
    for (auto rs = db->openQuery("SELECT Numero, count(*) FROM Righe GROUP BY Numero"); !rs.eof();
         rs.moveNext()) {
        EXPECT_TRUE(reported.count(int(rs.field(0).toInt()))) << "lines of an unreported order";
        EXPECT_EQ(rs.field(1).toInt(), kLines) << "order " << rs.field(0).toInt();
    }
    EXPECT_EQ(db->openQuery("SELECT count(DISTINCT Numero) FROM Righe").field(0).toInt(),
              int64_t(reported.size()));
}

// A writer killed in the middle of its transaction leaves a hot journal;
// a read-only opening rolls it back and reads the data as committed.
TEST(StorageConcurrency, ReadOnlyOpeningRecoversAfterACrash) {
    TempDir dir;
    const auto file = dir / "vorsep.mdb";
    Database::createEmpty(file, kOrders);
    registerOrder(file, 1);

    Child writer = startChild([&](int out, int) {
        auto db = Database::open(file);
        db->execute("PRAGMA cache_size = 5");  // spill: the file itself changes before the commit
        Transaction tr(*db);
        db->execute("DELETE FROM Righe");
        for (int n = 2; n < 400; ++n)
            db->execute("INSERT INTO Righe (Numero, Riga, Articolo) VALUES (?, 1, ?)",
                        {Value(n), Value(std::string(18, 'x'))});
        report(out, "mid-transaction");
        ::pause();
        return 0;
    });
    kaldu::test::killAfterFirstReport(writer);
    ASSERT_TRUE(fs::exists(dir / "vorsep.mdb-journal"));

    auto db = Database::open(file, {.readOnly = true});
    EXPECT_EQ(db->openQuery("SELECT count(*) FROM Righe").field(0).toInt(), kLines);
    EXPECT_EQ(db->openQuery("PRAGMA integrity_check").field(0).toText(), "ok");
    expectError(errnum::DatabaseReadOnly, [&] { db->execute("DELETE FROM Righe"); });
    EXPECT_FALSE(fs::exists(dir / "vorsep.mdb-journal"));
}

// Shared openings and closings from several processes at once are never
// refused: only a real exclusive holder refuses.
TEST(StorageConcurrency, SharedOpeningsBesideProcessesThatClose) {
    TempDir dir;
    const auto file = dir / "vorsep.mdb";
    Database::createEmpty(file, kOrders);
    constexpr int kProcesses = 4, kRounds = 300;
    std::vector<Child> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(startChild([&, p](int out, int) {
            for (int i = 0; i < kRounds; ++i) {
                try {
                    Database::open(file, {.readOnly = p % 2 == 1})->close();
                } catch (const Error& e) {
                    report(out, std::to_string(e.number()) + " " + e.what());
                    return 1;
                }
            }
            return 0;
        }));
    }
    for (auto& c : children) {
        std::vector<std::string> lines;
        EXPECT_EQ(finishChild(c, lines), 0) << (lines.empty() ? "" : lines[0]);
    }
    EXPECT_TRUE(fs::exists(dir / "vorsep.mdb.lck"));

    // And an exclusive holder in another process still refuses.
    Child shared = startChild([&](int out, int go) {
        waitForGo(go);
        try {
            Database::open(file);
        } catch (const Error& e) {
            report(out, std::to_string(e.number()));
        }
        return 0;
    });
    auto exclusive = Database::open(file, {.exclusive = true});
    shared.go();
    std::vector<std::string> lines;
    EXPECT_EQ(finishChild(shared, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::to_string(errnum::DatabaseLocked));
}

}  // namespace kaldu::storage::test
