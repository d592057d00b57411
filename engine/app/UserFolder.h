#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The user data folder of a run: the log file, the preference store and the data folder.
// A folder that cannot be made or written is said once, at start (on the console and, where it
// can be opened, in the log); the run goes on with what still works: no log file, preferences in
// memory only.
//
// Files named from outside (downloads the server lists, a --datapack) go to the data folder
// (DataFolder) `downloads/` inside it, so no name they carry can land on the store or the log.
// Without a usable user folder the data folder is a temporary one that goes with the run.
class UserFolder {
public:
    static constexpr const char* kDownloads = "downloads";

    explicit UserFolder(const std::string& dir);
    // Closes the preference store (unsaved changes are dropped) and the log file.
    ~UserFolder();
    UserFolder(const UserFolder&) = delete;
    UserFolder& operator=(const UserFolder&) = delete;

    bool writable() const { return writable_; }
    // Writes the preferences when the folder takes writes; a failure is logged by the store.
    void SavePreferences();

private:
    void OpenDownloads(const std::filesystem::path& root);

    bool writable_ = false;
    std::filesystem::path temporary_;
};

}  // namespace engine
