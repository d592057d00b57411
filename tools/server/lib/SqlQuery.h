/*
 * Prepares a query and binds all its text arguments in one call, handing back an owning pointer
 * that the caller steps and reads.
 */
#pragma once
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace skserver {

// A prepared statement of the account tables with its text arguments bound; finalized on release.
using SqlQuery = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

inline SqlQuery PrepareQuery(sqlite3* db, const std::string& sql, const std::vector<std::string>& args) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("account query: ") + sqlite3_errmsg(db));
    // SQLite numbers parameters from 1, so args[0] fills the first one.
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()),
                          SQLITE_TRANSIENT);
    return SqlQuery(stmt, &sqlite3_finalize);
}

inline std::string ColumnText(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    // NULL becomes an empty string, and the text ends at its first zero byte, unlike
    // Statement::Text, which goes by length.
    return text ? text : "";
}

}  // namespace skserver
