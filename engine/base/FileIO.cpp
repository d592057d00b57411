/*
 * Reads and writes whole files through POSIX descriptors and reports failures as
 * std::runtime_error with the path in front. The two size-limited entry points share OpenRegular,
 * which opens first and then checks the descriptor with fstat, so the checks concern the very file
 * that is read. ReadFileText takes pipes and devices too and sets no limit. Fd closes the
 * descriptor when an exception leaves a reader; WriteFileBytes closes by hand because it needs the
 * result of the close.
 */
#include "engine/base/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
    explicit Fd(int d) : fd(d) {}
    // The source is left with -1, which its destructor skips; otherwise the descriptor would be
    // closed twice.
    Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The reason an open or a read failed; a dangling link says what it points to.
std::string Why(const std::string& path, int err) {
    if (err == EISDIR) return "is a folder, not a file";
    if (err == ENOENT) {
        // The lookup may overwrite errno, which is why the error arrives as a parameter.
        if (std::string note = DanglingLinkNote(path); !note.empty()) return note;
    }
    return std::strerror(err);
}

}  // namespace

std::string DanglingLinkNote(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself and stat follows it, so only a link that leads nowhere gets
    // past this line.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0) return {};
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // readlink writes no terminator and returns the length, so the buffer is cut to it; a failure
    // (-1) leaves the target empty.
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return "is a symbolic link to '" + target + "', which does not exist";
}

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // Only whole multiples become MiB: 4194304 gives "4 MiB", 4194305 gives "4194305 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// Opened for reading when it is a regular file of at most `maxBytes`; `size` is its size then.
Fd OpenRegular(const std::string& path, std::size_t maxBytes, std::size_t& size) {
    if (path.empty()) throw std::runtime_error("no file named (empty path)");
    // Not blocking: opening a pipe without a writer would wait for one.
    Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) Fail(path, Why(path, errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) Fail(path, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) Fail(path, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) Fail(path, "is not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        Fail(path, "is larger than " + SizeText(maxBytes));
    size = static_cast<std::size_t>(st.st_size);
    return f;
}

}  // namespace

void CheckRegularFile(const std::string& path, std::size_t maxBytes) {
    std::size_t size = 0;
    OpenRegular(path, maxBytes, size);
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    std::size_t size = 0;
    Fd f = OpenRegular(path, maxBytes, size);
    const std::string tooLarge = "is larger than " + SizeText(maxBytes);
    std::string out;
    // Only a hint: the loop reads to the end of the file whatever the size was.
    out.reserve(size);
    char buf[1 << 16];
    // Each pass leaves out.size() at most maxBytes, so the subtraction in the size test cannot
    // wrap.
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(path, std::strerror(errno));
        if (n == 0) break;
        // It may have grown since.
        if (static_cast<size_t>(n) > maxBytes - out.size()) Fail(path, tooLarge);
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

std::string ReadFileText(const std::string& path) {
    if (path.empty()) throw std::runtime_error("no file named (empty path)");
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) Fail(path, Why(path, errno));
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
    // O_TRUNC empties an existing file at once, so a later failure loses the old content too.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail(path, Why(path, errno));
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int err = 0;
    // write may take fewer bytes than offered, so done advances by what it took; a return of 0
    // becomes EIO, as the loop might otherwise never end.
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
