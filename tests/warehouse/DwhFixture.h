// A warehouse database made from the company template on a temporary data
// root, with the log folder, a fixed clock, and helpers that build host
// lines from a record layout and read rows back.
#pragma once

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Templates.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempRoot.h"
#include "warehouse/DataWareHouse.h"
#include "warehouse/TracciatiDwh.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kaldu::warehouse::test {

inline constexpr const char* kDbDwh = "c:\\vorsep\\dwh\\vorsep.mdb";

class DwhTest : public kaldu::test::TempRootTest {
protected:
    DwhTest() : clock_({2026, 12, 17, 9, 5, 30, 0}), scoped_(clock_) {
        root_.makeFolder("c:\\vorsep\\kaldu2000");
        root_.makeFolder("c:\\vorsep\\dwh");
        storage::CreateFromSchema("vorsep", dbPath());
        db_ = storage::Database::open(dbPath());
    }

    std::filesystem::path dbPath() const { return platform::resolvePath(kDbDwh); }

    static const TracciatoRecord& tracciato(std::string_view codice) {
        const auto* t = trovaTracciato(codice);
        if (!t)
            throw std::runtime_error("no layout " + std::string(codice));
        return *t;
    }

    // A line of the layout's length: code, letter, then each named field
    // padded with blanks (or cut) to its width; other fields blank.
    static std::string riga(std::string_view codice, char lettera,
                            const std::map<std::string, std::string>& campi = {}) {
        const auto& t = tracciato(codice);
        std::string s(t.lunghezza, ' ');
        s.replace(0, 4, codice);
        s[4] = lettera;
        for (const auto& c : t.campi) {
            if (!c.colonna)
                continue;
            auto it = campi.find(c.colonna);
            if (it == campi.end())
                continue;
            std::string v = it->second.substr(0, c.lunghezza);
            v.resize(c.lunghezza, ' ');
            s.replace(c.inizio, c.lunghezza, v);
        }
        return s;
    }

    // Opens the tables, hands the lines in and closes them.
    void carica(const std::vector<std::string>& righe, bool soloListini = false) {
        dwh_.SoloListini = soloListini;
        dwh_.ApriTabelleDwh(db_);
        dwh_.cobolLog.apri();
        for (const auto& r : righe)
            dwh_.SmistaRecordHost(r);
        dwh_.FineProgramma();
        dwh_.cobolLog.chiudi();
        dwh_.ChiudiTabelleDwh();
    }

    std::int64_t conta(const std::string& tabella, const std::string& where = "") {
        return db_->openQuery("SELECT count(*) FROM " + tabella + (where.empty() ? "" : " WHERE " + where))
            .field(0)
            .toInt();
    }

    // One column of the rows of a query, as text ("<Null>" for a Null).
    std::vector<std::string> colonna(const std::string& sql) {
        std::vector<std::string> v;
        for (auto rs = db_->openQuery(sql); !rs.eof(); rs.moveNext())
            v.push_back(rs.field(0).isNull() ? "<Null>" : rs.field(0).toText());
        return v;
    }

    std::string dwhLog() const { return root_.read("c:\\vorsep\\kaldu2000\\dwh.log"); }
    std::string cobolLog() const { return root_.read("c:\\vorsep\\kaldu2000\\cobol.log"); }

    const ConteggioTabella conteggio(std::string_view tabella) const {
        for (const auto& r : dwh_.resoconto())
            if (r.tabella == tabella)
                return r.conteggio;
        return {};
    }

    platform::FakeClock clock_;
    platform::ScopedClock scoped_;
    std::shared_ptr<storage::Database> db_;
    DataWareHouse dwh_;
};

}  // namespace kaldu::warehouse::test
