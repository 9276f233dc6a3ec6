// The marks of work on a company folder that leaves it unfit to read until
// it ends: one small hidden file in the company folder per import kind
// ("ANAGRAFICI", "COLLEZIONI") and one for the rebuild of the environment.
//
// Import: the mark is made before the first loader touches a table and
// removed only once a run has been through the last loader of its kind
// with every loader's table stored. Each loader replaces its table whole in
// one transaction, but an import is a chain of loaders: a run killed
// between two of them, one that stops there for any reason (an abort, an
// error), or one that goes on past a loader that could not store its table,
// leaves some tables of the company new and others old. The mark it leaves
// behind is how the next import, the verification, the terminal
// preparation, the mobile export and `info` learn of it.
//
// Rebuild: the mark is made before the first file of the company folder
// is moved to the backup and names where they go; it is removed once the
// company has its new replica, or its files are back. A rebuild killed in
// between leaves a folder without its database (or with one nobody has
// checked): until a rebuild ends, every road that needs the company
// database refuses and says where the files are, and nothing makes a new
// company database in its place.
//
// Each mark is written to a temporary file, flushed and renamed, and the
// folder flushed after it is made or removed, so it survives a power
// failure as the tables do. Its name starts with a dot, so the commands
// that move a company folder's database files leave it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kaldu::model {

// A mark file in a company folder, made durable and removed durably.
class SegnoCartella {
public:
    // Writes `testo` as the mark `file`; kaldu::Error 75 (naming `cosa`)
    // when it cannot be made durable.
    SegnoCartella(std::filesystem::path file, const std::string& testo, const std::string& cosa);
    // Leaves the mark in place unless togli() was called: work that ends
    // any other way has not been through to its end.
    ~SegnoCartella() = default;
    SegnoCartella(const SegnoCartella&) = delete;
    SegnoCartella& operator=(const SegnoCartella&) = delete;

    // Removes the mark and flushes its folder; kaldu::Error 75 when it could
    // not be removed, or its removal may not survive a power cut (the mark
    // may then come back, which only repeats the warning).
    void togli();
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::string cosa_;
    bool tolto_ = false;
};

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

// One readable line on those runs, for the reports of the roads that read
// the company's tables; empty when there are none. An interrupted rebuild
// of the company's environment is told first (RicostruzioneInterrotta), as
// it leaves the company database elsewhere.
std::string DescriviImportazioniInterrotte(const std::string& azienda);

class SegnoRicostruzione {
public:
    // Marks the rebuild of the company folder `cartella` (a host path)
    // under way, its files going to `copia` (a Windows path). The backup
    // folders named by an earlier mark left there are kept in the new one:
    // a run that takes over a killed one leaves those files where they are.
    // kaldu::Error when the mark cannot be made durable.
    SegnoRicostruzione(const std::filesystem::path& cartella, const std::string& copia);
    // Removes the mark: the company folder is whole again. kaldu::Error as
    // SegnoCartella::togli.
    void togli() { segno_->togli(); }

private:
    std::optional<SegnoCartella> segno_;
};

// The backup folders named by the rebuild mark of company `azienda`, when a
// rebuild of its environment was interrupted (or, seen from outside, is
// running); nullopt when there is none. An empty list when the mark cannot
// be read.
std::optional<std::vector<std::string>> RicostruzioneInterrotta(const std::string& azienda);
// The same for the company folder `cartella` (a host path).
std::optional<std::vector<std::string>> RicostruzioneInterrottaIn(const std::filesystem::path& cartella);

// One readable line on that rebuild, saying where the files are; empty
// when there is none.
std::string DescriviRicostruzioneInterrotta(const std::string& azienda);

// kaldu::Error 3024 (the company database is not there to read) with
// DescriviRicostruzioneInterrotta when a rebuild of the company's
// environment was interrupted; nothing otherwise. For every road that
// opens the company database, before it opens or makes it.
void RifiutaSeRicostruzioneInterrotta(const std::string& azienda);

}  // namespace kaldu::model
