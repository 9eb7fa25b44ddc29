/*
 * Ties a write transaction to a scope: the constructor begins it, and the destructor rolls it back
 * unless Commit succeeded.
 */
#include "history/SqliteTransaction.h"

#include <sqlite3.h>

namespace velmora {

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db) {
    begun_ = db_.Execute("BEGIN IMMEDIATE") == SQLITE_OK;
}

SqliteTransaction::~SqliteTransaction() {
    if (begun_) {
        db_.Execute("ROLLBACK");
    }
}

bool SqliteTransaction::Commit() {
    if (!begun_) {
        return false;
    }
    if (db_.Execute("COMMIT") != SQLITE_OK) {
        return false; // the destructor rolls back what is left
    }
    // Cleared after a successful COMMIT, so the destructor sends no ROLLBACK for a finished
    // transaction.
    begun_ = false;
    return true;
}

} // namespace velmora
