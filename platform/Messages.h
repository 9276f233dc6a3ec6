// The platform layer's own texts: every error it raises, every refusal and
// failure it reports, and the lines of the console message box, in one
// table indexed by Message, as SQLite keeps its messages in one table. A
// text may hold %1, %2, ... which messageText fills in order; callers add
// no words of their own, so each text is written, and can be reviewed, once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kaldu::platform {

enum class Message {
    // Files and folders, with VB's run-time error numbers; %1 is the path.
    BadFileName,
    FolderExists,
    PathNotFound,
    FolderNotEmpty,
    FileNotFound,
    TargetIsFolder,
    PermissionDenied,
    ReadFailed,
    FileAlreadyExists,
    SystemErrorOnPath,  // %1 the system's text, %2 the path
    // Windows paths refused (error 52); %1 the path.
    PathLeavesRoot,
    PathDriveInside,
    PathOnlyDotsOrBlanks,
    PathLinkUnresolved,
    PathLinkOut,        // out of the folder a relative path is taken in
    PathLinkOutOfRoot,  // out of the data root
    PathWithNul,
    PathNetworkOrAbsolute,
    PathWithoutDrive,
    PathDriveInRelative,
    PathAbsoluteForRelative,
    // Files replaced whole (error 75 where raised); %1 the file or link.
    ReplaceReadOnly,
    ReplaceNotWritten,  // %2 the system's text
    ReplaceNotDurable,  // %2 the system's text
    LinkLeavesRoot,     // %2 where the link leads
    LinkUnresolved,
    LinkDangling,    // %2 where the link leads
    ReplaceFolder,   // a folder stands where the file goes
    ReplaceNotFile,  // neither a file nor a folder (a pipe, a device)
    // Processes; %1 the program or the system's text.
    ProcessNoProgram,
    ProcessNotFound,
    ProcessCaptureFile,
    ProcessPipe,
    ProcessFork,
    ProcessCannotStart,  // %1 the program, %2 the system's text
    // Zip extraction: refusals of one entry.
    ZipEmptyName,
    ZipNameNotText,
    ZipAbsoluteName,
    ZipNameWithDrive,
    ZipNameLeavesFolder,
    ZipFolderEntry,
    ZipSubFolderEntry,
    ZipEncrypted,
    ZipUnreadableAttributes,
    ZipSymbolicLink,
    ZipNotPlainFile,
    ZipNoSize,
    ZipOverEntryCap,     // %1 the cap, %2 the entry's size
    ZipOverTotalCap,     // %1 the cap
    ZipSuspiciousRatio,  // %1 the size, %2 the compressed size
    ZipOverExpansion,    // %1 the cap, %2 the archive's size
    ZipCaseTwin,
    ZipUnreadableName,
    ZipUnreadableHeader,
    ZipFolderOfThatName,
    ZipEntryUnreadable,  // %1 libzip's text
    ZipDamagedData,      // %1 libzip's text
    ZipMoreThanDeclared,
    ZipLessThanDeclared,
    // Zip extraction: failures of the whole.
    ZipNeedsArchiveAndFolder,
    ZipArchiveNotFound,        // %1 the archive
    ZipFolderNotFound,         // %1 the folder
    ZipCannotOpen,             // %1 the archive, %2 the reason
    ZipCannotCreateTemporary,  // %1 the folder, %2 the system's text
    ZipCannotWrite,            // %1 the file, %2 the system's text
    Bytes,                     // %1 a number of bytes
    // The console message box.
    BoxButtons,           // %1 the buttons, %2 the default
    BoxAnswerGiven,       // %1 the button
    BoxAnswerNotOffered,  // %1 the answer, %2 the default taken
    BoxAnswerDefault,     // %1 the button
    BoxAsk,               // %1 the buttons
    BoxNotAButton,
    // The printer.
    PrinterPageSetUpInDocument,
    PrinterUnknownPaperSize,    // %1 the value
    PrinterUnknownOrientation,  // %1 the value
    PrinterPictureUnreadable,   // %1 the picture
    PrinterNone,
    PrinterCannotStart,    // %1 the destination
    PrinterCannotDeliver,  // %1 the destination, %2 the system's text
    Count
};

// The text of a message with its values in place of %1, %2, ...
std::string messageText(Message message, std::initializer_list<std::string_view> values = {});

}  // namespace kaldu::platform
