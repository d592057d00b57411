#pragma once
#include <string>

namespace engine {

// The user data folder of a run: the log file, the data folder's root and the preference store.
// A folder that cannot be made or written is said once, at start (on the console and, where it
// can be opened, in the log); the run goes on with what still works: no log file, preferences in
// memory only.
class UserFolder {
public:
    explicit UserFolder(const std::string& dir);
    // Closes the preference store (unsaved changes are dropped) and the log file.
    ~UserFolder();
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    bool writable() const { return writable_; }
    // Writes the preferences when the folder takes writes; a failure is logged by the store.
    void SavePreferences();

private:
    bool writable_ = false;
};

}  // namespace engine
