// The SQL that builds each empty database template, by template name
// ("configurazione", "vorsep", "terminal", "workdb"). The text comes from
// data/<name>.sql, embedded at build time.
#pragma once

#include <string>
#include <vector>

namespace kaldu::data {

struct Schema {
    const char* name;
    const char* sql;
};

const std::vector<Schema>& schemas();

// The schema of one template, or nullptr.
inline const char* schemaSql(const std::string& name) {
    for (const auto& s : schemas())
        if (name == s.name)
            return s.sql;
    return nullptr;
}

}  // namespace kaldu::data
