/*
 * Wraps the life of one SQLite statement: compile, bind, step, read columns, and reset for another
 * round or finalize. A failure is remembered rather than reported where it happens: a null
 * statement_ or a raised bindFailed_ lets the bind calls run on and surfaces in Step. Columns are
 * read after a Step that gave a Row, and count from 0, whereas parameters count from 1. The
 * readers copy out of SQLite, so their results outlive the next Step.
 */
#include "history/SqliteStatement.h"

#include <sqlite3.h>

namespace velmora {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
    if (db == nullptr || sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()),
                                            &statement_, nullptr) != SQLITE_OK) {
        // Finalizing null does nothing, so this also serves the case of a null db, where nothing
        // was compiled.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(other.statement_), lastCode_(other.lastCode_), bindFailed_(other.bindFailed_) {
    // Leaves one owner: the destructor of the moved-from statement then finalizes null, which
    // SQLite ignores.
    other.statement_ = nullptr;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (statement_ == nullptr || sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
    // An empty text is still a value (a zero-length blob), never NULL.
    static const char kEmpty = 0;
    const char* data = bytes.empty() ? &kEmpty : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // before Step.
    if (statement_ == nullptr ||
        sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindText(int index, std::string_view utf8) {
    if (statement_ == nullptr || sqlite3_bind_text64(statement_, index, utf8.data(), utf8.size(),
                                                     SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (statement_ == nullptr || sqlite3_bind_null(statement_, index) != SQLITE_OK) {
        bindFailed_ = true;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::optional<std::int64_t> value) {
    // *value is a plain std::int64_t and picks the other overload, so this does not call itself.
    return value ? Bind(index, *value) : BindNull(index);
}

SqliteStatement::StepResult SqliteStatement::Step() {
    // A statement with a missing value must not run, as SQLite would take the unbound parameter
    // for NULL. SQLite is not called here, so the code is set by hand for LastCode.
    if (statement_ == nullptr || bindFailed_) {
        lastCode_ = SQLITE_MISUSE;
        return StepResult::Failed;
    }
    lastCode_ = sqlite3_step(statement_);
    switch (lastCode_) {
    case SQLITE_ROW:
        return StepResult::Row;
    case SQLITE_DONE:
        return StepResult::Done;
    default:
        return StepResult::Failed;
    }
}

void SqliteStatement::Reset() {
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    // Cleared along with the bindings, or one failed bind would block later rounds of a reused
    // statement.
    bindFailed_ = false;
}

std::int64_t SqliteStatement::Integer(int column) const {
    return statement_ != nullptr ? sqlite3_column_int64(statement_, column) : 0;
}

std::optional<std::int64_t> SqliteStatement::OptionalInteger(int column) const {
    // The type is asked first because sqlite3_column_int64 gives 0 for NULL, which could not be
    // told from a stored 0.
    if (statement_ == nullptr || sqlite3_column_type(statement_, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Blob(int column) const {
    if (statement_ == nullptr) {
        return {};
    }
    const void* data = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // SQLite hands back a null pointer for a zero-length blob as well as for NULL, so both read as
    // an empty string.
    return data != nullptr && size > 0
               ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
               : std::string();
}

std::string SqliteStatement::Text(int column) const {
    if (statement_ == nullptr) {
        return {};
    }
    // The text is fetched before its size: the fetch may convert the value to UTF-8, and the size
    // must be that of the converted bytes.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
               : std::string();
}

} // namespace velmora
