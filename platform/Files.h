// File and folder helpers over Windows paths, named and failing as the VB
// statements they stand for. Every path is mapped by resolvePath (so names
// are matched without regard to case and paths leaving the root raise 52);
// failures raise kaldu::Error with VB's numbers:
//   53 file not found, 58 file already exists, 70 permission denied,
//   75 path/file access error, 76 path not found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldu::platform {

// Creates one folder. 75 when the name exists already, 76 when its parent is missing.
void MkDir(std::string_view windowsPath);

// Removes an empty folder. 76 when it is missing, 75 when it is not empty.
void RmDir(std::string_view windowsPath);

// Copies a file, replacing the target when it exists. The copy is written to
// a temporary file beside the target and renamed over it, so a failed copy
// never leaves a half-written target. The target follows the rule of every
// file put in place (platform/ReplacementFile.h, replacementTarget): a link
// is written through, a read-only file, a dangling link or a link out of
// the root is refused (75) and left as it is. 53 when the source is
// missing, 76 when the target's folder is missing, 75 when the target is a
// folder.
void FileCopy(std::string_view source, std::string_view target);

// Deletes the files (not folders) matching a pattern with wildcards
// ("C:\VORSEP\KALDU2000\TMP\01\*.*"). 76 when the folder is missing, 53 when
// nothing matches.
void Kill(std::string_view windowsPattern);

// Renames or moves a file or folder. 53 when the old name is missing, 58 when
// the new one exists (a change of case only is allowed), 76 when the new
// name's folder is missing.
void Name(std::string_view oldPath, std::string_view newPath);

// True when the path names an existing file (not a folder).
bool FileExists(std::string_view windowsPath);

// True when the path names an existing folder.
bool FolderExists(std::string_view windowsPath);

// Size of a file in bytes. 53 when it is missing.
std::int64_t FileLen(std::string_view windowsPath);

// Names (not paths) of the files matching a pattern, in order without regard
// to case. A pattern ending in a separator lists every file of the folder;
// a missing folder gives an empty list, as VB's Dir gives "".
std::vector<std::string> Dir(std::string_view windowsPattern);

// Names of the subfolders of a folder, in order without regard to case;
// empty when the folder is missing.
std::vector<std::string> SubFolders(std::string_view windowsFolder);

}  // namespace kaldu::platform
