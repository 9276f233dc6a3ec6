// The one error type of the storage and platform layers.
//
// It carries the number the original engine would have raised (Jet's 3022
// for a duplicate key, VB's 53 for a missing file, ...) so that procedures
// can test it by value the way the system always has, plus a readable
// description of our own.
#pragma once

#include <stdexcept>
#include <string>

namespace kaldu {

// Numbers tested or reported by the system. Jet numbers for the database
// engine, VB run-time numbers for files and conversions.
namespace errnum {
inline constexpr int TypeMismatch = 13;       // VB: text a number cannot take
inline constexpr int Overflow = 6;            // VB: number out of range
inline constexpr int BadFileName = 52;        // VB: bad file name or number
inline constexpr int FileNotFound = 53;       // VB
inline constexpr int FileAlreadyExists = 58;  // VB
inline constexpr int PermissionDenied = 70;   // VB
inline constexpr int PathFileAccess = 75;     // VB: path/file access error
inline constexpr int PathNotFound = 76;       // VB
inline constexpr int InvalidProcedureCall =
    5;  // VB: invalid argument; also a collection's unknown key or position
inline constexpr int KeyAlreadyAssociated = 457;    // VB: collection key already in use
inline constexpr int NoCurrentRecord = 3021;        // Jet
inline constexpr int DuplicateKey = 3022;           // Jet
inline constexpr int CannotFindFile = 3024;         // Jet: database file missing
inline constexpr int DatabaseLocked = 3045;         // Jet: file already in use
inline constexpr int CannotOpenFile = 3051;         // Jet: read-only or no access
inline constexpr int NoSuchTable = 3078;            // Jet
inline constexpr int TableExists = 3010;            // Jet: table already exists
inline constexpr int TextTooLong = 3163;            // Jet: field too small
inline constexpr int NoSuchField = 3265;            // Jet: item not found in collection
inline constexpr int PropertyNotFound = 3270;       // Jet
inline constexpr int NotADatabase = 3343;           // Jet: unrecognised database format
inline constexpr int DataTypeConversion = 3421;     // Jet: data type conversion error
inline constexpr int UpdateWithoutAddNew = 3020;    // Jet: Update without AddNew or Edit
inline constexpr int IndexNotFound = 3800;          // Jet: not an index in this table
inline constexpr int OperationNotSupported = 3251;  // Jet
inline constexpr int SqlError = 3075;               // Jet: syntax error in query
inline constexpr int GenericDbError = 3000;         // Jet: reserved error
inline constexpr int UserCancelled = 32755;         // common dialog cancel
inline constexpr int InvalidUseOfNull = 94;         // VB: a Null where a value is needed
inline constexpr int InvalidArgument = 3001;        // Jet: invalid argument (Seek comparison, keys)
inline constexpr int NoCurrentIndex = 3019;         // Jet: operation invalid without a current index
inline constexpr int DatabaseReadOnly = 3027;       // Jet: database or object is read-only
inline constexpr int TooFewParameters = 3061;       // Jet: unknown name in a query
inline constexpr int RelatedRecordsExist = 3200;    // Jet: row referenced by another table
inline constexpr int RelatedRecordRequired = 3201;  // Jet: referenced row missing
inline constexpr int RecordLocked = 3260;           // Jet: locked by another user
inline constexpr int FieldRequired = 3314;          // Jet: field cannot contain a Null
inline constexpr int ValidationRule = 3317;         // Jet: validation rule violated
inline constexpr int ZeroLengthText = 3315;         // Jet: field cannot be a zero-length string
inline constexpr int ObjectInvalid = 3420;          // Jet: object invalid or no longer set
inline constexpr int DatabaseExists = 3204;         // Jet: database already exists
inline constexpr int InvalidPropertyValue = 380;    // VB: a property given a value it cannot take
inline constexpr int InvalidPicture = 481;          // VB
inline constexpr int PrinterError = 482;            // VB

// Whether a number says that another process holds the database or the
// file: the refusals a wait tries again (platform/WaitNotice.h).
constexpr bool isHeldByAnother(int number) noexcept {
    return number == RecordLocked || number == DatabaseLocked;
}
}  // namespace errnum

class Error : public std::runtime_error {
public:
    Error(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
    int number() const noexcept { return number_; }
    const char* description() const noexcept { return what(); }

private:
    int number_;
};

}  // namespace kaldu
