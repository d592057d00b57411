/*
 * Maps plain file names to paths directly under one process-wide root and does the file work
 * there. Operations that take a name go through PathOf, which checks the name before it asks for
 * the root, so a bad name is reported even when no root is set. SetRoot has to come first; the
 * mutex covers only setting or copying the root, not the file operations that follow. Writes are
 * handed to AtomicWriteFile, while Delete and Rename sync the folder themselves.
 */
#include "engine/storage/DataFolder.h"

#include "engine/storage/AtomicFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace engine {
namespace fs = std::filesystem;
namespace {
std::mutex rootMutex;
fs::path root;

// Quoted, with control bytes escaped, so a refused name is readable in a log.
std::string Quote(std::string_view name) {
    std::string out = "\"";
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass through instead of comparing
    // below 0x20. A newline comes out as \x0A.
    for (unsigned char c : name) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

fs::path RequireRoot() {
    std::lock_guard lock(rootMutex);
    if (root.empty()) throw std::logic_error("DataFolder: SetRoot was not called");
    return root;
}
}  // namespace

fs::path DataFolder::DefaultRoot() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "skirmish";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) throw std::runtime_error("DataFolder: no home folder to put the user data in");
    return fs::path(home) / ".local" / "share" / "skirmish";
}

void DataFolder::SetRoot(const fs::path& dir) {
    if (dir.empty()) throw std::invalid_argument("DataFolder: empty root");
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw std::runtime_error("DataFolder: cannot create '" + dir.string() + "': " + ec.message());
    if (!fs::is_directory(dir, ec))
        throw std::runtime_error("DataFolder: '" + dir.string() + "' is not a folder");
    // The root changes only after both checks pass, so a failed call leaves the previous one in
    // use.
    std::lock_guard lock(rootMutex);
    root = dir;
}

fs::path DataFolder::Root() {
    std::lock_guard lock(rootMutex);
    return root;
}

bool DataFolder::IsPlainName(std::string_view name) {
    try {
        CheckName(name);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void DataFolder::CheckName(std::string_view name) {
    const char* why = nullptr;
    // The empty test comes first because name.front() below needs at least one character. A NUL is
    // refused since c_str() users would stop there: "a\0b" would open "a". Names such as "..." or
    // "..a" pass, as only the exact "." and ".." are special.
    if (name.empty())
        why = "empty";
    else if (name == "." || name == "..")
        why = "not a file";
    else if (name.find('\0') != std::string_view::npos)
        why = "contains a NUL byte";
    else if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        why = name.front() == '/' ? "absolute" : "contains a path separator";
    if (why) throw std::invalid_argument("DataFolder: bad file name " + Quote(name) + " (" + why + ")");
}

fs::path DataFolder::PathOf(std::string_view name) {
    CheckName(name);
    // operator/ drops the left side when the right one is absolute, so CheckName must run before
    // the join.
    return RequireRoot() / fs::path(std::string(name));
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadBytes(std::string_view name) {
    fs::path p = PathOf(name);
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buf[64 * 1024];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        // A short count means end of file or an error. A file of exactly 65536 bytes fills the
        // first pass and ends on a second one that reads 0.
        if (n < sizeof buf) {
            ok = !std::ferror(f);  // a folder opens but fails to read
            break;
        }
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) {
    auto bytes = ReadBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

void DataFolder::WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    AtomicWriteFile(PathOf(name), bytes);
}

void DataFolder::WriteText(std::string_view name, std::string_view text) {
    AtomicWriteFile(PathOf(name), text);
}

bool DataFolder::Delete(std::string_view name) {
    fs::path p = PathOf(name);
    if (::unlink(p.c_str()) != 0) {
        if (errno == ENOENT) return false;
        throw std::runtime_error("DataFolder: cannot delete '" + p.string() + "': " + std::strerror(errno));
    }
    // A throw from here comes after the file is already gone; Rename likewise has moved the file
    // by the time it syncs.
    SyncFolder(p.parent_path());
    return true;
}

void DataFolder::Rename(std::string_view from, std::string_view to) {
    fs::path a = PathOf(from);
    fs::path b = PathOf(to);
    if (::rename(a.c_str(), b.c_str()) != 0)
        throw std::runtime_error("DataFolder: cannot rename '" + a.string() + "' to '" + b.string() +
                                 "': " + std::strerror(errno));
    SyncFolder(a.parent_path());
}

bool DataFolder::Exists(std::string_view name) {
    std::error_code ec;
    // The error code makes a failed lookup answer false, but a bad name or an unset root still
    // throws from PathOf.
    return fs::exists(PathOf(name), ec);
}

std::vector<std::string> DataFolder::ListFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(RequireRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
        // listing.
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
