#pragma once
// One write transaction: begun at once (BEGIN IMMEDIATE, so that it never fails half way for
// want of the write lock), rolled back unless committed. A kill at any moment leaves the file
// as it was before or after the whole transaction.
#include "history/SqliteDatabase.h"

namespace velmora {

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether BEGIN succeeded; nothing may be written otherwise.
    bool Begun() const { return begun_; }
    bool Commit();

private:
    SqliteDatabase& db_;
    bool begun_ = false;
};

} // namespace velmora
