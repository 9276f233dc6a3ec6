// Template catalogue: schema name -> template file under the data root.
#include "storage/Templates.h"

#include "data/Schemas.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/Database.h"
#include "storage/Refusals.h"

namespace kaldu::storage {

const std::vector<Template>& Templates() {
    // Only templates whose schema exists are listed; the others join as the
    // roads that need them are built.
    static const std::vector<Template> all = [] {
        const std::vector<Template> known = {
            {"configurazione", "c:\\windows\\configurazione.mdb"},
            {"terminal", "c:\\windows\\terminal.mdb"},
            {"vorsep", "c:\\windows\\vorsep.mdb"},
            // Not copied anywhere: the reports' work tables live in it.
            {"workdb", "c:\\vorsep\\kaldu2000\\report\\workdb.mdb"},
        };
        std::vector<Template> present;
        for (const auto& t : known)
            if (data::schemaSql(t.name))
                present.push_back(t);
        return present;
    }();
    return all;
}

void CreateFromSchema(const std::string& name, const std::filesystem::path& file) {
    const char* sql = data::schemaSql(name);
    if (!sql)
        refuseUnknownTemplate(name);
    Database::createEmpty(file, sql);
}

bool EnsureTemplate(const std::string& name) {
    for (const auto& t : Templates()) {
        if (t.name != name)
            continue;
        auto file = platform::resolvePath(t.windowsPath);
        if (std::filesystem::exists(file))
            return false;
        std::filesystem::create_directories(file.parent_path());
        CreateFromSchema(name, file);
        return true;
    }
    refuseUnknownTemplate(name);
}

}  // namespace kaldu::storage
