// The catalogue of the empty database templates: which schema builds which
// file, at the fixed Windows paths the system copies them from.
//
// The system never alters a template's tables at run time; every table,
// field and index a database needs comes from its template, built here from
// the schema text in data/.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::storage {

struct Template {
    std::string name;         // schema name in data/ ("configurazione", ...)
    std::string windowsPath;  // where the system looks for the template
};

// Every template the system knows, in a fixed order.
const std::vector<Template>& Templates();

// Builds the template at its Windows path when missing; true when it was
// built. An existing file is never touched. A name with no schema is error 5.
bool EnsureTemplate(const std::string& name);

// Builds a fresh database from a template's schema at a host path (for
// tests and for callers that need a new database of that shape). The file
// must not exist.
void CreateFromSchema(const std::string& name, const std::filesystem::path& file);

}  // namespace kaldu::storage
