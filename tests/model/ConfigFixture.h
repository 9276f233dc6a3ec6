// A temporary data root holding "C:\VORSEP\KALDU2000\Configurazione.mdb"
// built from the configuration template, with PercorsoApplicazione set to
// that folder, and small helpers to fill and read its tables directly.
#pragma once

#include "core/Globals.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/QueryText.h"
#include "tests/support/TempRoot.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>

namespace kaldu::model::test {

inline constexpr const char* kCartellaDati = "C:\\VORSEP\\KALDU2000";
inline constexpr const char* kConfigurazione = "C:\\VORSEP\\KALDU2000\\Configurazione.mdb";

// Runs f and checks that it raises kaldu::Error with `number`.
inline void expectError(int number, const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "expected error " << number << ", nothing was raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), number) << e.what();
    }
}

class ConfigTest : public kaldu::test::TempRootTest {
protected:
    void SetUp() override {
        core::ResetGlobals();
        root_.makeFolder(kCartellaDati);
        storage::CreateFromSchema("configurazione", platform::resolvePath(kConfigurazione));
        core::G().PercorsoApplicazione = kCartellaDati;
    }
    void TearDown() override { core::ResetGlobals(); }

    // A connection of the test's own to the configuration database.
    storage::Database& db() {
        if (!db_)
            db_ = storage::Database::open(platform::resolvePath(kConfigurazione));
        return *db_;
    }
    void sql(const char* text, std::initializer_list<storage::Value> params = {}) {
        db().execute(text, params);
    }

    // The rows of a query as "a|b;c|d", Nulls as "<null>".
    std::string righe(const char* query, std::initializer_list<storage::Value> params = {}) {
        return kaldu::test::rowsText(db(), query, params);
    }
    std::int64_t conta(const std::string& tabella) {
        auto rs = db().openQuery("SELECT COUNT(*) FROM \"" + tabella + "\"");
        return rs.field(0).toInt();
    }

    std::shared_ptr<storage::Database> db_;
};

}  // namespace kaldu::model::test
