/*
 * Builds the new content in a randomly named sibling file and renames it over the target.
 * AtomicWriteFile runs the steps in a fixed order: create, write, fsync, close, rename, sync the
 * folder. A TempFile guard holds the descriptor and the name meanwhile, so an exception from Fail
 * before the rename cleans up both. Each step first asks Inject, which consults one process-wide
 * hook guarded by a mutex.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/storage/AtomicFileFaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>

namespace engine {
namespace atomic_file_faults {
namespace {
std::mutex hookMutex;
Hook hook;
}  // namespace

void SetHook(Hook h) {
    std::lock_guard lock(hookMutex);
    hook = std::move(h);
}

// True when the test hook wants this step to fail; errno is then set as the system call would.
static bool Inject(Step step) {
    // The hook is copied under the lock and called after its release, so a hook may itself call
    // SetHook without deadlocking on hookMutex.
    Hook h;
    {
        std::lock_guard lock(hookMutex);
        h = hook;
    }
    if (h && h(step)) {
        errno = EIO;
        return true;
    }
    return false;
}
}  // namespace atomic_file_faults

namespace {
using atomic_file_faults::Inject;
using atomic_file_faults::Step;

std::string RandomSuffix() {
    static std::mutex m;
    static std::mt19937_64 gen{(static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                               std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    // Threads share the generator and each draw changes its state, so draws are serialised. The
    // buffer holds 16 zero-padded hex digits plus the terminator: 0x2a gives 000000000000002a.
    std::lock_guard lock(m);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
    throw std::runtime_error(what + " '" + path.string() + "': " + std::strerror(err));
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    // A bare name such as "save.dat" has an empty parent, which open() would reject.
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// Removes the temp file on every way out except a completed rename.
struct TempFile {
    std::filesystem::path path;
    int fd = -1;
    bool renamed = false;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!renamed && !path.empty()) ::unlink(path.c_str());
    }
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, const std::filesystem::path& path) {
    // write() may take only part of the buffer: of 10 bytes it may accept 4, and the next pass
    // offers the other 6. Empty input skips the loop.
    while (size > 0) {
        if (Inject(Step::Write)) Fail("cannot write", path, errno);
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write", path, errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}
}  // namespace

void SyncFolder(const std::filesystem::path& folder) {
    if (Inject(Step::SyncFolder)) Fail("cannot sync folder", folder, errno);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open folder", folder, errno);
    int rc = ::fsync(fd);
    // Kept before close(), which may overwrite errno.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; there is nothing more to do there.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) Fail("cannot sync folder", folder, err);
}

void AtomicWriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (path.empty() || !path.has_filename())
        throw std::runtime_error("cannot write '" + path.string() + "': not a file path");
    TempFile tmp;
    for (int attempt = 0;; ++attempt) {
        tmp.path = path;
        tmp.path += ".tmp-" + RandomSuffix();
        if (Inject(Step::Open)) {
            tmp.path.clear();  // nothing was created
            Fail("cannot create", path, errno);
        }
        tmp.fd = ::open(tmp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (tmp.fd >= 0) break;
        int err = errno;
        // After EEXIST the name belongs to another file, so it is cleared to keep the TempFile
        // destructor from unlinking that file. Attempts 0 to 8 allow nine names; an error other
        // than EEXIST ends the loop at once.
        tmp.path.clear();
        if (err != EEXIST || attempt >= 8) Fail("cannot create temp file for", path, err);
    }

    WriteAll(tmp.fd, bytes.data(), bytes.size(), tmp.path);
    if (Inject(Step::Sync) || ::fsync(tmp.fd) != 0) Fail("cannot sync", tmp.path, errno);
    int fd = tmp.fd;
    // The guard gives up the descriptor before close(), since closing the same number twice could
    // hit one that another thread has just opened.
    tmp.fd = -1;
    // close() can report a delayed write error; the data is not trusted then.
    if (Inject(Step::Close)) {
        int err = errno;
        ::close(fd);
        Fail("cannot close", tmp.path, err);
    }
    if (::close(fd) != 0) Fail("cannot close", tmp.path, errno);
    if (Inject(Step::Rename) || ::rename(tmp.path.c_str(), path.c_str()) != 0)
        Fail("cannot replace", path, errno);
    tmp.renamed = true;

    try {
        SyncFolder(FolderOf(path));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("new content of '") + path.string() +
                                 "' is in place but may not survive a power loss: " + e.what());
    }
}

void AtomicWriteFile(const std::filesystem::path& path, std::string_view text) {
    AtomicWriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
