// A temporary data root with a company database built from the company
// template, the staging folder of company 01 and helpers that write
// fixed-width records and read tables back.
#pragma once

#include "core/Globals.h"
#include "hostfiles/Layouts.h"
#include "hostfiles/Loader.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace kaldu::hostfiles::test {

inline constexpr const char* kCartellaDati = "C:\\VORSEP\\KALDU2000";
inline constexpr const char* kStaging = "C:\\VORSEP\\KALDU2000\\tmp01";
inline constexpr const char* kDatabase = "C:\\VORSEP\\KALDU2000\\Azienda01\\vorsep.mdb";

// One record of `length` blanks with texts placed at their offsets.
inline std::string record(int length, std::initializer_list<std::pair<int, std::string>> fields) {
    std::string r(std::size_t(length), ' ');
    for (const auto& [offset, text] : fields)
        r.replace(std::size_t(offset), text.size(), text);
    r.resize(std::size_t(length), ' ');
    return r;
}

// A load stopped by one of its checks: its one box is a system-modal stop
// (4112) with this title and text, and the pointer is the arrow again.
inline void expectStopBox(const platform::ScriptedMessageBox& box, const std::string& title,
                          const std::string& text) {
    ASSERT_EQ(box.calls().size(), 1u);
    EXPECT_EQ(box.calls()[0].title, title);
    EXPECT_EQ(box.calls()[0].text, text);
    EXPECT_EQ(box.calls()[0].style, 4112);
    EXPECT_EQ(platform::uiServices().pointer(), platform::POINTER_DEFAULT);
}

class HostFilesTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        core::G().PercorsoApplicazione = kCartellaDati;
        core::G().AziendaSelezionata = " 01 ";
        root_.makeFolder(kStaging);
        root_.makeFolder(std::string(kCartellaDati) + "\\Azienda01");
        storage::CreateFromSchema("vorsep", dbPath());
        db_ = storage::Database::open(dbPath());
    }
    void TearDown() override {
        db_.reset();
        core::ResetGlobals();
    }

    static std::filesystem::path dbPath() { return platform::resolvePath(kDatabase); }
    std::filesystem::path staging() const { return platform::resolvePath(kStaging); }
    storage::Database& db() { return *db_; }

    // Writes a host file into the staging folder.
    void file(const std::string& name, const std::string& bytes) {
        root_.write(std::string(kStaging) + "\\" + name, bytes);
    }
    bool fileExists(const std::string& name) { return std::filesystem::exists(staging() / name); }

    LoadReport load(const char* loader, const LoadContext& context = {}) {
        return runLoader(*db_, *findLoader(loader), staging(), context);
    }

    // The rows of a query as "a|b;c|d", Nulls as "<null>".
    std::string rows(const std::string& query) { return kaldu::test::rowsText(*db_, query); }
    std::int64_t count(const std::string& table) {
        return db_->openQuery("SELECT COUNT(*) FROM " + table).field(0).toInt();
    }

    std::shared_ptr<storage::Database> db_;
};

}  // namespace kaldu::hostfiles::test
