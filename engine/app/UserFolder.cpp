#include "engine/app/UserFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/base/FileIO.h"
#include "engine/base/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Why `dir` cannot be made into a folder, in the user's terms.
std::string WhyNotCreated(const fs::path& dir, const std::error_code& ec) {
    if (std::string note = DanglingLinkNote(dir.string()); !note.empty()) return "it " + note;
    std::error_code e;
    for (fs::path p = dir; !p.empty() && p != p.parent_path(); p = p.parent_path()) {
        auto st = fs::status(p, e);
        if (fs::exists(st)) {
            if (!fs::is_directory(st))
                return p == dir ? "it is a file, not a folder"
                                : "'" + p.string() + "' is a file, not a folder";
            break;
        }
    }
    return ec.message();
}

// Empty when the folder exists (made now if missing) and takes a new file.
std::string Problem(const fs::path& dir) {
    if (dir.empty()) return "no folder named";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) return WhyNotCreated(dir, ec);
    std::string probe = (dir / ".write-test-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::string("it cannot be written: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

}  // namespace

UserFolder::UserFolder(const std::string& dir) {
    const fs::path root(dir);
    const std::string problem = Problem(root);
    writable_ = problem.empty();
    if (!writable_) {
        Log::Warning("the user folder '" + dir + "' cannot be used: " + problem +
                     "; the run goes on without a log file and without saving preferences");
    } else if (const std::string log = (root / "skirmish.log").string(); !Log::SetFile(log)) {
        const int err = errno;
        Log::Warning("the log file '" + log + "' cannot be opened: " + std::strerror(err) +
                     "; the run goes on without one");
    }
    OpenDownloads(root);
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec)) return;
    // Without a way to write, a missing store would only add a second complaint; an existing one
    // still gives its values. A store that cannot be opened says why itself.
    const fs::path prefs = root / "prefs.db";
    if (writable_ || fs::exists(prefs, ec)) Prefs::Open(prefs.string());
}

UserFolder::~UserFolder() {
    Prefs::Close();
    Log::SetFile("");
    std::error_code ec;
    if (!temporary_.empty()) fs::remove_all(temporary_, ec);
}

void UserFolder::OpenDownloads(const std::filesystem::path& root) {
    fs::path dir = root / kDownloads;
    if (!writable_) {
        std::error_code ec;
        std::string temp = (fs::temp_directory_path(ec) / "skirmish-XXXXXX").string();
        // Without one the run has no file cache: a package to load says so.
        if (ec || !::mkdtemp(temp.data())) return;
        dir = temporary_ = temp;
    }
    try {
        DataFolder::SetRoot(dir);
    } catch (const std::exception& e) {
        Log::Warning(e.what());
    }
}

void UserFolder::SavePreferences() {
    if (writable_) Prefs::Save();
}

}  // namespace engine
