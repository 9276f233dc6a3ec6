// Every refusal of the storage layer, one raising function each, with its
// text kept here and nowhere else (as SQLite keeps its messages in one
// table). Each raises kaldu::Error with the number the Jet engine gives for
// the same refusal, so callers test 3022, 3078, 3163, ... by value.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::storage {

// Offers the storage code calls that end in an exception instead of returning, so a
// value-returning function may finish on one without a dummy return. The few functions that return
// a string give the wording without raising it. ColumnInfo is only declared ahead because
// references to it suffice here, which spares includers the table schema header. The numbers
// beside the declarations are notes: the one thrown is chosen through errnum in the source file,
// so the two have to be changed together.
struct ColumnInfo;

// The texts of the column rules, also raised from triggers; `characters`
// 0 when the length is not known.
std::string textTooLongText(const ColumnInfo& column, std::size_t characters);
// The second argument is the offending value already turned into readable text, since this
// function does no formatting of its own.
std::string conversionText(const ColumnInfo& column, std::string_view shown);
// Takes no length, as the length is zero by definition.
std::string zeroLengthText(const ColumnInfo& column);

// Opening and creating files.
[[noreturn]] void refuseMissingFile(const std::filesystem::path& file);                     // 3024
[[noreturn]] void refuseFolderAsDatabase(const std::filesystem::path& file);                // 3051
[[noreturn]] void refuseSpecialFileAsDatabase(const std::filesystem::path& file);           // 3051
[[noreturn]] void refuseNotADatabase(const std::filesystem::path& file);                    // 3343
[[noreturn]] void refuseReadOnlyFile(const std::filesystem::path& file);                    // 3051
// Save errno straight after the failing call and pass that copy, since calls in between may
// overwrite it.
[[noreturn]] void refuseUnreadableFile(const std::filesystem::path& file, int errnoValue);  // 3051
// Takes the path of the database, not of its folder; the message itself says "The folder of".
[[noreturn]] void refuseReadOnlyFolder(const std::filesystem::path& file);                  // 3051
[[noreturn]] void refuseDatabaseExists(const std::filesystem::path& file);                  // 3204
// Here the argument is the folder itself. makeReplica raises the same number with its own text
// when the target's folder is missing.
[[noreturn]] void refusePathNotFound(const std::filesystem::path& folder);                  // 76
// Has no single number: EEXIST gives 3204, as refuseDatabaseExists does, and any other errno gives
// errnum::PathFileAccess.
[[noreturn]] void refuseCreate(const std::filesystem::path& file, int errnoValue);
// The flag describes the opening that was refused, not the way the other user holds the file.
[[noreturn]] void refuseDatabaseInUse(const std::filesystem::path& file, bool exclusiveWanted);  // 3045
[[noreturn]] void refuseCannotOpen(const std::filesystem::path& file, std::string_view why);     // 3051
[[noreturn]] void refuseLockFile(const std::filesystem::path& lockFile, int errnoValue);         // 3051
[[noreturn]] void refuseDatabaseClosed(const std::filesystem::path& file);                       // 3420
[[noreturn]] void refuseRecordsetClosed();                                                       // 3420
[[noreturn]] void refuseAttachAlias(std::string_view alias);                                     // 3001

// Tables, fields, indexes, properties, saved queries.
[[noreturn]] void refuseNoSuchTable(std::string_view table);                          // 3078
[[noreturn]] void refuseTableExists(std::string_view table);                          // 3010
// Field first, then table: both are string views, so swapped arguments compile and only spoil the
// text. Pass an empty table when none is known.
[[noreturn]] void refuseNoSuchField(std::string_view field, std::string_view table);  // 3265
// For lookups by position; the value is printed as given, so a negative or too large one shows up
// in the message.
[[noreturn]] void refuseNoSuchFieldOrdinal(int ordinal);                              // 3265
[[noreturn]] void refuseNoSuchSavedQuery(std::string_view name);                      // 3265
[[noreturn]] void refuseNoSuchProperty(std::string_view property);                    // 3270
// Index first, then table; the compiler cannot catch a swap.
[[noreturn]] void refuseNoIndex(std::string_view index, std::string_view table);      // 3800
// Shares 3251 with refuseMovesForwardOnly: both mean that the kind of object cannot do what was
// asked.
[[noreturn]] void refuseWithoutRowid(std::string_view table);                         // 3251
[[noreturn]] void refuseMissingName(std::string_view what);                           // 3001
[[noreturn]] void refuseColumnType(std::string_view declaredType);                    // 3001

// Rows and values.
[[noreturn]] void refuseNoCurrentRecord();                                                      // 3021
[[noreturn]] void refuseBookmarkGone();                                                         // 3021
// Covers CancelUpdate as well as Update, since both need a pending AddNew or Edit.
[[noreturn]] void refuseUpdateWithoutEdit();                                                    // 3020
// Pass 0 characters when the length is not known, and the message then gives only the column's
// limit.
[[noreturn]] void refuseTextTooLong(const ColumnInfo& column, std::size_t characters);          // 3163
[[noreturn]] void refuseConversion(const ColumnInfo& column, std::string_view shown);           // 3421
[[noreturn]] void refuseZeroLength(const ColumnInfo& column);                                   // 3315
[[noreturn]] void refuseSeekComparison(std::string_view op);                                    // 3001
// The limit comes before the number given. Both are sizes, so a swap compiles and produces a
// misleading message.
[[noreturn]] void refuseSeekKeys(std::string_view index, std::size_t most, std::size_t given);  // 3001
[[noreturn]] void refuseSeekWithoutIndex();                                                     // 3019
[[noreturn]] void refuseMovesForwardOnly();                                                     // 3251

// Statements and transactions.
[[noreturn]] void refuseEmptyStatement();                                                       // 3075
[[noreturn]] void refuseSeveralStatements(std::string_view sql);                                // 3075
// The expected count comes first; the whole statement is repeated in the message so that the
// failing one can be found.
[[noreturn]] void refuseParameterCount(int expected, std::size_t given, std::string_view sql);  // 3061
[[noreturn]] void refuseTooManyParameters(std::string_view sql);                                // 3001
// Expects the message SQLite gave for the failed statement, which opens the new text.
[[noreturn]] void refuseRowReferenced(std::string_view sqliteMessage);                          // 3200
[[noreturn]] void refuseTransactionEnded();                                                     // 3001
[[noreturn]] void refuseInnerTransactionOpen();                                                 // 3001
[[noreturn]] void refuseUnknownTemplate(std::string_view name);                                 // 5

}  // namespace kaldu::storage
