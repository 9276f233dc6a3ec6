// The in-memory index of the price-list headers.
#include "hostfiles/Listini.h"

#include "core/Vb.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

namespace kaldu::hostfiles {

namespace {

std::string_view senzaBlanchiFinali(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string testo(const storage::Value& v) {
    return platform::utf8ToCp1252(v.textOr());
}

}  // namespace

// Headers and price rows match only if both codes are written alike: "12" and "0012" both become
// "0012".
std::string codiceTestata(std::string_view testo) {
    return core::Format(core::Val(testo), "0000");
}

TestateListini TestateListini::leggi(storage::Database& db) {
    TestateListini t;
    // The order matters: aggiungi keeps the first header of a repeated code, so rowid order
    // decides which one a price row finds.
    auto rs = db.openQuery("SELECT Cod_List, Raggr, Divisa, um, Codice FROM Testata_Listini ORDER BY rowid");
    for (; !rs.eof(); rs.moveNext())
        t.aggiungi({testo(rs.field(0)), testo(rs.field(1)), testo(rs.field(2)), testo(rs.field(3)),
                    codiceTestata(rs.field(4).textOr())});
    return t;
}

// Both maps hold positions in testate_, not pointers, because the vector may move its elements as
// it grows. For the same reason a pointer returned by a lookup holds only until the next header is
// added.
void TestateListini::aggiungi(Testata t) {
    const std::size_t i = testate_.size();
    codici_.emplace(t.codice, i);  // the first of a code stays
    std::string k;
    chiave(k, t.codList, t.raggr, t.divisa, t.um);
    // As with codes, a repeated key keeps its first header.
    chiavi_.emplace(std::move(k), i);
    // This comes last because it moves t, whose texts the two maps have just read.
    testate_.push_back(std::move(t));
}

// The code is compared as it stands, so "12" does not find "0012"; it must be in the form
// codiceTestata gives.
const Testata* TestateListini::perCodice(std::string_view codice) const {
    const auto it = codici_.find(std::string(codice));
    return it == codici_.end() ? nullptr : &testate_[it->second];
}

const Testata* TestateListini::perChiave(std::string_view codList, std::string_view raggr,
                                         std::string_view divisa, std::string_view um,
                                         std::string& scratch) const {
    // The buffer's old content is overwritten, and its capacity is reused from one lookup to the
    // next.
    chiave(scratch, codList, raggr, divisa, um);
    const auto it = chiavi_.find(scratch);
    return it == chiavi_.end() ? nullptr : &testate_[it->second];
}

void TestateListini::chiave(std::string& out, std::string_view codList, std::string_view raggr,
                            std::string_view divisa, std::string_view um) {
    out.clear();
    for (std::string_view part : {codList, raggr, divisa, um}) {
        for (char c : senzaBlanchiFinali(part))
            out += platform::asciiLower(c);
        // The separator keeps the parts apart: without it, "AB" and "C" would give the same key as
        // "A" and "BC".
        out += '\x1f';  // no text of a key holds it
    }
}

}  // namespace kaldu::hostfiles
