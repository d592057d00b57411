#include "engine/base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw std::runtime_error(path + ": " + why);
}

// Closes on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string ReadFileText(const std::string& path) {
    if (path.empty()) throw std::runtime_error("no file named (empty path)");
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) Fail(path, errno == EISDIR ? "is a folder, not a file" : std::strerror(errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) Fail(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) Fail(path, "is a folder, not a file");
    std::string out;
    if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(path, errno == EISDIR ? "is a folder, not a file" : std::strerror(errno));
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (path.empty()) throw std::runtime_error("no file named (empty path)");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, errno == EISDIR ? "is a folder, not a file" : std::strerror(errno));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int err = 0;
    for (size_t done = 0; done < bytes.size() && err == 0;) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            err = errno;
        else if (n == 0)
            err = EIO;
        else
            done += static_cast<size_t>(n);
    }
    // Delayed write errors (a full disk on some file systems) surface only here.
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0) return;
    if (regular) ::unlink(path.c_str());
    Fail(path, std::strerror(err));
}

}  // namespace engine
