// packdata: builds the data package from a folder of tables and scripts.
//
//   packdata --source DIR --settings FILE --out FILE
//
// Every regular file below DIR becomes one entry under its path relative to DIR, in path order,
// with a fixed time stamp so the same sources give the same package. When the settings ask for
// encrypted assets the whole archive is DES-encrypted with the asset key. Writes FILE and
// FILE.sha1 (the SHA-1 of FILE as 40 upper-case hex digits).
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/Digest.h"
#include "game/core/base/Json.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/settings/GameConfig.h"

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

std::string ZipError(zip_t* z) {
    return zip_strerror(z);
}

// The archive is written next to the output first, then read back to be hashed or encrypted.
std::vector<std::uint8_t> BuildArchive(const fs::path& root, const std::vector<std::string>& paths,
                                       const fs::path& scratch) {
    int err = 0;
    zip_t* z = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot create " + scratch.string());
    std::vector<std::vector<std::uint8_t>> contents;  // libzip reads the buffers at zip_close
    contents.reserve(paths.size());
    try {
        for (const auto& rel : paths) {
            contents.push_back(ReadFile(root / rel));
            auto& bytes = contents.back();
            zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
            if (!src) throw std::runtime_error(rel + ": " + ZipError(z));
            zip_int64_t index = zip_file_add(z, rel.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(src);
                throw std::runtime_error(rel + ": " + ZipError(z));
            }
            if (zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), kEntryTime, 0) != 0)
                throw std::runtime_error(rel + ": " + ZipError(z));
        }
        if (zip_close(z) != 0)
            throw std::runtime_error("cannot write " + scratch.string() + ": " + ZipError(z));
    } catch (...) {
        zip_discard(z);
        fs::remove(scratch);
        throw;
    }
    auto bytes = ReadFile(scratch);
    fs::remove(scratch);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = Parse(argc, argv);
        const auto settingsBytes = ReadFile(o.settings);
        const GameConfig settings =
            GameConfig::FromJson(Json::parse(settingsBytes.begin(), settingsBytes.end()));

        auto paths = ListSources(o.source);
        if (paths.empty()) throw std::runtime_error(o.source.string() + " holds no files");
        if (!o.out.parent_path().empty()) fs::create_directories(o.out.parent_path());
        auto package = BuildArchive(o.source, paths, o.out.string() + ".building");

        if (settings.assetEncrypt) {
            std::string hex =
                DESEncryption::Encrypt(std::string(package.begin(), package.end()), settings.assetPrivateKey);
            package.clear();
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                package.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }

        const std::string sha1 = engine::Digest::Sha1Hex(package);
        engine::AtomicWriteFile(o.out, package);
        engine::AtomicWriteFile(o.out.string() + ".sha1", sha1);
        std::cout << "packdata: " << paths.size() << " entries"
                  << (settings.assetEncrypt ? ", encrypted" : "") << " -> " << o.out.string() << " " << sha1
                  << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "packdata: " << e.what() << "\n";
        return 1;
    }
}
