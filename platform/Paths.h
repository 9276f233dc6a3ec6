// Windows paths of the system mapped onto the data root.
//
// "C:\VORSEP\x" is <root>/c/VORSEP/x. Each component is matched without
// regard to case against what exists, so an existing entry is used whatever
// its case and a new one keeps the spelling given ("R0.dat" where "R0.DAT"
// exists resolves to R0.DAT). "\" and "/" both separate components.
//
// A path that could leave the root is refused with kaldu::Error 52 (bad file
// name): ".." components, a second drive inside the path, an absolute Linux
// path, a path without a drive, a UNC path, NUL bytes, and a path that a
// symbolic link inside the root (or inside the folder of resolveRelative)
// leads out of it: containment is judged on the path with its links
// resolved. Windows drops trailing dots and blanks from names; so do we,
// which also refuses a name made only of dots. Error 76 (path not found) is
// left to the operations that need a folder to exist; resolving touches the
// disk only to read folder listings and follow links.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::platform {

// Host path of a Windows path with a drive ("C:\VORSEP\Kaldu.ini").
std::filesystem::path resolvePath(std::string_view windowsPath);

// Host path of a relative Windows path ("Azienda01\vorsep.mdb") inside a host
// folder, matched the same way; the result never leaves `folder`. A drive,
// a leading separator or ".." is refused with error 52.
std::filesystem::path resolveRelative(const std::filesystem::path& folder, std::string_view relativePath);

// The name of the entry of host folder `folder` that matches `name` without
// regard to case (an exact match first), else `name` unchanged.
std::string matchEntryName(const std::filesystem::path& folder, std::string_view name);

// The Windows path of a host path inside the data root, as the windows show
// and store it: "X:\a\b" for <root>/x/a/b, "X:\" for <root>/x. "" for a
// path outside the root (links resolved, as resolvePath judges them) or
// not under a one-letter drive folder. The one mapping back for every
// window that lets the user choose a folder or a file.
std::string windowsPath(const std::filesystem::path& hostPath);

// Where host path `path` lies with respect to host folder `folder`, both
// with their links resolved, as every file operation follows them: the
// one judgement of "inside" for the resolvers above and for writers that
// follow a link (platform/ReplacementFile.h). Unresolved when the links
// cannot be followed (a loop, a folder we may not read).
enum class Containment { Inside, Outside, Unresolved };
Containment containment(const std::filesystem::path& folder, const std::filesystem::path& path);

// Joins two Windows path parts with exactly one "\" between them.
std::string joinWindowsPath(std::string_view folder, std::string_view name);

// Splits a Windows path at its last separator: {"C:\x", "a.dat"} for
// "C:\x\a.dat"; the folder keeps no trailing separator except after a drive
// ("C:\").
struct WindowsPathParts {
    std::string folder;
    std::string name;
};
WindowsPathParts splitWindowsPath(std::string_view windowsPath);

// True when the text starts with a drive letter and a colon.
bool hasDrive(std::string_view windowsPath) noexcept;

}  // namespace kaldu::platform
