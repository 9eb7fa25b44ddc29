/*
 * Wraps one SQLite connection and its last error. Open drops a connection held before and keeps
 * the new handle only on success, so a null handle means closed, and Execute and LastCode then
 * answer SQLITE_MISUSE.
 */
#include "history/SqliteDatabase.h"

#include <sqlite3.h>

namespace velmora {

SqliteDatabase::~SqliteDatabase() {
    Close();
}

int SqliteDatabase::Open(const std::string& hostPath, Mode mode) {
    Close();
    // NOMUTEX drops SQLite's own locking of the connection, so two threads must not use it at
    // once.
    int flags = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    flags |= mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                    : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(hostPath.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be released
        // too.
        sqlite3_close_v2(db);
        return code;
    }
    // Error codes that tell a damaged file (SQLITE_CORRUPT) from a missing one.
    sqlite3_extended_result_codes(db, 0);
    db_ = db;
    return SQLITE_OK;
}

void SqliteDatabase::Close() {
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::CloseLeavingFilesAsTheyAre() {
    if (db_ != nullptr) {
        // Normally the last close folds the WAL into the database and deletes it; these two
        // settings prevent both.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int persist = 1;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    Close();
}

int SqliteDatabase::Execute(std::string_view sql) {
    if (db_ == nullptr) {
        return SQLITE_MISUSE;
    }
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    const std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

long long SqliteDatabase::QueryInteger(std::string_view sql, long long otherwise) {
    SqliteStatement statement = Prepare(sql);
    return statement.Step() == SqliteStatement::StepResult::Row ? statement.Integer(0) : otherwise;
}

int SqliteDatabase::LastCode() const {
    return db_ != nullptr ? sqlite3_errcode(db_) : SQLITE_MISUSE;
}

std::string SqliteDatabase::LastError() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "not open";
}

} // namespace velmora
