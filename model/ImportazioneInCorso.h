// The mark of a host-file import under way: one small file per company and
// kind ("ANAGRAFICI", "COLLEZIONI") in the company folder, made before the
// first loader touches a table and removed only once a run has been
// through the last loader of its kind with every loader's table stored.
//
// Each loader replaces its table whole in one transaction, but an import is
// a chain of loaders: a run killed between two of them, one that stops
// there for any reason (an abort, an error), or one that goes on past a
// loader that could not store its table, leaves some tables of the company
// new and others old. The mark it leaves behind is how the next
// import, the verification, the terminal preparation, the mobile export and
// `info` learn of it. The mark is written to a temporary file, flushed and
// renamed, and the folder flushed after it is made or removed, so it
// survives a power failure as the tables do. Its name starts with a dot, so
// the commands that move a company folder's database files leave it.
#pragma once

#include <string>
#include <vector>

namespace kaldu::model {

class SegnoImportazione {
public:
    // Marks an import of kind `tipo` of company `azienda` (trimmed) under
    // way; kaldu::Error when the mark cannot be made durable.
    SegnoImportazione(const std::string& azienda, const std::string& tipo);
    // Leaves the mark in place unless togli() was called: a run that ends
    // any other way has not been through all its loaders.
    ~SegnoImportazione() = default;
    SegnoImportazione(const SegnoImportazione&) = delete;
    SegnoImportazione& operator=(const SegnoImportazione&) = delete;

    // An earlier run of the same kind had left its mark, which this one
    // took over: the company's tables were already part new, part old.
    bool precedente() const { return precedente_; }
    // Removes the mark: the tables of the kind are all of one run again.
    void togli();

private:
    std::string file_;
    bool precedente_ = false;
};

// The kinds of import of company `azienda` marked under way: runs that were
// killed part-way (or, seen from outside the import, one still running).
// Empty for a code that names no company folder.
std::vector<std::string> ImportazioniInterrotte(const std::string& azienda);

// One readable line on those runs, for the reports of the roads that read
// the company's tables; empty when there are none.
std::string DescriviImportazioniInterrotte(const std::string& azienda);

}  // namespace kaldu::model
