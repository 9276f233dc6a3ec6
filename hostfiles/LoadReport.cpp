// Collecting and printing a loader's report.
#include "hostfiles/LoadReport.h"

#include "platform/Error.h"

namespace kaldu::hostfiles {

// This stores the reason alone and leaves refused and valuesRefused to the caller. After 12 calls,
// ten reasons are held and reasonsLeftOut is 2.
void LoadReport::note(Refusal r) {
    if (reasons.size() < kMaxReasons)
        reasons.push_back(std::move(r));
    else
        ++reasonsLeftOut;
}

bool LoadReport::anyMissing() const {
    for (const auto& f : files)
        if (f.missing)
            return true;
    return false;
}

// The error number counts only for a load that failed; with ok set, the answer is false whatever
// failureNumber holds.
bool LoadReport::databaseHeld() const {
    return !ok && errnum::isHeldByAnother(failureNumber);
}

namespace {

// "1 row", "2 rows": a count with its noun.
std::string conta(std::int64_t n, const char* nome) {
    // Zero takes the plural, "0 rows", and the noun must be one that forms it with a plain s.
    return std::to_string(n) + " " + nome + (n == 1 ? "" : "s");
}

}  // namespace

std::string describe(const LoadReport& r) {
    std::string s = r.loader + " (" + r.table + "): ";
    if (r.ok)
        s += "loaded, " + conta(r.written, "row") + " written";
    else
        s += "FAILED, table left as it was: " + r.failure;
    // One count above zero prints both: 5 updated and 0 unmatched gives ", 5 rows translated, 0
    // translations without a row".
    if (r.updated || r.unmatched)
        s += ", " + conta(r.updated, "row") + " translated, " + conta(r.unmatched, "translation") +
             " without a row";
    if (r.refused)
        s += ", " + conta(r.refused, "record") + " refused";
    if (r.valuesRefused)
        s += ", " + conta(r.valuesRefused, "value") + " refused";
    s += "\n";
    for (const auto& f : r.files) {
        s += "  file " + f.file + ": ";
        if (f.missing) {
            s += "missing, read as no records\n";
            continue;
        }
        // The noun follows the file's count, not the number read: "0 of 1 record read".
        s += std::to_string(f.read) + " of " + conta(f.records, "record") + " read";
        if (f.damaged)
            s += ", " + std::to_string(f.damaged) + " damaged";
        if (f.ignoredBytes)
            s += ", " + conta(f.ignoredBytes, "byte") + " after the last record ignored";
        s += "\n";
    }
    // Parts that are zero or empty drop out. A refused value in record 12 gives the file, "record
    // 12", its column, the reason and "(error 3163)"; a reason about the whole file has no record
    // number.
    for (const auto& why : r.reasons) {
        s += "  " + why.file;
        if (why.record)
            s += " record " + std::to_string(why.record);
        if (!why.column.empty())
            s += " column " + why.column;
        s += ": " + why.reason;
        if (why.number)
            s += " (error " + std::to_string(why.number) + ")";
        s += "\n";
    }
    // Together with the lines above, this accounts for each reason passed to note.
    if (r.reasonsLeftOut)
        s += "  ... and " + std::to_string(r.reasonsLeftOut) + " more\n";
    return s;
}

}  // namespace kaldu::hostfiles
