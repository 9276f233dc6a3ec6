// Record layouts of the host export files, written as data, and the table
// of loaders built from them.
//
// A layout is a table of fields {offset, width, column, how it is filled}:
// raw (the bytes as they stand, blanks kept), trimmed (leading and trailing
// blanks removed), a fixed text written into every row, a named rule of the
// loader's own, or the key a translation record is matched on. Offsets
// count from 0 within the record; every value reaches the database as text
// and the column's type decides what it becomes.
//
// A loader is a main layout, optionally a translation layout applied to the
// rows just loaded (matched on its key field, never adding a row), and the
// statement that empties its table. Every loader runs the one frame of
// Loader.h; these file codes name the tables of the host export files only
// (the warehouse records use the same codes for other tables).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::hostfiles {

class TestateListini;
struct Testata;

// What a rule may know besides the record: facts of the company and of the
// database looked up once per import, never per record.
struct LoadContext {
    bool aziendaHaLinee = true;               // the company being imported has product lines
    std::string ragioneSociale;               // the company's name as configured
    std::int16_t tipologia = 0;               // the company's type (3: ready-made garments)
    const TestateListini* testate = nullptr;  // the price-list headers, for the price rows
};

// What the rules of one load may change as they go, one per load: a flag
// the loader acts on after the load (a serial above the threshold, a key
// filled with "X"), the run's counter of header codes, and the header the
// current record resolved to, shared by the rules of that record.
struct LoadState {
    bool flagged = false;
    std::int32_t counter = 0;
    std::int32_t resolvedRecord = 0;
    const Testata* resolved = nullptr;
    std::string scratch;  // a rule's reusable buffer
};

struct RuleInput {
    std::string_view field;   // the field's bytes
    std::string_view record;  // the whole record, for a rule that reads other fields
    std::int32_t recordNumber = 0;
    const LoadContext& context;
    LoadState& state;
};

enum class Fill {
    Raw,      // the field's bytes as they stand
    Trimmed,  // without leading and trailing blanks
    Fixed,    // `fixed`, the same in every row
    Rule,     // what `rule` makes of the field's bytes
    Key,      // translation layouts: the row to update is the one whose column equals the field
};

// A rule writes the column's bytes (Windows-1252, like the record) into
// `out` and returns true; it returns false to give no value (the column
// keeps its default), and throws Error to refuse the value, which is then
// counted and reported like any value the column refuses.
using FieldRule = bool (*)(const RuleInput& in, std::string& out);

struct Field {
    int offset = 0;
    int width = 0;
    const char* column = nullptr;
    Fill fill = Fill::Raw;
    const char* fixed = nullptr;
    FieldRule rule = nullptr;
};

struct Layout {
    const char* file = nullptr;  // file name in the staging folder, matched without regard to case
    int recordLength = 0;
    const char* table = nullptr;
    std::vector<Field> fields;

    const Field* key() const noexcept;
};

struct LoaderDef {
    const char* name = nullptr;  // "ImportaPagamenti"
    Layout main;
    std::optional<Layout> translation;
    const char* emptying = nullptr;  // the statement that empties the table before it is refilled
    // The file must be there and hold at least one whole record; otherwise
    // the load fails and the table keeps its rows.
    bool fileRequired = false;
};

// Every loader of the host files: the customer side in the import's order,
// then the collections in theirs.
const std::vector<LoaderDef>& Loaders();

// The loader with this name ("ImportaNote") or reading this file ("a017",
// "A050L"), without regard to case; nullptr when none.
const LoaderDef* findLoader(std::string_view nameOrFile);

}  // namespace kaldu::hostfiles
