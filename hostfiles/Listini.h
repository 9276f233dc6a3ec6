// The price-list headers of the company database in memory, read once
// before the price rows are loaded, so that a row finds its header without
// a query of its own.
//
// A row names its header either by the header's code or by its key (list
// code, grouping, currency, unit of measure). Header codes need not be
// unique (a code the counter made can equal one the host gave): a code
// finds the first header of that code in the order the headers were loaded,
// always the same one. Keys compare as the table compares them, without
// regard to case, and with trailing blanks ignored, so that a key the host
// left blank ("X" and blanks in a row) finds the header stored as "X".
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kaldu::storage {
class Database;
}

namespace kaldu::hostfiles {

// One header, its texts in Windows-1252 like the host records.
struct Testata {
    std::string codList, raggr, divisa, um;
    std::string codice;  // the header code formatted "0000"
};

class TestateListini {
public:
    // Every row of Testata_Listini in the order it was loaded.
    static TestateListini leggi(storage::Database& db);

    void aggiungi(Testata t);
    std::size_t size() const noexcept { return testate_.size(); }

    // The first header with this code ("0012"); nullptr when none.
    const Testata* perCodice(std::string_view codice) const;
    // The header with this key; `scratch` is the caller's reusable buffer.
    const Testata* perChiave(std::string_view codList, std::string_view raggr, std::string_view divisa,
                             std::string_view um, std::string& scratch) const;

private:
    static void chiave(std::string& out, std::string_view codList, std::string_view raggr,
                       std::string_view divisa, std::string_view um);

    std::vector<Testata> testate_;
    std::unordered_map<std::string, std::size_t> codici_, chiavi_;
};

// A header code as the tables keep it: the text read as VB's Val reads it,
// formatted "0000"; "0000" for a text that holds no number.
std::string codiceTestata(std::string_view testo);

}  // namespace kaldu::hostfiles
