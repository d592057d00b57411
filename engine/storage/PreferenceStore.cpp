/*
 * Keeps preferences in a map in memory and carries them to and from an SQLite table. Open reads
 * the whole table through Db and lays the unsaved changes over it; setters and deletes touch only
 * the map, the set of changed keys and the cleared flag, and Save replays those changes in one
 * transaction. A database judged corrupt is renamed aside and replaced, while other failures leave
 * the store in memory. The static Prefs functions forward to one shared store.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/base/Log.h"
#include "engine/storage/AtomicFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {
namespace {
// These numbers are stored in the kind column, so changing one would make existing rows read as
// another type.
enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };

// Owns one prepared statement and finalizes it on each way out of a function. A null statement is
// fine, as finalizing it does nothing. Copying is off because two owners would finalize twice.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s); }
};

enum class OpenResult { Ok, Corrupt, Failed };

// Called with failures only. Extended SQLite codes keep the primary code in the low byte, so 779
// (a corrupt index) becomes 11, SQLITE_CORRUPT. Other causes, such as a locked file, give Failed,
// and the file is then left where it is.
OpenResult Classify(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenResult::Corrupt : OpenResult::Failed;
}

// SQLite can fail to allocate the connection at all and leave it null; the code's general text is
// used then.
std::string ErrorText(sqlite3* h, int rc) {
    return h ? std::string(sqlite3_errmsg(h)) : std::string(sqlite3_errstr(rc));
}

// Renames the bad file out of the way without overwriting an earlier one. SQLite has already dealt
// with any journal next to it while trying to read it.
bool MoveAside(const std::string& path, std::string& aside, std::string& why) {
    namespace fs = std::filesystem;
    // The time is in whole seconds, so a second bad file within the same second needs a suffix:
    // the base name is tried first, then "-2", "-3" and so on.
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The rename has already happened, so a folder that cannot be synced is only logged and the
    // move still counts as done. A bare file name has an empty parent path, which stands for the
    // current folder.
    try {
        auto folder = fs::path(path).parent_path();
        SyncFolder(folder.empty() ? fs::path(".") : folder);
    } catch (const std::exception& e) {
        Log::Warning(std::string("prefs: ") + e.what());
    }
    return true;
}
}  // namespace

// One connection and the path it was opened with. Destroying the object closes the database, so
// the store closes by dropping its pointer.
struct PreferenceStore::Db {
    sqlite3* h = nullptr;
    std::string path;
    // Also runs after a failed open, since SQLite usually hands out a connection even then and it
    // has to be closed. Null is accepted.
    ~Db() { sqlite3_close_v2(h); }

    // Returns only success or failure, so the SQLite code of a failure is kept in lastRc, which
    // Open needs for Classify. A success leaves lastRc as it was.
    bool Exec(const char* sql, std::string& why) {
        char* err = nullptr;
        int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            why = err ? err : sqlite3_errstr(rc);
            lastRc = rc;
        }
        // The message was allocated by SQLite and must go back through its own free, which accepts
        // null.
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }
    int lastRc = SQLITE_OK;

    // Opens the file, checks it, makes sure the table exists and reads every row.
    OpenResult Open(const std::string& file, Map& loaded, std::string& why) {
        path = file;
        int rc = sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(h, rc);
            return Classify(rc);
        }
        // Calls that meet another connection's lock retry for up to 2000 ms before they report
        // busy.
        sqlite3_busy_timeout(h, 2000);
        // The file may have been written by anyone: nothing stored in it gets to run here.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, static_cast<int*>(nullptr));
        // These switches come before the first statement, because the integrity check below
        // already reads the schema.
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, static_cast<int*>(nullptr));
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, static_cast<int*>(nullptr));
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));

        std::string check;
        char* err = nullptr;
        rc = sqlite3_exec(
            h, "PRAGMA quick_check",
            [](void* out, int, char** cols, char**) {
                auto& s = *static_cast<std::string*>(out);
                // A sound database yields the single row "ok", a damaged one a row for each
                // problem. Only the first row is kept, as one reason is enough for the log.
                if (s.empty()) s = cols[0] ? cols[0] : "";
                return 0;
            },
            &check, &err);
        if (rc != SQLITE_OK) {
            why = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return Classify(rc);
        }
        // Also taken when the check yields no row, because the string is then still empty.
        if (check != "ok") {
            why = "integrity check failed: " + check;
            return OpenResult::Corrupt;
        }
        bool empty = false;
        // The schema is judged before the table is created, so this code adds no table to a file
        // that is not its own.
        if (OpenResult r = CheckSchema(empty, why); r != OpenResult::Ok) return r;
        // FULL makes SQLite sync to disk at its critical moments, so a commit that succeeded is
        // meant to survive a power loss. Whichever statement fails first leaves its code in
        // lastRc, because the second is then not run.
        if (!Exec("PRAGMA synchronous=FULL", why) || (empty && !Exec(kTableSql, why)))
            return Classify(lastRc);

        Stmt q;
        rc = sqlite3_prepare_v2(h, "SELECT key, kind, value FROM prefs", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(h, rc);
            return Classify(rc);
        }
        // The loop also ends on an error, so the code it stopped with is checked after it.
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            // Sizes first: reading a text or blob copies it.
            for (int col : {0, 2})
                if (int type = sqlite3_column_type(q.s, col); type == SQLITE_TEXT || type == SQLITE_BLOB)
                    if (sqlite3_column_bytes(q.s, col) > static_cast<int>(PreferenceStore::kMaxBytes)) {
                        why = "a stored key or value is larger than " +
                              std::to_string(PreferenceStore::kMaxBytes) + " bytes";
                        // One oversized cell condemns the whole file, since Set refuses such
                        // sizes. The limit is 16 << 20 = 16777216 bytes: exactly that many still
                        // load, one more does not.
                        return OpenResult::Corrupt;
                    }
            // The text is fetched before its length, because the fetch may convert the cell and
            // change the byte count. Building the string from that length keeps zero bytes inside
            // a key.
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(q.s, 0)));
            // Taken before the value itself is read, since the reported type is not dependable
            // once a read has converted the cell.
            int type = sqlite3_column_type(q.s, 2);
            // In these cases, continue means the row was loaded and goes on to the next one, while
            // break leads to the warning below. An unknown kind matches no case and ends there
            // too. A skipped row costs only its own key, and it stays in the file until that key
            // is saved or deleted, or DeleteAll is saved.
            switch (sqlite3_column_int(q.s, 1)) {
                case KindInt: {
                    sqlite3_int64 v = sqlite3_column_int64(q.s, 2);
                    // The column holds 64-bit integers, so 3000000000 would not fit an int (at
                    // most 2147483647) and is skipped instead of being cut down.
                    if (type == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() &&
                        v <= std::numeric_limits<int>::max()) {
                        loaded[key] = static_cast<int>(v);
                        continue;
                    }
                    break;
                }
                case KindFloat:
                    // SQLite keeps NaN as NULL.
                    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                        // A whole number is accepted as well: an integer 3 loads as 3.0f.
                        loaded[key] = static_cast<float>(sqlite3_column_double(q.s, 2));
                        continue;
                    }
                    if (type == SQLITE_NULL) {
                        loaded[key] = std::numeric_limits<float>::quiet_NaN();
                        continue;
                    }
                    break;
                case KindString:
                    if (type == SQLITE_TEXT) {
                        auto v = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 2));
                        loaded[key] =
                            std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(q.s, 2)));
                        continue;
                    }
                    break;
            }
            Log::Warning("prefs: skipping unreadable value of key '" + key + "' in '" + file + "'");
        }
        // Anything but DONE means the rows read so far may be incomplete. The caller discards
        // them, so a partly read table never replaces the values in memory.
        if (rc != SQLITE_DONE) {
            why = ErrorText(h, rc);
            return Classify(rc);
        }
        return OpenResult::Ok;
    }

private:
    // The file holds exactly what this store makes, or nothing yet (`empty`). Anything else (a view
    // or an index in place of the table, triggers, other tables, another shape of the table) did not
    // come from here, and the file is treated as damaged.
    OpenResult CheckSchema(bool& empty, std::string& why) {
        Stmt q;
        int rc = sqlite3_prepare_v2(h, "SELECT type, name, sql FROM sqlite_master", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(h, rc);
            return Classify(rc);
        }
        bool table = false, index = false;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            auto column = [&](int i) {
                auto t = reinterpret_cast<const char*>(sqlite3_column_text(q.s, i));
                return std::string(t ? t : "");
            };
            const std::string type = column(0), name = column(1), sql = column(2);
            // The SQL is compared letter by letter. Changing even a space in kTableSql would make
            // existing databases look foreign, and Open would move them aside.
            if (type == "table" && name == "prefs" && sql == kTableSql) {
                table = true;
            } else if (type == "index" && name == "sqlite_autoindex_prefs_1" &&
                       sqlite3_column_type(q.s, 2) == SQLITE_NULL) {
                // SQLite makes this index by itself for the text primary key and stores no SQL for
                // it, which sets it apart from one made by CREATE INDEX.
                index = true;
            } else {
                why = "not a preference database: it holds " + type + " '" + name + "'" +
                      (name == "prefs" ? " of another shape" : "");
                return OpenResult::Corrupt;
            }
        }
        if (rc != SQLITE_DONE) {
            why = ErrorText(h, rc);
            return Classify(rc);
        }
        empty = !table && !index;
        // The table and its index come into being together, so both or neither are expected.
        // Neither means a new file, which Open then fills; just one of them means damage.
        if (table != index) {
            why = "not a preference database: the table or its key index is missing";
            return OpenResult::Corrupt;
        }
        return OpenResult::Ok;
    }

    // Made by this statement, SQLite keeps this very text in the schema.
    static constexpr const char* kTableSql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
};

// Both are defined here, where Db is a complete type, because the unique_ptr member needs that to
// delete it.
PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() = default;

// Works on a local map and a local Db and hands them to the members only at the end, so a failed
// Open keeps the values and unsaved changes made before it. A corrupt file gets one retry on a
// fresh one.
bool PreferenceStore::Open(const std::string& path) {
    // Skipped when nothing is open, because Close would drop the changes made before the first
    // Open.
    if (db_) Close();

    Map loaded;
    std::string why;
    auto db = std::make_unique<Db>();
    OpenResult result = db->Open(path, loaded, why);
    if (result == OpenResult::Corrupt) {
        // Closes the connection before the rename, so that nothing still works on the file under
        // its old name.
        db.reset();
        std::string aside, moveWhy;
        if (!MoveAside(path, aside, moveWhy)) {
            Log::Error("prefs: '" + path + "' is unreadable (" + why + ") and cannot be moved aside (" +
                       moveWhy + "); using preferences in memory only");
            return false;
        }
        Log::Error("prefs: '" + path + "' is unreadable (" + why + "); kept as '" + aside +
                   "', starting with empty preferences");
        // The failed attempt may have loaded some rows before it met the damage; they must not mix
        // with the fresh database.
        loaded.clear();
        db = std::make_unique<Db>();
        result = db->Open(path, loaded, why);
    }
    // A second Corrupt result ends here as well and is not retried.
    if (result != OpenResult::Ok) {
        Log::Error("prefs: cannot open '" + path + "' (" + why + "); using preferences in memory only");
        return false;
    }

    // Changes made before Open stay unsaved changes on top of what was stored.
    if (cleared_) loaded.clear();
    // The clear comes first because dirty_ holds only what changed after DeleteAll. With a=1 and
    // b=2 stored, DeleteAll followed by setting b to 5 gives just b=5. A marked key without a
    // value was deleted. The marks are left standing, so the next Save writes these changes to the
    // file.
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it != values_.end())
            loaded[key] = it->second;
        else
            loaded.erase(key);
    }
    values_ = std::move(loaded);
    db_ = std::move(db);
    return true;
}

// The marks go along with the values; otherwise the next Open would apply old deletions to another
// file.
void PreferenceStore::Close() {
    db_.reset();
    values_.clear();
    dirty_.clear();
    cleared_ = false;
}

bool PreferenceStore::IsOpen() const {
    return db_ != nullptr;
}

// The typed setters all come through here, so the size limit and the marking hold for each type. A
// refused value changes neither the map nor the marks. Setting a key to the value it already has
// still marks it for writing.
void PreferenceStore::Set(const std::string& key, Value value) {
    // A file holding more is taken for damaged when it is read back.
    const auto* text = std::get_if<std::string>(&value);
    // Uses the same limit as the check in Db::Open, so what is accepted here can be loaded again.
    // It also keeps these sizes within the int that Save casts them to.
    if (key.size() > kMaxBytes || (text && text->size() > kMaxBytes)) {
        // The key may itself be the oversized part, so the log gets at most its first 64 bytes.
        Log::Error("prefs: the value of '" + key.substr(0, 64) +
                   "' is not kept: keys and texts hold at most " + std::to_string(kMaxBytes) + " bytes");
        return;
    }
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(const std::string& key, std::string value) {
    Set(key, std::move(value));
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

// Floats hold whole numbers exactly only up to 16777216, so a stored int 16777217 comes back as
// 16777216.0f.
float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto v = std::get_if<float>(&it->second)) return *v;
    if (auto v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

// Looks at the key only, so it can be true while a getter of another type still returns its
// default.
bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    // Marked even when unknown: before Open the key may still be in the file.
    values_.erase(key);
    dirty_.insert(key);
}

// Earlier marks are dropped because emptying the table covers them. Keys changed from now on are
// marked again and written after the table is emptied.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

// Empties the table if DeleteAll was called, then writes or deletes each marked key. The marks are
// reset only after COMMIT succeeds, so each failure before that leaves them ready for another try.
bool PreferenceStore::Save() {
    if (!db_) {
        Log::Error("prefs: Save without an open database; " + std::to_string(dirty_.size()) +
                   " unsaved change(s) kept in memory");
        return false;
    }
    // With nothing to write, no transaction is begun and no lock is taken.
    if (!cleared_ && dirty_.empty()) return true;

    sqlite3* h = db_->h;
    std::string why;
    auto fail = [&](const std::string& reason) {
        // Some errors make SQLite roll back by itself; autocommit is on again then and a ROLLBACK
        // would itself fail. The reason is already a string of its own, so this call cannot
        // overwrite the message.
        if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Error("prefs: cannot save to '" + db_->path + "' (" + reason + "); changes kept unsaved");
        return false;
    };
    // IMMEDIATE takes the write lock now, so another writer is met here, before any change is
    // made, and not halfway through.
    if (!db_->Exec("BEGIN IMMEDIATE", why)) return fail(why);
    if (cleared_ && !db_->Exec("DELETE FROM prefs", why)) return fail(why);

    Stmt put, del;
    if (sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?, ?, ?)", -1, &put.s,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(h, "DELETE FROM prefs WHERE key = ?", -1, &del.s, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(h));

    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        // A marked key without a value was deleted. Deleting one that was never stored affects no
        // row and still succeeds.
        sqlite3_stmt* s = it == values_.end() ? del.s : put.s;
        // A statement that has been stepped must be reset before it takes new bindings. Old
        // bindings survive the reset, but each pass binds all the parameters of its statement
        // again.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (it != values_.end()) {
            const Value& v = it->second;
            if (auto i = std::get_if<int>(&v)) {
                sqlite3_bind_int(s, 2, KindInt);
                sqlite3_bind_int(s, 3, *i);
            } else if (auto f = std::get_if<float>(&v)) {
                sqlite3_bind_int(s, 2, KindFloat);
                // A double holds each float exactly, so the cast back on loading gives the same
                // number. NaN is stored as NULL, which Open turns back into NaN.
                sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const auto& str = std::get<std::string>(v);
                sqlite3_bind_int(s, 2, KindString);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail(sqlite3_errmsg(h));
    }
    // A failed COMMIT can leave the transaction open, which fail then rolls back.
    if (!db_->Exec("COMMIT", why)) return fail(why);
    dirty_.clear();
    cleared_ = false;
    return true;
}

namespace {
// Created on first use and destroyed at program exit, which does not save, so Save has to be
// called before then.
PreferenceStore& TheStore() {
    static PreferenceStore store;
    return store;
}
}  // namespace

bool Prefs::Open(const std::string& path) {
    return TheStore().Open(path);
}
void Prefs::Close() {
    TheStore().Close();
}
bool Prefs::IsOpen() {
    return TheStore().IsOpen();
}
void Prefs::SetInt(const std::string& key, int value) {
    TheStore().SetInt(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    TheStore().SetFloat(key, value);
}
void Prefs::SetString(const std::string& key, std::string value) {
    TheStore().SetString(key, std::move(value));
}
int Prefs::GetInt(const std::string& key, int defaultValue) {
    return TheStore().GetInt(key, defaultValue);
}
float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return TheStore().GetFloat(key, defaultValue);
}
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return TheStore().GetString(key, defaultValue);
}
bool Prefs::HasKey(const std::string& key) {
    return TheStore().HasKey(key);
}
void Prefs::DeleteKey(const std::string& key) {
    TheStore().DeleteKey(key);
}
void Prefs::DeleteAll() {
    TheStore().DeleteAll();
}
bool Prefs::Save() {
    return TheStore().Save();
}
// The same object the static functions use, so changes made either way are seen by both.
PreferenceStore& Prefs::Store() {
    return TheStore();
}

}  // namespace engine
