#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "game/core/base/Json.h"

struct sqlite3;

namespace skserver {

// Each user's profile and the request items already applied, in one SQLite file in WAL mode. One
// connection behind a lock: a batch is one transaction, so a batch is applied whole or not at all
// and two batches of one user never interleave.
class ServerStore {
public:
    // Throws std::runtime_error when the file cannot be opened or set up.
    explicit ServerStore(const std::string& path);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    struct User {
        int64_t id = 0;  // the player id, "id" of the profile
        bool created = false;
        Json profile;  // the profile keys with records held parsed
    };

    // What one batch sees of its user inside its transaction.
    class Batch {
    public:
        User& user() { return user_; }
        // Marks the item as applied; false when it was applied before (a resend).
        bool FirstTime(const std::string& itemText);
        // The connection, inside the batch's transaction: the services' own tables.
        sqlite3* db() { return store_.db_; }
        // The account concern (AccountRules.cpp), inside this batch's transaction: the user whose
        // profile holds a text under a top-level key (the server's own key names only), and another
        // user's stored profile.
        std::optional<std::string> UserWhere(const std::string& key, const std::string& value);
        std::optional<User> Other(const std::string& userKey);
        // The device link: the other user's profile is linked away and its security code used up.
        void MarkLinked(const std::string& userKey);

    private:
        friend class ServerStore;
        Batch(ServerStore& store, std::string userKey, User user)
            : store_(store), userKey_(std::move(userKey)), user_(std::move(user)) {}
        ServerStore& store_;
        std::string userKey_;
        User user_;
    };

    // Runs `work` in one transaction over the user's row (made with `fresh` when there is none)
    // and stores the profile it leaves. Work that throws rolls everything back.
    void WithUser(const std::string& userId, const std::function<Json(int64_t id)>& fresh,
                  const std::function<void(Batch&)>& work);

    // Runs `work` in one transaction of its own; work that throws rolls it back.
    void Transaction(const std::function<void(sqlite3*)>& work);

    // The stored profile, none for an unknown user.
    std::optional<User> Find(const std::string& userId);
    // How many items of the user were applied.
    int64_t AppliedCount(const std::string& userId);

private:
    void Exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace skserver
