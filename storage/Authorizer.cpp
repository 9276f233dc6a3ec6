// The authorizer of executeRestricted: installed for the preparation and
// the run of the one statement, removed again whatever happens.
#include "storage/Authorizer.h"

#include "platform/Error.h"
#include "storage/Database.h"
#include "storage/Statement.h"

#include <cstring>
#include <sqlite3.h>

namespace kaldu::storage {

namespace {

bool mainSchema(const char* schema) {
    return schema == nullptr || std::strcmp(schema, "main") == 0;
}

int authorize(void* data, int action, const char*, const char*, const char* schema, const char*) {
    const bool tableChanges = *static_cast<const Restriction*>(data) == Restriction::TableChanges;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return mainSchema(schema) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_REINDEX:  // asked once more by every CREATE INDEX
        return tableChanges && mainSchema(schema) ? SQLITE_OK : SQLITE_DENY;
    default:
        // ATTACH, DETACH, PRAGMA, CREATE_*, DROP_*, ALTER_TABLE, REINDEX,
        // ANALYZE, TRANSACTION, SAVEPOINT, virtual tables and whatever a
        // later SQLite adds.
        return SQLITE_DENY;
    }
}

class AuthorizerScope {
public:
    AuthorizerScope(sqlite3* db, const Restriction& r) : db_(db) {
        sqlite3_set_authorizer(db_, authorize, const_cast<Restriction*>(&r));
    }
    ~AuthorizerScope() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
    AuthorizerScope(const AuthorizerScope&) = delete;
    AuthorizerScope& operator=(const AuthorizerScope&) = delete;

private:
    sqlite3* db_;
};

}  // namespace

std::int64_t executeRestricted(Database& db, std::string_view sql, Restriction r) {
    sqlite3* h = db.handle();
    AuthorizerScope scope(h, r);
    try {
        Statement st(h, sql);
        return st.execute();
    } catch (const Error& e) {
        if ((sqlite3_errcode(h) & 0xff) == SQLITE_AUTH)
            throw Error(
                errnum::SqlError,
                std::string(r == Restriction::TableChanges
                                ? "Statement refused: it may only work on this database's own tables ("
                                : "Statement refused: a saved query may only read and change rows of "
                                  "this database's tables (") +
                    std::string(e.description()) + ")");
        throw;
    }
}

}  // namespace kaldu::storage
