// Zip extraction on libzip: each entry is judged by its name, its kind and
// its sizes before a byte of it is written; then it is streamed into a
// temporary file in the folder and renamed into place.
#include "platform/Zip.h"

#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/TextCase.h"
#include "platform/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace kaldu::platform {
namespace {

namespace fs = std::filesystem;

using Problem = std::optional<std::string>;

Problem problem(Message m, std::initializer_list<std::string_view> values = {}) {
    return messageText(m, values);
}

std::string sizeText(std::uint64_t bytes) {
    return messageText(Message::Bytes, {std::to_string(bytes)});
}

// The archive, opened read-only and discarded (never written back) at the end.
class Archive {
public:
    explicit Archive(zip_t* za) : za_(za) {}
    ~Archive() {
        if (za_)
            zip_discard(za_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    zip_t* get() const { return za_; }

private:
    zip_t* za_;
};

std::string openErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The entry's name in UTF-8. libzip keeps the raw bytes and, asked to follow
// the format strictly, converts every name not flagged UTF-8 from code page
// 437. So the two readings agree exactly when the name is flagged UTF-8 (or
// plain ASCII), and differ for a legacy name, which here is Windows-1252.
std::optional<std::string> entryName(zip_t* za, zip_uint64_t index) {
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return std::nullopt;
    const std::string rawName(raw);
    const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (!strict)
        return std::nullopt;
    if (rawName == strict)
        return rawName;
    return cp1252ToUtf8(rawName);
}

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// A name must be text: well-formed, and free of control characters (a line
// break in a file name would split every listing and log line that shows it;
// the five bytes Windows-1252 leaves undefined decode to C1 controls).
bool isText(std::string_view utf8) {
    if (!isWellFormedUtf8(utf8))
        return false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)
            return false;  // U+0080..U+009F
    }
    return true;
}

// Only a plain name at the top level may be written.
Problem nameProblem(std::string_view name) {
    if (name.empty())
        return problem(Message::ZipEmptyName);
    if (!isText(name))
        return problem(Message::ZipNameNotText);
    if (isSeparator(name.front()))
        return problem(Message::ZipAbsoluteName);
    if (hasDrive(name))
        return problem(Message::ZipNameWithDrive);
    if (name == "." || name == "..")
        return problem(Message::ZipNameLeavesFolder);
    if (name.find_first_of("/\\") == std::string_view::npos)
        return std::nullopt;

    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return problem(Message::ZipNameLeavesFolder);
        start = end + 1;
    }
    if (name.find_first_of("/\\") == name.size() - 1)
        return problem(Message::ZipFolderEntry);
    return problem(Message::ZipSubFolderEntry);
}

// Links, folders, devices: anything but a regular file. Unix archivers keep
// the file's mode in the high half of the external attributes; DOS ones keep
// the folder bit in the low byte.
Problem kindProblem(zip_t* za, zip_uint64_t index, const zip_stat_t& st) {
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return problem(Message::ZipEncrypted);

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return problem(Message::ZipUnreadableAttributes);
    if (opsys == ZIP_OPSYS_UNIX) {
        const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
        if (type == S_IFLNK)
            return problem(Message::ZipSymbolicLink);
        if (type == S_IFDIR)
            return problem(Message::ZipFolderEntry);
        if (type != 0 && type != S_IFREG)
            return problem(Message::ZipNotPlainFile);
    } else if (opsys == ZIP_OPSYS_DOS && (attributes & 0x10u)) {
        return problem(Message::ZipFolderEntry);
    }
    return std::nullopt;
}

// The most the whole archive may expand to: its own size times the ratio,
// with ratioFloor as a floor so that a small archive of ordinary files is
// never judged by its ratio, and never past the total cap.
std::uint64_t expansionCap(std::uint64_t archiveBytes, const ZipLimits& limits) {
    const std::uint64_t byRatio =
        archiveBytes > limits.maxTotalSize / std::max<std::uint64_t>(limits.maxRatio, 1)
            ? limits.maxTotalSize
            : archiveBytes * limits.maxRatio;
    return std::min(std::max(byRatio, limits.ratioFloor), limits.maxTotalSize);
}

Problem sizeProblem(const zip_stat_t& st, const ZipLimits& limits, std::uint64_t totalSoFar,
                    std::uint64_t archiveBytes) {
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        return problem(Message::ZipNoSize);
    if (st.size > limits.maxEntrySize)
        return problem(Message::ZipOverEntryCap, {sizeText(limits.maxEntrySize), sizeText(st.size)});
    if (st.size > limits.maxTotalSize || totalSoFar > limits.maxTotalSize - st.size)
        return problem(Message::ZipOverTotalCap, {sizeText(limits.maxTotalSize)});
    if (st.size >= limits.ratioFloor && (st.comp_size == 0 || st.size / st.comp_size > limits.maxRatio))
        return problem(Message::ZipSuspiciousRatio, {sizeText(st.size), sizeText(st.comp_size)});
    // Many entries each small enough to escape the ratio test above would
    // still fill the disk from a small archive: the total is capped as well.
    const std::uint64_t cap = expansionCap(archiveBytes, limits);
    if (st.size > cap || totalSoFar > cap - st.size)
        return problem(Message::ZipOverExpansion, {sizeText(cap), sizeText(archiveBytes)});
    return std::nullopt;
}

// How writing one entry went: damaged data refuse that entry only; a failure
// to write stops the extraction, since the next entry would fail the same way.
struct WriteOutcome {
    enum Kind { Written, Damaged, WriteFailed } kind;
    std::string text;
    std::uint64_t bytes = 0;
};

WriteOutcome writeEntry(zip_t* za, zip_uint64_t index, std::uint64_t declared, const fs::path& folder,
                        const fs::path& target) {
    zip_file_t* file = zip_fopen_index(za, index, 0);
    if (!file)
        return {WriteOutcome::Damaged, messageText(Message::ZipEntryUnreadable, {zip_strerror(za)})};

    ReplacementFile temp(folder);
    if (!temp.opened()) {
        zip_fclose(file);
        return {WriteOutcome::WriteFailed,
                messageText(Message::ZipCannotCreateTemporary, {folder.string(), std::strerror(errno)})};
    }

    static constexpr std::size_t chunk = 64 * 1024;
    std::string buffer(chunk, '\0');
    std::uint64_t done = 0;
    WriteOutcome outcome{WriteOutcome::Written, "", 0};
    while (outcome.kind == WriteOutcome::Written) {
        const zip_int64_t n = zip_fread(file, buffer.data(), chunk);
        if (n < 0) {
            outcome = {WriteOutcome::Damaged,
                       messageText(Message::ZipDamagedData, {zip_file_strerror(file)})};
            break;
        }
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
        // The header's size passed the caps; data beyond it would not have.
        if (done > declared)
            outcome = {WriteOutcome::Damaged, messageText(Message::ZipMoreThanDeclared)};
        else if (!temp.write(buffer.data(), static_cast<std::size_t>(n)))
            outcome = {WriteOutcome::WriteFailed,
                       messageText(Message::ZipCannotWrite, {target.string(), std::strerror(errno)})};
    }
    const int closeError = zip_fclose(file);
    if (outcome.kind != WriteOutcome::Written)
        return outcome;
    if (closeError != 0)
        return {WriteOutcome::Damaged, messageText(Message::ZipDamagedData, {openErrorText(closeError)})};
    if (done != declared)
        return {WriteOutcome::Damaged, messageText(Message::ZipLessThanDeclared)};
    if (!temp.commit(target))
        return {WriteOutcome::WriteFailed,
                messageText(Message::ZipCannotWrite, {target.string(), std::strerror(errno)})};
    return {WriteOutcome::Written, "", done};
}

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

ZipResult extractZip(const fs::path& archive, const fs::path& folder, const ZipLimits& limits) {
    if (archive.empty() || folder.empty())
        throw Error(errnum::InvalidProcedureCall, messageText(Message::ZipNeedsArchiveAndFolder));

    ZipResult result;
    std::error_code ec;
    if (!fs::is_regular_file(archive, ec)) {
        result.error = messageText(Message::ZipArchiveNotFound, {archive.string()});
        return result;
    }
    if (!isDirectory(folder)) {
        result.error = messageText(Message::ZipFolderNotFound, {folder.string()});
        return result;
    }

    int openError = 0;
    Archive za(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!za.get()) {
        result.error = messageText(Message::ZipCannotOpen, {archive.string(), openErrorText(openError)});
        return result;
    }

    const std::uint64_t archiveBytes = fs::file_size(archive, ec);
    if (ec) {
        result.error = messageText(Message::ZipCannotOpen, {archive.string(), ec.message()});
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    // Names that two entries share but for case: on a folder matched without
    // regard to case the second would silently replace the first, so neither
    // is written.
    std::map<std::string, int> caseCount;
    for (zip_int64_t i = 0; i < count; ++i)
        if (const auto name = entryName(za.get(), static_cast<zip_uint64_t>(i)))
            ++caseCount[asciiLower(*name)];

    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::optional<std::string> name = entryName(za.get(), index);
        if (!name) {
            result.refused.push_back({"#" + std::to_string(i), messageText(Message::ZipUnreadableName)});
            continue;
        }
        auto refuse = [&](std::string reason) { result.refused.push_back({*name, std::move(reason)}); };

        if (Problem p = nameProblem(*name)) {
            refuse(*p);
            continue;
        }
        if (caseCount[asciiLower(*name)] > 1) {
            refuse(messageText(Message::ZipCaseTwin));
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), index, 0, &st) != 0) {
            refuse(messageText(Message::ZipUnreadableHeader));
            continue;
        }
        if (Problem p = kindProblem(za.get(), index, st)) {
            refuse(*p);
            continue;
        }
        if (Problem p = sizeProblem(st, limits, total, archiveBytes)) {
            refuse(*p);
            continue;
        }

        fs::path target;
        try {
            target = resolveRelative(folder, *name);
        } catch (const Error& e) {
            refuse(e.what());
            continue;
        }
        if (isDirectory(target)) {
            refuse(messageText(Message::ZipFolderOfThatName));
            continue;
        }

        const WriteOutcome out = writeEntry(za.get(), index, st.size, folder, target);
        if (out.kind == WriteOutcome::Damaged) {
            refuse(out.text);
            continue;
        }
        if (out.kind == WriteOutcome::WriteFailed) {
            result.error = out.text;
            return result;
        }
        total += out.bytes;
        result.extracted.push_back(target.filename().string());
    }
    result.ok = result.refused.empty();
    return result;
}

}  // namespace kaldu::platform
