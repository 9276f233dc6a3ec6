// The texts of the storage layer's refusals.
#include "storage/Refusals.h"

#include "platform/Error.h"
#include "storage/TableSchema.h"

#include <cstring>

namespace kaldu::storage {

namespace {

// Builds the wording of the storage layer's refusals and throws it as an Error carrying an errnum
// number. A refuse function does not check that the refusal is due: the caller has already found
// the condition, and control leaves by the exception. The texts of the column rules come from
// separate functions that return the string, so one wording serves both the throw and a caller
// that needs only the text. Quoting is for reading alone: a quote inside a name is not doubled, so
// the result is no SQL literal.
std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string fileInQuotes(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace

void refuseMissingFile(const std::filesystem::path& file) {
    throw Error(errnum::CannotFindFile, "Could not find file " + fileInQuotes(file));
}

// Shares its number with the special, read-only and unreadable file refusals, so a caller testing
// the number cannot tell these cases apart; only the text does.
void refuseFolderAsDatabase(const std::filesystem::path& file) {
    throw Error(errnum::CannotOpenFile, fileInQuotes(file) + " is a folder, not a database");
}

void refuseSpecialFileAsDatabase(const std::filesystem::path& file) {
    throw Error(errnum::CannotOpenFile,
                fileInQuotes(file) + " is not a plain file (a pipe, socket or device), not a database");
}

void refuseNotADatabase(const std::filesystem::path& file) {
    throw Error(errnum::NotADatabase, "Unrecognized database format " + fileInQuotes(file));
}

void refuseReadOnlyFile(const std::filesystem::path& file) {
    throw Error(errnum::CannotOpenFile,
                "The database " + fileInQuotes(file) + " is read-only; it can only be opened read-only");
}

// The errno value comes in as an argument because building the message could itself change errno
// before strerror reads it.
void refuseUnreadableFile(const std::filesystem::path& file, int errnoValue) {
    throw Error(errnum::CannotOpenFile,
                "The database " + fileInQuotes(file) + " cannot be read: " + std::strerror(errnoValue));
}

void refuseReadOnlyFolder(const std::filesystem::path& file) {
    throw Error(errnum::CannotOpenFile, "The folder of " + fileInQuotes(file) +
                                            " is read-only; the database can only be opened read-only");
}

void refuseDatabaseExists(const std::filesystem::path& file) {
    throw Error(errnum::DatabaseExists, "Database " + fileInQuotes(file) + " already exists");
}

void refusePathNotFound(const std::filesystem::path& folder) {
    throw Error(errnum::PathNotFound, "Path not found: " + folder.string());
}

void refuseCreate(const std::filesystem::path& file, int errnoValue) {
    // Losing a race to create the file is reported like any existing database: EEXIST gives the
    // number refuseDatabaseExists uses, and every other errno gives PathFileAccess. The text has
    // the same form either way.
    throw Error(errnoValue == EEXIST ? errnum::DatabaseExists : errnum::PathFileAccess,
                "Cannot create " + fileInQuotes(file) + ": " + std::strerror(errnoValue));
}

// The flag is what the refused caller asked for, and the text tells what stood in the way. Wanting
// exclusive use fails on any other user, so true gives "is already in use by another user";
// wanting shared use fails only on an exclusive holder, so false gives "is already in use
// exclusively by another user".
void refuseDatabaseInUse(const std::filesystem::path& file, bool exclusiveWanted) {
    throw Error(errnum::DatabaseLocked, "The database " + file.string() + " is already in use" +
                                            (exclusiveWanted ? "" : " exclusively") + " by another user");
}

void refuseCannotOpen(const std::filesystem::path& file, std::string_view why) {
    throw Error(errnum::CannotOpenFile, "Cannot open " + fileInQuotes(file) + ": " + std::string(why));
}

void refuseLockFile(const std::filesystem::path& lockFile, int errnoValue) {
    throw Error(errnum::CannotOpenFile, "Cannot create or lock the lock file " + lockFile.string() + ": " +
                                            std::strerror(errnoValue));
}

void refuseDatabaseClosed(const std::filesystem::path& file) {
    throw Error(errnum::ObjectInvalid, "The database " + fileInQuotes(file) + " is closed");
}

// One text covers both causes, so the caller need not find out whether the set or its database was
// closed first.
void refuseRecordsetClosed() {
    throw Error(errnum::ObjectInvalid, "The record set or its database is closed");
}

void refuseAttachAlias(std::string_view alias) {
    throw Error(errnum::InvalidArgument, inQuotes(alias) + " cannot name an attached database");
}

void refuseTableExists(std::string_view table) {
    throw Error(errnum::TableExists, "Table " + inQuotes(table) + " already exists");
}

void refuseNoSuchTable(std::string_view table) {
    throw Error(errnum::NoSuchTable, "The database engine cannot find the input table " + inQuotes(table));
}

void refuseNoSuchField(std::string_view field, std::string_view table) {
    std::string text = "Item not found in this collection: field " + inQuotes(field);
    // An empty table name means the field was not looked up in a named table, and the phrase is
    // left out: "field 'Qty' of table 'Orders'" becomes "field 'Qty'".
    if (!table.empty())
        text += " of table " + inQuotes(table);
    throw Error(errnum::NoSuchField, text);
}

// The ordinal stays unquoted, which keeps position 7 ("field 7") apart from a field that is named
// 7 ("field '7'").
void refuseNoSuchFieldOrdinal(int ordinal) {
    throw Error(errnum::NoSuchField, "Item not found in this collection: field " + std::to_string(ordinal));
}

// Uses the number of a missing field, since both are lookups in a collection; the words "saved
// query" are what sets it apart.
void refuseNoSuchSavedQuery(std::string_view name) {
    throw Error(errnum::NoSuchField, "Item not found in this collection: saved query " + inQuotes(name));
}

// prepareMaster in Replica.cpp compares a caught error's number with PropertyNotFound to treat a
// table as not marked for replication, and rethrows other numbers. Keep that number for an absent
// property.
void refuseNoSuchProperty(std::string_view property) {
    throw Error(errnum::PropertyNotFound, "Property not found: " + inQuotes(property));
}

void refuseNoIndex(std::string_view index, std::string_view table) {
    throw Error(errnum::IndexNotFound, inQuotes(index) + " isn't an index in table " + inQuotes(table));
}

void refuseWithoutRowid(std::string_view table) {
    throw Error(errnum::OperationNotSupported,
                "Table " + inQuotes(table) + " has no rowid and cannot be opened as a record set");
}

// The word is placed straight after "A ", so pass a lower-case noun that begins with a consonant:
// "table" gives "A table needs a name".
void refuseMissingName(std::string_view what) {
    throw Error(errnum::InvalidArgument, "A " + std::string(what) + " needs a name");
}

void refuseColumnType(std::string_view declaredType) {
    throw Error(errnum::InvalidArgument, inQuotes(declaredType) + " is not a column type");
}

void refuseNoCurrentRecord() {
    throw Error(errnum::NoCurrentRecord, "No current record");
}

// Keeps the number of refuseNoCurrentRecord, so callers that handle a missing current record
// handle a vanished bookmark too.
void refuseBookmarkGone() {
    throw Error(errnum::NoCurrentRecord, "No current record: the bookmarked row is gone");
}

void refuseUpdateWithoutEdit() {
    throw Error(errnum::UpdateWithoutAddNew, "Update or CancelUpdate without AddNew or Edit");
}

std::string textTooLongText(const ColumnInfo& column, std::size_t characters) {
    // With maxChars 50 and 62 characters the brackets read "(62 characters, at most 50
    // characters)". With 0 the first part is dropped, leaving "(at most 50 characters)", so an
    // unknown length is never shown as a length of zero.
    return "The field " + inQuotes(column.name) +
           " is too small to accept the amount of data you attempted to add (" +
           (characters ? std::to_string(characters) + " characters, " : std::string()) + "at most " +
           std::to_string(column.maxChars) + " characters)";
}

// The value goes into the text exactly as the caller rendered it, without shortening.
std::string conversionText(const ColumnInfo& column, std::string_view shown) {
    return "Data type conversion error: " + inQuotes(shown) + " cannot be stored in field " +
           inQuotes(column.name);
}

void refuseTextTooLong(const ColumnInfo& column, std::size_t characters) {
    throw Error(errnum::TextTooLong, textTooLongText(column, characters));
}

std::string zeroLengthText(const ColumnInfo& column) {
    return "The field " + inQuotes(column.name) + " cannot be a zero-length string";
}

void refuseZeroLength(const ColumnInfo& column) {
    throw Error(errnum::ZeroLengthText, zeroLengthText(column));
}

void refuseConversion(const ColumnInfo& column, std::string_view shown) {
    throw Error(errnum::DataTypeConversion, conversionText(column, shown));
}

// The quotes make an empty operator visible, as ''.
void refuseSeekComparison(std::string_view op) {
    throw Error(errnum::InvalidArgument, "Invalid Seek comparison " + inQuotes(op));
}

// The lower bound of 1 is fixed in the text. An index taking two keys and given three reads "takes
// 1 to 2 key values, 3 given"; no keys at all reads "0 given".
void refuseSeekKeys(std::string_view index, std::size_t most, std::size_t given) {
    throw Error(errnum::InvalidArgument, "Seek on index " + inQuotes(index) + " takes 1 to " +
                                             std::to_string(most) + " key values, " + std::to_string(given) +
                                             " given");
}

void refuseSeekWithoutIndex() {
    throw Error(errnum::NoCurrentIndex, "Operation is not supported without a current index");
}

void refuseMovesForwardOnly() {
    throw Error(errnum::OperationNotSupported,
                "Operation is not supported for this type of object (forward-only record set)");
}

void refuseEmptyStatement() {
    throw Error(errnum::SqlError, "Empty SQL statement");
}

void refuseSeveralStatements(std::string_view sql) {
    throw Error(errnum::SqlError, "Only one SQL statement may be run at a time (" + std::string(sql) + ")");
}

// The text states both counts, so it reads correctly whichever is larger: 3 expected and 1 given,
// or the reverse. The number is TooFewParameters in both cases.
void refuseParameterCount(int expected, std::size_t given, std::string_view sql) {
    throw Error(errnum::TooFewParameters, "The statement expects " + std::to_string(expected) +
                                              " parameter values, " + std::to_string(given) + " given (" +
                                              std::string(sql) + ")");
}

void refuseTooManyParameters(std::string_view sql) {
    throw Error(errnum::InvalidArgument, "Too many parameter values for: " + std::string(sql));
}

// SQLite's own message comes first and unchanged, so its detail is kept ahead of the added
// explanation.
void refuseRowReferenced(std::string_view sqliteMessage) {
    throw Error(errnum::RelatedRecordsExist,
                std::string(sqliteMessage) + ": the row is referenced by another table");
}

void refuseTransactionEnded() {
    throw Error(errnum::InvalidArgument, "The transaction has already ended");
}

// Has the same number as refuseTransactionEnded; only the text tells a transaction already
// finished from one whose inner transaction must end first.
void refuseInnerTransactionOpen() {
    throw Error(errnum::InvalidArgument, "An inner transaction is still open");
}

void refuseUnknownTemplate(std::string_view name) {
    throw Error(errnum::InvalidProcedureCall, "No schema for template \"" + std::string(name) + "\"");
}

}  // namespace kaldu::storage
