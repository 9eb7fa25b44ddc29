#pragma once
// One connection to an SQLite database file, used from one thread at a time. Statements are
// the program's own constants; values go in as bound parameters (SqliteStatement).
#include <string>
#include <string_view>

#include "history/SqliteStatement.h"

struct sqlite3;

namespace velmora {

class SqliteDatabase {
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    enum class Mode { ReadWriteCreate, ReadOnly };
    // Opens the file at a host path. A name that is a symbolic link is refused, so a link
    // planted in the file's place never leads the writes elsewhere. Returns the SQLite result
    // code (SQLITE_OK when open); the connection stays closed on failure.
    int Open(const std::string& hostPath, Mode mode = Mode::ReadWriteCreate);
    void Close();
    // Closes without the checkpoint and the removal of the journal that a close does: the file
    // and its journal stay exactly as they are, to be moved aside together.
    void CloseLeavingFilesAsTheyAre();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs constant SQL that takes no values (schema, pragmas, BEGIN / COMMIT). Returns the
    // SQLite result code.
    int Execute(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    // The first column of the first row of constant SQL, or `otherwise`.
    long long QueryInteger(std::string_view sql, long long otherwise);

    // The result code and the text of the last failure on this connection.
    int LastCode() const;
    std::string LastError() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

} // namespace velmora
