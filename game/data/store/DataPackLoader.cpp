/*
 * Feeds a package file from disk to the table store without a network transfer. LoadBuiltPackage
 * reads and hashes the file, places it where the cache looks and starts the store's package step;
 * LoadRunPackage picks the file and decides whether a failure is thrown or logged. The store has
 * to exist before a package can be loaded.
 */
#include "game/data/store/DataPackLoader.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/FileIO.h"
#include "engine/base/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Digest.h"
#include "game/data/store/ConfigFileAssetManager.h"
#include "game/data/store/FileHashUtils.h"

namespace {

std::vector<std::uint8_t> ReadPackage(const std::filesystem::path& package) {
    std::string text;
    try {
        text = engine::ReadRegularFile(package.string(), DataPackLoader::kMaxPackageBytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("cannot read the data package ") + e.what());
    }
    if (text.empty()) throw std::runtime_error("the data package " + package.string() + " is empty");
    return {text.begin(), text.end()};
}

}  // namespace

bool DataPackLoader::LoadBuiltPackage(const std::filesystem::path& package) {
    const std::vector<std::uint8_t> bytes = ReadPackage(package);
    ConfigFileAssetManager* store = ConfigFileAssetManager::inst();
    if (!store) throw std::logic_error("the table store needs a world");

    const std::string fileName = package.filename().string();
    const std::string sha1 = engine::Digest::Sha1Hex(bytes);
    // As a cached copy the package needs no download, so the step ends at once.
    const bool placed = FileHashUtils::SHA1File(engine::DataFolder::PathOf(fileName)) != sha1;
    if (placed) engine::DataFolder::WriteBytes(fileName, bytes);
    bool loaded = false;
    try {
        const std::string url = "file://" + std::filesystem::absolute(package).string();
        auto step = store->StartTask(store->LoadFromCacheOrDownload(fileName, url, sha1), "LoadBuiltPackage");
        // A finished step alone proves little: it also ends normally for a name the store refuses,
        // and a failed load clears the recorded name. Only a matching name and SHA-1 show that the
        // package is held.
        loaded = step->finished() && store->fileName() == fileName && store->sha1() == sha1;
    } catch (...) {
        // Removes only a copy written by this call; one that already matched was there before and
        // stays.
        if (placed) engine::DataFolder::Delete(fileName);
        throw;
    }
    if (!loaded && placed) engine::DataFolder::Delete(fileName);
    return loaded;
}

void DataPackLoader::LoadRunPackage(const std::filesystem::path& given, const std::filesystem::path& built) {
    if (!given.empty()) {
        if (!LoadBuiltPackage(given))
            throw std::runtime_error("the data package " + given.string() + " did not load");
        return;
    }
    std::error_code ec;
    // With the error code overload a path that cannot be examined counts as no package instead of
    // throwing.
    if (!std::filesystem::is_regular_file(built, ec)) return;
    try {
        if (!LoadBuiltPackage(built))
            engine::Log::Error("the data package " + built.string() + " did not load");
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
    }
}
