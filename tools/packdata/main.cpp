// packdata: builds the data package from a folder of tables and scripts.
//
//   packdata --source DIR --settings FILE --out FILE
//
// Every regular file below DIR becomes one entry under its path relative to DIR, in path order,
// with a fixed time stamp so the same sources give the same package. When the settings ask for
// encrypted assets the whole archive is DES-encrypted with the asset key. Writes FILE and
// FILE.sha1 (the SHA-1 of FILE as 40 upper-case hex digits); a run that fails leaves neither.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/Digest.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/settings/GameConfig.h"
#include "game/data/store/ConfigFileArchive.h"

namespace fs = std::filesystem;

namespace {

// 2020-01-01 00:00:00 UTC: any fixed stamp keeps the output reproducible.
constexpr std::time_t kEntryTime = 1577836800;

struct Options {
    fs::path source, settings, out;
};

[[noreturn]] void Usage(const std::string& problem) {
    throw std::invalid_argument(problem + "\nusage: packdata --source DIR --settings FILE --out FILE");
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) Usage("missing value after " + arg);
        fs::path value = argv[++i];
        if (arg == "--source")
            o.source = value;
        else if (arg == "--settings")
            o.settings = value;
        else if (arg == "--out")
            o.out = value;
        else
            Usage("unknown option " + arg);
    }
    if (o.source.empty() || o.settings.empty() || o.out.empty())
        Usage("--source, --settings and --out are needed");
    return o;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

// Relative paths with "/" separators, sorted.
std::vector<std::string> ListSources(const fs::path& root) {
    if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is no folder");
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) paths.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Refuses sources the game would refuse in the package, and warns where two of them become one
// entry: the reader keeps the later one, so the earlier is lost.
void CheckSources(const fs::path& root, const std::vector<std::string>& paths) {
    std::map<std::string, std::string> firstOf;
    std::uint64_t total = 0;
    for (const auto& rel : paths) {
        if (std::string why = ConfigFileArchive::PathProblem(rel); !why.empty())
            throw std::runtime_error(rel + ": the game refuses this entry path: " + why);
        const std::uint64_t size = fs::file_size(root / rel);
        if (size > ConfigFileArchive::kMaxEntryBytes)
            throw std::runtime_error(rel + " is larger than the " +
                                     std::to_string(ConfigFileArchive::kMaxEntryBytes >> 20) +
                                     " MiB the game reads of an entry");
        total += size;
        const std::string name = ConfigFileArchive::EntryName(rel);
        auto [it, first] = firstOf.try_emplace(name, rel);
        if (!first) {
            std::cerr << "packdata: warning: " << it->second << " and " << rel << " both become the entry \""
                      << name << "\"; " << rel << " wins, " << it->second << " is lost\n";
            it->second = rel;
        }
    }
    if (total > ConfigFileArchive::kMaxTotalBytes)
        throw std::runtime_error("the sources are larger than the " +
                                 std::to_string(ConfigFileArchive::kMaxTotalBytes >> 20) +
                                 " MiB the game reads of a package");
}

struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

// The archive is made in memory: nothing is written until the whole package is ready.
std::vector<std::uint8_t> BuildArchive(const fs::path& root, const std::vector<std::string>& paths) {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        throw std::runtime_error(std::string("cannot make the archive: ") + zip_error_strerror(&error));
    zip_t* z = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error(std::string("cannot make the archive: ") + zip_error_strerror(&error));
    zip_error_fini(&error);
    // zip_close frees the source it wrote to; it must outlive that to be read back.
    zip_source_keep(buffer.get());

    std::vector<std::vector<std::uint8_t>> contents;  // libzip reads the buffers at zip_close
    contents.reserve(paths.size());
    try {
        for (const auto& rel : paths) {
            contents.push_back(ReadFile(root / rel));
            auto& bytes = contents.back();
            zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
            if (!src) throw std::runtime_error(rel + ": " + zip_strerror(z));
            zip_int64_t index = zip_file_add(z, rel.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                throw std::runtime_error(rel + ": " + zip_strerror(z));
            }
            if (zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0)
                throw std::runtime_error(rel + ": " + zip_strerror(z));
        }
        if (zip_close(z) != 0)
            throw std::runtime_error(std::string("cannot make the archive: ") + zip_strerror(z));
    } catch (...) {
        zip_discard(z);
        throw;
    }

    zip_source_t* src = buffer.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(src) != 0)
        throw std::runtime_error("cannot read the archive back");
    std::vector<std::uint8_t> bytes(st.size);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const zip_int64_t n = zip_source_read(src, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    zip_source_close(src);
    if (got != bytes.size()) throw std::runtime_error("cannot read the archive back");
    return bytes;
}

// Only regular files are ever replaced or removed: a rename over a device node or a folder's link
// would swap out the node itself.
bool IsRegularOrAbsent(const fs::path& path) {
    std::error_code ec;
    const fs::file_status s = fs::symlink_status(path, ec);
    return s.type() == fs::file_type::not_found || s.type() == fs::file_type::regular;
}

void RemoveIfRegular(const fs::path& path) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() == fs::file_type::regular) fs::remove(path, ec);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out, sha1Path;
    try {
        Options o = Parse(argc, argv);
        for (const fs::path& p : {o.out, fs::path(o.out.string() + ".sha1")})
            if (!IsRegularOrAbsent(p))
                throw std::invalid_argument(p.string() + " is not a regular file; left as it is");
        out = o.out;
        sha1Path = o.out.string() + ".sha1";

        const auto settingsBytes = ReadFile(o.settings);
        const GameConfig settings =
            GameConfig::FromText(std::string(settingsBytes.begin(), settingsBytes.end()));

        auto paths = ListSources(o.source);
        if (paths.empty()) throw std::runtime_error(o.source.string() + " holds no files");
        CheckSources(o.source, paths);
        auto package = BuildArchive(o.source, paths);

        if (settings.assetEncrypt) {
            std::string hex =
                DESEncryption::Encrypt(std::string(package.begin(), package.end()), settings.assetPrivateKey);
            package.clear();
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                package.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }

        const std::string sha1 = engine::Digest::Sha1Hex(package);
        if (!o.out.parent_path().empty()) fs::create_directories(o.out.parent_path());
        // The digest goes first and comes back last, so a digest on disk always matches the package.
        RemoveIfRegular(sha1Path);
        engine::AtomicWriteFile(o.out, package);
        engine::AtomicWriteFile(sha1Path, sha1);
        std::cout << "packdata: " << paths.size() << " entries"
                  << (settings.assetEncrypt ? ", encrypted" : "") << " -> " << o.out.string() << " " << sha1
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        // A failed run leaves no package behind that could pass for this one.
        if (!out.empty()) {
            RemoveIfRegular(sha1Path);
            RemoveIfRegular(out);
        }
        std::cerr << "packdata: " << e.what() << "\n";
        return 1;
    }
}
