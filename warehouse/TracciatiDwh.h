// The 34 host record layouts of the warehouse load, written once as data:
// per record code its table, line length, kind of table (keyed or
// append-only), key columns in seek order and the slices of the line.
//
// Invariants that tests/warehouse/TracciatiDwhTest.cpp checks against the
// template schema: every slice lies inside 5..lunghezza-1, the slices (the
// unread ones included, as slices without a column) cover 5..lunghezza-1
// without gaps or overlaps, every column exists in its table, and the key
// of a keyed table is the "PrimaryKey" index of that table in the same order.
//
// The codes are those of the host records, not of the host files: record
// a060 fills CodiciCosto, file a060 fills Composizioni. Never share this
// table with the host-file layouts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kaldu::warehouse {

enum class TipoTabella { ConChiave, SoloAggiunta };

// A record's own rule beside the generic frame.
enum class RegolaRecord {
    Nessuna,
    TipoFidoDueMeta,    // a101: tipofido joined from two halves of 10 characters
    ControlloConferma,  // a205: ordered quantity check after a stored line
};

struct CampoRecord {
    std::uint16_t inizio;  // first character, counted from 0
    std::uint16_t lunghezza;
    const char* colonna;  // nullptr: characters that are not read
};

struct TracciatoRecord {
    const char* codice;  // 4 characters, compared case-sensitively
    const char* tabella;
    const char* caricatore;   // the loader's name, for reports
    std::uint16_t lunghezza;  // characters of the line the loader sees
    TipoTabella tipo;
    std::vector<const char*> chiave;  // columns in seek order (keyed tables)
    std::vector<CampoRecord> campi;   // in line order
    RegolaRecord regola = RegolaRecord::Nessuna;
};

// The 34 layouts, in the order the record codes were always compared.
const std::vector<TracciatoRecord>& TracciatiDwh();

// The 34 tables in the order they are opened, emptied tables first.
const std::vector<const char*>& TabelleDwhInOrdineDiApertura();

// The layout of a record code, or nullptr. A table built once, not a chain
// of comparisons; `codice` is the first 4 characters of the line.
const TracciatoRecord* trovaTracciato(std::string_view codice) noexcept;

}  // namespace kaldu::warehouse
