// Mapping of Windows paths onto the data root, component by component.
#include "platform/Paths.h"

#include "platform/DataRoot.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/TextCase.h"

#include <cctype>
#include <system_error>
#include <vector>

namespace kaldu::platform {

namespace fs = std::filesystem;

namespace {

// Turns Windows path text into host paths and back. resolvePath and resolveRelative follow the
// same order: refuse NULs and wrong beginnings, split and check the components, match each name on
// disk, then judge the finished path with its links followed. The text is thus checked before any
// folder is listed, and the link check sees the path that will be returned. Refusals of a path end
// in refuse, which throws, while windowsPath answers "" instead.
[[noreturn]] void refuse(std::string_view path, Message why) {
    throw Error(errnum::BadFileName, messageText(why, {path}));
}

bool isSeparator(char c) noexcept {
    return c == '\\' || c == '/';
}

// The components of a relative Windows path, checked so that none can leave
// the folder it is resolved in.
std::vector<std::string> checkedComponents(std::string_view whole, std::string_view rest) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The "<=" lets an empty rest make one pass; after the last component start becomes size + 1
    // and the loop ends.
    while (start <= rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        std::string part(rest.substr(start, end - start));
        start = end + 1;
        // Doubled, leading and trailing separators give empty parts, so "\a\\.\b" yields just a
        // and b.
        if (part.empty() || part == ".")
            continue;
        // Tested before the trimming below, which would reduce ".." to nothing and report it with
        // the wrong message.
        if (part == "..")
            refuse(whole, Message::PathLeavesRoot);
        if (part.find(':') != std::string::npos)
            refuse(whole, Message::PathDriveInside);
        // Windows drops trailing dots and blanks from a name.
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.pop_back();
        if (part.empty())
            refuse(whole, Message::PathOnlyDotsOrBlanks);
        out.push_back(std::move(part));
    }
    return out;
}

// Each name is looked up in the folder built so far, so the order counts. Below a folder that does
// not exist nothing can match, and the remaining names keep the spelling given.
fs::path resolveComponents(fs::path folder, const std::vector<std::string>& components) {
    for (const std::string& name : components)
        folder /= matchEntryName(folder, name);
    return folder;
}

// Symbolic links are followed by every file operation, so a name inside the
// boundary that links out of it would lead the operation out too: the check
// is made on the path with its links resolved. A path whose links cannot be
// resolved (a loop, a folder we may not read) cannot be shown to stay inside
// and is refused as well.
void refuseLinkOut(std::string_view whole, const fs::path& boundary, const fs::path& resolved, Message out) {
    // The last two cases need no break because refuse never returns.
    switch (containment(boundary, resolved)) {
    case Containment::Inside:
        return;
    case Containment::Outside:
        refuse(whole, out);
    case Containment::Unresolved:
        refuse(whole, Message::PathLinkUnresolved);
    }
}

// Passes an empty path to refuse, as this message has fixed words in place of the path.
void refuseNul(std::string_view path) {
    if (path.find('\0') != std::string_view::npos)
        refuse({}, Message::PathWithNul);
}

}  // namespace

Containment containment(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last components do not exist yet, so files about to be
    // created can be judged too.
    const fs::path inside = fs::weakly_canonical(folder, ec);
    if (ec)
        return Containment::Unresolved;
    const fs::path real = fs::weakly_canonical(path, ec);
    if (ec)
        return Containment::Unresolved;
    auto r = real.begin();
    // Compares whole components, not characters: /data/rootx is not inside /data/root, though the
    // text begins alike. The folder itself counts as inside.
    for (auto b = inside.begin(); b != inside.end(); ++b, ++r)
        if (b->empty())
            break;  // the trailing separator of a folder
        else if (r == real.end() || *r != *b)
            return Containment::Outside;
    return Containment::Inside;
}

bool hasDrive(std::string_view path) noexcept {
    if (path.size() < 2 || path[1] != ':')
        return false;
    const char d = path[0];
    return (d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z');
}

std::string matchEntryName(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    // symlink_status looks at the link and not its target, so a dangling link with this exact name
    // still counts as an entry.
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec)
        return std::string(name);

    std::string best;
    bool found = false;
    // The error-code forms keep a missing or unreadable folder from throwing; the loop just ends.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (!equalsNoCase(entry, name))
            continue;
        // Among entries that differ only in case, the one lessNoCase ranks lowest wins; on a tie
        // the one listed earlier stays.
        if (!found || lessNoCase(entry, best))
            best = std::move(entry);
        found = true;
    }
    return found ? best : std::string(name);
}

fs::path resolvePath(std::string_view windowsPath) {
    refuseNul(windowsPath);
    if (!hasDrive(windowsPath)) {
        if (!windowsPath.empty() && isSeparator(windowsPath[0]))
            refuse(windowsPath, Message::PathNetworkOrAbsolute);
        refuse(windowsPath, Message::PathWithoutDrive);
    }
    const std::string drive(1, asciiLower(windowsPath[0]));
    const fs::path root = DataRoot::current();
    // Only the two characters of the drive are cut off, so "C:x" and "C:\x" give the same path.
    fs::path resolved =
        resolveComponents(root / drive, checkedComponents(windowsPath, windowsPath.substr(2)));
    // The boundary is the root, not the drive's folder, so a link from c into d is accepted.
    refuseLinkOut(windowsPath, root, resolved, Message::PathLinkOutOfRoot);
    return resolved;
}

fs::path resolveRelative(const fs::path& folder, std::string_view relativePath) {
    refuseNul(relativePath);
    if (hasDrive(relativePath))
        refuse(relativePath, Message::PathDriveInRelative);
    if (!relativePath.empty() && isSeparator(relativePath[0]))
        refuse(relativePath, Message::PathAbsoluteForRelative);
    fs::path resolved = resolveComponents(folder, checkedComponents(relativePath, relativePath));
    // Here the boundary is the given folder, so a link to elsewhere in the data root is refused.
    refuseLinkOut(relativePath, folder, resolved, Message::PathLinkOut);
    return resolved;
}

std::string windowsPath(const std::filesystem::path& hostPath) {
    std::error_code ec;
    const auto radice = std::filesystem::weakly_canonical(DataRoot::current(), ec);
    if (ec)
        return "";
    const auto percorso = std::filesystem::weakly_canonical(hostPath, ec);
    if (ec || !hostPath.is_absolute())
        return "";
    const auto relativo = percorso.lexically_relative(radice);
    // "." is the root itself, which has no drive letter to show; ".." begins a path outside it.
    if (relativo.empty() || *relativo.begin() == ".." || *relativo.begin() == ".")
        return "";
    std::string out;
    for (const auto& parte : relativo) {
        const std::string nome = parte.string();
        // The first component becomes the drive and later ones are appended: c/VORSEP/x gives
        // "C:\VORSEP\x".
        if (out.empty()) {
            if (nome.size() != 1 || !std::isalpha(static_cast<unsigned char>(nome[0])))
                return "";
            out = std::string(1, char(std::toupper(static_cast<unsigned char>(nome[0])))) + ":";
        } else if (!nome.empty()) {
            out += "\\" + nome;
        }
    }
    // Two characters mean a bare drive such as "C:", which needs its separator to name the root
    // folder.
    return out.size() == 2 ? out + "\\" : out;
}

// "C:\" and "\a" give "C:\a". An empty folder returns the name without its leading separators, and
// an empty name leaves the folder ending in one.
std::string joinWindowsPath(std::string_view folder, std::string_view name) {
    while (!name.empty() && isSeparator(name.front()))
        name.remove_prefix(1);
    std::string out(folder);
    if (out.empty())
        return std::string(name);
    if (!isSeparator(out.back()))
        out += '\\';
    out += name;
    return out;
}

WindowsPathParts splitWindowsPath(std::string_view path) {
    std::size_t cut = std::string_view::npos;
    // Counts from size down to 1 and looks at i - 1, since an unsigned index could not go below
    // zero to stop.
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1])) {
            cut = i - 1;
            break;
        }
    if (cut == std::string_view::npos) {
        // With no separator, "C:a.dat" splits into "C:" and "a.dat".
        if (hasDrive(path))
            return {std::string(path.substr(0, 2)), std::string(path.substr(2))};
        return {"", std::string(path)};
    }
    std::string folder(path.substr(0, cut));
    // Keep the separator of a drive's root so the folder stays "C:\".
    if (folder.size() == 2 && hasDrive(folder))
        folder += path[cut];
    return {folder, std::string(path.substr(cut + 1))};
}

}  // namespace kaldu::platform
