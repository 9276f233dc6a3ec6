// Extraction of a zip archive into one folder, as the shell's zip window
// does for the host export archive "trasf.zip".
//
// Archives come from a diskette or a folder someone else filled, so only
// plain files at the top level of the archive are written. Everything else is
// refused and reported, and nothing of a refused entry reaches the disk: names
// that are absolute, carry a drive, ".." or a separator (any sub-folder
// entry), links and other non-regular entries, encrypted entries, entries over
// the size caps or with a compression ratio no real export file reaches, and
// entries whose data turn out damaged, names that are not text (control
// characters), and entries whose names differ only in case ("a101" and
// "A101": one would silently replace the other, so neither is written).
// Besides the caps on one entry, the whole archive may expand to at most
// maxRatio times its own size (ratioFloor at least) and maxTotalSize: an
// archive of many small entries of zeros is stopped as a single large one is.
//
// An entry name is matched onto an existing file of the folder without regard
// to case and overwrites it ("a101" replaces "A101" and keeps that spelling).
// Each file is written to a temporary file in the folder and renamed into
// place, so a failed extraction never leaves a half-written file and never
// spoils the file it would have replaced.
//
// Names are Windows-1252, or UTF-8 when the entry says so; the file on disk
// gets the UTF-8 name. A bad archive or folder is reported, never thrown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kaldu::platform {

struct ZipLimits {
    std::uint64_t maxEntrySize = 512ull << 20;  // bytes of one extracted file
    std::uint64_t maxTotalSize = 2ull << 30;    // bytes of all extracted files together
    // Uncompressed over compressed size. Fixed-width host files full of
    // blanks compress well, but not by hundreds; a ratio is only judged on
    // entries of at least ratioFloor bytes, where it means something, and on
    // the archive as a whole (all it extracts over its size on disk) once
    // the total passes ratioFloor.
    std::uint64_t maxRatio = 200;
    std::uint64_t ratioFloor = 1ull << 20;
};

struct ZipRefusal {
    std::string name;    // the entry's name, decoded to UTF-8
    std::string reason;  // readable text
};

struct ZipResult {
    // True only when the archive was read whole and every entry extracted:
    // a refused entry means the folder does not hold what the archive sent.
    bool ok = false;
    std::vector<std::string> extracted;  // names written, as spelled on disk, in archive order
    std::vector<ZipRefusal> refused;     // entries not written, in archive order
    std::string error;                   // why extraction stopped ("" when it did not)
};

// Extracts `archive` into the existing host folder `folder`. Throws
// kaldu::Error only for an empty path argument.
ZipResult extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
                     const ZipLimits& limits = {});

}  // namespace kaldu::platform
