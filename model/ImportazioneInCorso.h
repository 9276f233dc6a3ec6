// The marks of an import under way: one small hidden file in the company
// folder per import kind ("ANAGRAFICI", "COLLEZIONI"), a SegnoCartella
// (model/SegnoCartella.h).
//
// The mark is made before the first loader touches a table and removed
// only once a run has been through the last loader of its kind with every
// loader's table stored. Each loader replaces its table whole in one
// transaction, but an import is a chain of loaders: a run killed between
// two of them, one that stops there for any reason (an abort, an error),
// or one that goes on past a loader that could not store its table, leaves
// some tables of the company new and others old. The mark it leaves behind
// is how the next import, the verification, the terminal preparation, the
// mobile export and `info` learn of it (model/LavoriInterrotti.h).
#pragma once

#include "model/SegnoCartella.h"

#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

class SegnoImportazione {
public:
    // Marks an import of kind `tipo` of company `azienda` (trimmed) under
    // way; kaldu::Error when the mark cannot be made durable.
    SegnoImportazione(const std::string& azienda, const std::string& tipo);

    // An earlier run of the same kind had left its mark, which this one
    // took over: the company's tables were already part new, part old.
    bool precedente() const { return precedente_; }
    // Removes the mark: the tables of the kind are all of one run again.
    // kaldu::Error as SegnoCartella::togli.
    void togli() { segno_->togli(); }

private:
    bool precedente_ = false;
    std::optional<SegnoCartella> segno_;
};

// The kinds of import of company `azienda` marked under way: runs that were
// killed part-way (or, seen from outside the import, one still running).
// Empty for a code that names no company folder.
std::vector<std::string> ImportazioniInterrotte(const std::string& azienda);

}  // namespace kaldu::model
