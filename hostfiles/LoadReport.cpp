// Collecting and printing a loader's report.
#include "hostfiles/LoadReport.h"

namespace kaldu::hostfiles {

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

std::string describe(const LoadReport& r) {
    std::string s = r.loader + " (" + r.table + "): ";
    if (r.ok)
        s += "loaded, " + std::to_string(r.written) + " rows written";
    else
        s += "FAILED, table left as it was: " + r.failure;
    if (r.updated || r.unmatched)
        s += ", " + std::to_string(r.updated) + " rows translated, " + std::to_string(r.unmatched) +
             " translations without a row";
    if (r.refused)
        s += ", " + std::to_string(r.refused) + " records refused";
    if (r.valuesRefused)
        s += ", " + std::to_string(r.valuesRefused) + " values refused";
    s += "\n";
    for (const auto& f : r.files) {
        s += "  file " + f.file + ": ";
        if (f.missing) {
            s += "missing, read as no records\n";
            continue;
        }
        s += std::to_string(f.read) + " of " + std::to_string(f.records) + " records read";
        if (f.damaged)
            s += ", " + std::to_string(f.damaged) + " damaged";
        if (f.ignoredBytes)
            s += ", " + std::to_string(f.ignoredBytes) + " bytes after the last record ignored";
        s += "\n";
    }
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
    if (r.reasonsLeftOut)
        s += "  ... and " + std::to_string(r.reasonsLeftOut) + " more\n";
    return s;
}

}  // namespace kaldu::hostfiles
