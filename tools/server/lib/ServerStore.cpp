/*
 * Keeps each user's profile as JSON text in SQLite, beside a record of the request items already
 * applied. WithUser takes the lock, opens a transaction, loads or creates the user, lets the
 * caller's work change the profile through a Batch, then stores it and commits. FirstTime writes
 * inside that same transaction, so a rollback forgets an item together with its effects. The mutex
 * is not recursive: work that calls WithUser, Transaction, Find or AppliedCount on the same store
 * would lock it twice.
 */
#include "tools/server/lib/ServerStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "tools/server/lib/Sql.h"

namespace skserver {

ServerStore::ServerStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed, so the text is copied first.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("server store " + path + ": " + why);
    }
    // Waits up to five seconds for another connection's lock; set first so that the setup below
    // waits too.
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // WAL with NORMAL survives a crash of the process; only a power loss may lose the last commits.
    Exec("PRAGMA synchronous=NORMAL");
    Exec(
        "CREATE TABLE IF NOT EXISTS users (user_key TEXT PRIMARY KEY, id INTEGER NOT NULL UNIQUE,"
        " profile TEXT NOT NULL)");
    Exec(
        "CREATE TABLE IF NOT EXISTS applied (user_key TEXT NOT NULL, item TEXT NOT NULL,"
        " PRIMARY KEY (user_key, item)) WITHOUT ROWID");
}

ServerStore::~ServerStore() {
    sqlite3_close(db_);
}

void ServerStore::Exec(const char* sql) {
    ExecSql(db_, sql);
}

bool ServerStore::Batch::FirstTime(const std::string& itemText) {
    Statement s(store_.db_, "INSERT OR IGNORE INTO applied (user_key, item) VALUES (?, ?)");
    s.Bind(1, userKey_).Bind(2, itemText).Step();
    // OR IGNORE turns a duplicate key into no change instead of an error, so a count of 0 means a
    // resend.
    return sqlite3_changes(store_.db_) > 0;
}

void ServerStore::WithUser(const std::string& userId, const std::function<Json(int64_t id)>& fresh,
                           const std::function<void(Batch&)>& work) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock before the read, so no other connection can write between
    // loading the profile and storing it.
    Exec("BEGIN IMMEDIATE");
    try {
        User user;
        {
            Statement s(db_, "SELECT id, profile FROM users WHERE user_key = ?");
            s.Bind(1, userId);
            if (s.Step()) {
                user.id = s.Int(0);
                user.profile = Json::parse(s.Text(1));
            }
        }
        // Id 0 stands for "no row", as new ids start at 1: an empty table gives 0 + 1 = 1, a
        // highest id of 7 gives 8.
        if (user.id == 0) {
            Statement next(db_, "SELECT COALESCE(MAX(id), 0) + 1 FROM users");
            next.Step();
            user.id = next.Int(0);
            user.profile = fresh(user.id);
            user.created = true;
        }
        Batch batch(*this, userId, std::move(user));
        work(batch);
        Statement put(db_,
                      "INSERT INTO users (user_key, id, profile) VALUES (?, ?, ?)"
                      " ON CONFLICT(user_key) DO UPDATE SET profile = excluded.profile");
        // For an existing user the conflict clause updates the profile alone; the id column keeps
        // its value even if work changed it.
        put.Bind(1, userId).Bind(2, batch.user_.id).Bind(3, JsonText(batch.user_.profile)).Step();
        Exec("COMMIT");
    } catch (...) {
        Exec("ROLLBACK");
        throw;
    }
}

void ServerStore::Transaction(const std::function<void(sqlite3*)>& work) {
    std::lock_guard lock(mutex_);
    Exec("BEGIN IMMEDIATE");
    try {
        work(db_);
        Exec("COMMIT");
    } catch (...) {
        Exec("ROLLBACK");
        throw;
    }
}

std::optional<ServerStore::User> ServerStore::Find(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, profile FROM users WHERE user_key = ?");
    s.Bind(1, userId);
    if (!s.Step()) return std::nullopt;
    return User{s.Int(0), false, Json::parse(s.Text(1))};
}

int64_t ServerStore::AppliedCount(const std::string& userId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM applied WHERE user_key = ?");
    s.Bind(1, userId).Step();
    return s.Int(0);
}

}  // namespace skserver
