// A mark of work under way in a company folder: one small hidden file that
// says the folder is unfit to read until the work ends (the import's marks,
// model/ImportazioneInCorso.h; the rebuild's, model/SegnoRicostruzione.h).
//
// A mark is written to a temporary file of its own name's prefix
// (platform::replacementPrefix), flushed and renamed, and the folder
// flushed after it is made or removed, so it survives a power failure as
// the tables do. A writer killed before its rename leaves that temporary
// file; whoever holds the lock that keeps the mark's other writers away
// removes it (platform::removeReplacementLeftovers). Its name starts with a
// dot, so the commands that move a company folder's files leave it. The
// mark's first line names the process that made it ("pid N").
#pragma once

#include <filesystem>
#include <string>

namespace kaldu::model {

// The company folder of a company code (CartellaAzienda, as a host path),
// where its marks are; empty when the code cannot name one (blank, or not
// letters and digits alone).
std::filesystem::path CartellaDeiSegni(const std::string& azienda);

// A mark file in a company folder, made durable and removed durably.
class SegnoCartella {
public:
    // Writes the line naming this process, then `testo`, as the mark
    // `file`; kaldu::Error 75 (naming `cosa`) when it cannot be made
    // durable.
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

}  // namespace kaldu::model
