// The table of the platform's texts.
#include "platform/Messages.h"

#include <array>
#include <cstddef>

namespace kaldu::platform {

namespace {

// Keeps each text beside its enumerator and fills in the placeholders when a message is asked for.
// inOrder runs at compile time and proves that position i of the table holds enumerator i.
// messageText relies on that proof to index the table directly, with no search and no failure path
// for a missing text. The table is constant, so calls share no changing state.
struct Entry {
    // Serves only the compile-time check: messageText finds its row by position and never reads
    // this field.
    Message message;
    const char* text;
};

// In the order of the enumeration, which the check below holds.
constexpr Entry kTexts[] = {
    {Message::BadFileName, "Bad file name: \"%1\""},
    {Message::FolderExists, "Path/file access error (exists): \"%1\""},
    {Message::PathNotFound, "Path not found: \"%1\""},
    {Message::FolderNotEmpty, "Path/file access error (folder not empty): \"%1\""},
    {Message::FileNotFound, "File not found: \"%1\""},
    {Message::TargetIsFolder, "Path/file access error (a folder): \"%1\""},
    {Message::PermissionDenied, "Permission denied: \"%1\""},
    {Message::ReadFailed, "Path/file access error (reading): \"%1\""},
    {Message::FileAlreadyExists, "File already exists: \"%1\""},
    {Message::SystemErrorOnPath, "%1: \"%2\""},
    {Message::PathLeavesRoot, "Bad file name: \"..\" would leave the data root: \"%1\""},
    {Message::PathDriveInside, "Bad file name: a drive inside a path: \"%1\""},
    {Message::PathOnlyDotsOrBlanks, "Bad file name: a name made only of dots or blanks: \"%1\""},
    {Message::PathLinkUnresolved, "Bad file name: a link that cannot be followed: \"%1\""},
    {Message::PathLinkOut, "Bad file name: a link that leads out of its folder: \"%1\""},
    {Message::PathLinkOutOfRoot, "Bad file name: a link that leads out of the data root: \"%1\""},
    {Message::PathWithNul, "Bad file name: a NUL character in a path: \"(with NUL)\""},
    {Message::PathNetworkOrAbsolute, "Bad file name: an absolute or network path without a drive: \"%1\""},
    {Message::PathWithoutDrive, "Bad file name: a path without a drive: \"%1\""},
    {Message::PathDriveInRelative, "Bad file name: a drive in a relative path: \"%1\""},
    {Message::PathAbsoluteForRelative,
     "Bad file name: an absolute path where a relative one is expected: \"%1\""},
    {Message::ReplaceReadOnly, "\"%1\" is read-only: it was left as it is"},
    {Message::ReplaceNotWritten, "\"%1\" could not be written: %2"},
    {Message::ReplaceNotDurable, "\"%1\" is in place, but its folder could not be flushed to disk, so it may "
                                 "not survive a power cut: %2"},
    {Message::LinkLeavesRoot, "the link \"%1\" leads to \"%2\", which leaves the data root"},
    {Message::LinkUnresolved, "the link \"%1\" cannot be followed"},
    {Message::LinkDangling, "the link \"%1\" leads to \"%2\", which does not exist: it was left as it is"},
    {Message::ReplaceFolder, "\"%1\" is a folder, not a file: it was left as it is"},
    {Message::ReplaceNotFile, "\"%1\" is not a plain file: it was left as it is"},
    {Message::ProcessNoProgram, "no program given"},
    {Message::ProcessNotFound, "program not found or not executable: %1"},
    {Message::ProcessCaptureFile, "cannot create the capture file: %1"},
    {Message::ProcessPipe, "pipe: %1"},
    {Message::ProcessFork, "fork: %1"},
    {Message::ProcessCannotStart, "cannot start %1: %2"},
    {Message::ZipEmptyName, "an empty name"},
    {Message::ZipNameNotText, "a name that is not text"},
    {Message::ZipAbsoluteName, "an absolute name"},
    {Message::ZipNameWithDrive, "a name with a drive"},
    {Message::ZipNameLeavesFolder, "a name that leaves the folder (\"..\")"},
    {Message::ZipFolderEntry, "a folder entry"},
    {Message::ZipSubFolderEntry, "an entry inside a sub-folder"},
    {Message::ZipEncrypted, "an encrypted entry"},
    {Message::ZipUnreadableAttributes, "unreadable attributes"},
    {Message::ZipSymbolicLink, "a symbolic link"},
    {Message::ZipNotPlainFile, "not a plain file"},
    {Message::ZipNoSize, "no size in its header"},
    {Message::ZipOverEntryCap, "larger than the cap of %1 (%2)"},
    {Message::ZipOverTotalCap, "the archive passes the total cap of %1"},
    {Message::ZipSuspiciousRatio, "a suspicious compression ratio (%1 from %2)"},
    {Message::ZipOverExpansion,
     "the archive expands past %1, a ratio no real export reaches (%2 of archive)"},
    {Message::ZipCaseTwin, "another entry has the same name but for case"},
    {Message::ZipUnreadableName, "an unreadable name"},
    {Message::ZipUnreadableHeader, "an unreadable header"},
    {Message::ZipFolderOfThatName, "a folder of that name exists"},
    {Message::ZipEntryUnreadable, "cannot be read: %1"},
    {Message::ZipDamagedData, "damaged data: %1"},
    {Message::ZipMoreThanDeclared, "more data than its header declares"},
    {Message::ZipLessThanDeclared, "less data than its header declares"},
    {Message::ZipNeedsArchiveAndFolder, "extractZip needs an archive and a folder"},
    {Message::ZipArchiveNotFound, "archive not found: %1"},
    {Message::ZipFolderNotFound, "folder not found: %1"},
    {Message::ZipCannotOpen, "cannot open archive %1: %2"},
    {Message::ZipCannotCreateTemporary, "cannot create a temporary file in %1: %2"},
    {Message::ZipCannotWrite, "cannot write %1: %2"},
    {Message::Bytes, "%1 bytes"},
    {Message::BoxButtons, "Buttons: %1 (default %2)"},
    {Message::BoxAnswerGiven, "Answer: %1 (from --answers)"},
    {Message::BoxAnswerNotOffered, "Answer %1 from --answers is not a button of this box; taking %2"},
    {Message::BoxAnswerDefault, "Answer: %1 (default)"},
    {Message::BoxAsk, "Answer [%1]: "},
    {Message::BoxNotAButton, "Not a button of this box."},
    {Message::PrinterPageSetUpInDocument,
     "paper size and orientation are set before a document's first output"},
    {Message::PrinterUnknownPaperSize, "Invalid property value: paper size %1"},
    {Message::PrinterUnknownOrientation, "Invalid property value: orientation %1"},
    {Message::PrinterPictureUnreadable, "Invalid picture: \"%1\""},
    {Message::PrinterNone, "Printer error: no printer is available"},
    {Message::PrinterCannotStart, "Printer error: cannot start the document on %1"},
    {Message::PrinterCannotDeliver, "Printer error: cannot deliver the document to %1: %2"},
};

// Compares the table with the enumeration in two steps, first the length and then each position.
// With the first two rows swapped, kTexts[0].message would be 1 instead of 0 and the result false.
constexpr bool inOrder() {
    // Count stands last in the enumeration and the enumerators carry no explicit values, so its
    // number equals how many messages come before it. A new message must be added ahead of it.
    constexpr std::size_t count = static_cast<std::size_t>(Message::Count);
    // The array takes its length from its rows, so a forgotten text makes it shorter rather than
    // leaving an empty row. Testing this first also keeps kTexts[i] within bounds in the loop.
    if (std::size(kTexts) != count)
        return false;
    // Equal lengths alone would not reveal two swapped rows or one message listed twice while
    // another is left out; comparing each row with its own index does.
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<std::size_t>(kTexts[i].message) != i)
            return false;
    return true;
}
// Stops the build when an enumerator is added, moved or removed without the same change in the
// table, so a wrong text cannot appear at run time.
static_assert(inOrder(), "every Message has its text, in the order of the enumeration");

}  // namespace

// Scans the text once, from left to right, copying characters and replacing each placeholder that
// has a value. The first value belongs to %1, and a placeholder may appear more than once or out
// of order, since the digit alone chooses the value.
std::string messageText(Message message, std::initializer_list<std::string_view> values) {
    // The enumerator is used as the index without a bounds check, so callers must pass a real
    // message and never Count, which is one past the last row.
    const std::string_view text = kTexts[static_cast<std::size_t>(message)].text;
    std::string out;
    // Room for the bare text only; long values such as paths may still make the string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds test lets a text end in "%": the NUL used in place of a next character is not
        // a digit, so the sign is copied as it stands.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Turns '1' into 0 and '9' into 8. For a character below '1' the subtraction is negative
        // and wraps to a huge index, which is harmless because the digit range is tested before
        // the index is used.
        const auto index = static_cast<std::size_t>(next - '1');
        // One digit is read, so "%10" means %1 followed by "0", and nine values are the most a
        // text can use. A placeholder without a value stays visible: "%1: %2" given only "pipe"
        // becomes "pipe: %2".
        if (text[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            // The value goes straight to the output and is not scanned again, so a path that
            // itself contains "%2" is shown unchanged.
            out += values.begin()[index];
            ++i;
        } else {
            // There is no escape for a percent sign: "%%1" yields a "%" followed by the first
            // value.
            out += text[i];
        }
    }
    return out;
}

}  // namespace kaldu::platform
