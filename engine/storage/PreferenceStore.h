#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace engine {

// Typed key/value preferences kept in memory and written to one SQLite database only by Save().
// Values set are visible at once; Save() commits every change since the last save in one
// transaction; whatever was not saved is gone when the store is destroyed or the process dies.
//
// Reading a key stored with another type: an int read as float converts; any other mismatch
// returns the default.
//
// Before Open (or after a failed Open) the store works in memory only and Save() fails. Changes
// made then are kept as unsaved changes on top of what Open loads.
// Not thread-safe: the game uses it from the main thread.
class PreferenceStore {
public:
    // Keys and texts longer than this are refused (logged, the old value stays).
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    PreferenceStore();
    ~PreferenceStore();  // closes without saving
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (creating when missing) the database at `path`. An already open one is closed first,
    // as by Close(), dropping its unsaved changes.
    // A file that is not a readable SQLite database, fails its integrity check or holds anything but
    // the store's own table (views, triggers, other tables or indexes, a key or value larger than
    // kMaxBytes) is logged as an error and renamed aside to "<path>.corrupt-<unix time>", and a fresh
    // database is used. Nothing stored in the file is ever run.
    // Returns false, logging why, when no database could be opened (missing folder, file locked
    // by another process, ...); nothing is renamed then and the store stays in memory.
    bool Open(const std::string& path);
    // Closes the database and drops every value, saved or not.
    void Close();
    bool IsOpen() const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the unsaved changes in one transaction. On failure logs an error, returns false and
    // keeps the changes unsaved, so a later Save can write them.
    bool Save();

private:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value>;
    struct Db;

    void Set(const std::string& key, Value value);

    std::unique_ptr<Db> db_;
    Map values_;
    std::set<std::string> dirty_;  // keys set or deleted since the last save
    bool cleared_ = false;         // DeleteAll since the last save
};

// The game's one preference store ("<user dir>/prefs.db").
class Prefs {
public:
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, std::string value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    static PreferenceStore& Store();
};

}  // namespace engine
