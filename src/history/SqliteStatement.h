#pragma once
// One prepared SQL statement of a SqliteDatabase. Values only ever reach SQL as bound
// parameters, numbered from 1 as SQLite numbers them; the statement text itself is always one
// of the program's own constants.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

class SqliteStatement {
public:
    // An empty statement (Valid() false) when the text does not compile; `db` keeps the reason.
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    bool Valid() const { return statement_ != nullptr; }

    // Each returns *this, so that the values of one statement read as one line; a failed bind
    // makes the next Step fail.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& BindBlob(int index, std::string_view bytes);
    SqliteStatement& BindText(int index, std::string_view utf8);
    SqliteStatement& BindNull(int index);
    SqliteStatement& Bind(int index, std::optional<std::int64_t> value);

    enum class StepResult { Row, Done, Failed };
    StepResult Step();
    // Runs a statement that returns no rows to its end.
    bool Run() { return Step() == StepResult::Done; }
    // The SQLite result code of the last Step (SQLITE_CORRUPT, SQLITE_BUSY, ...).
    int LastCode() const { return lastCode_; }
    // Back to before the first Step, with the bound values cleared.
    void Reset();

    std::int64_t Integer(int column) const;
    std::optional<std::int64_t> OptionalInteger(int column) const;
    std::string Blob(int column) const;
    std::string Text(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int lastCode_ = 0;
    bool bindFailed_ = false;
};

} // namespace velmora
