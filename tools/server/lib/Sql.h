/*
 * Wraps SQLite's C calls so that a statement is released on scope exit and failures to prepare or
 * step become exceptions. A Statement is prepared on construction, bound through chained calls,
 * stepped, and then read by column. Parameters count from 1, columns from 0.
 */
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace skserver {

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // On failure SQLite leaves the pointer null, so nothing leaks although the destructor does
        // not run.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("server store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may end before Step.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("server store: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    }
    int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        // The byte count is asked for after the text, since fetching the text may convert the
        // value; NULL reads as an empty string.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs statements without results; throws std::runtime_error with SQLite's message.
inline void ExecSql(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before the free, because the message belongs to SQLite's allocator.
        const std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("server store: " + why);
    }
}

}  // namespace skserver
