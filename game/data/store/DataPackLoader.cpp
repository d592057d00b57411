#include "game/data/store/DataPackLoader.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/storage/DataFolder.h"
#include "engine/storage/Digest.h"
#include "game/data/store/ConfigFileAssetManager.h"
#include "game/data/store/FileHashUtils.h"

bool DataPackLoader::LoadBuiltPackage(const std::filesystem::path& package) {
    std::ifstream in(package, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw std::runtime_error("cannot read the data package " + package.string());
    if (bytes.empty())
        throw std::runtime_error("the data package " + package.string() + " is empty or missing");

    const std::string fileName = package.filename().string();
    const std::string sha1 = engine::Digest::Sha1Hex(bytes);
    // As a cached copy the package needs no download, so the step ends at once.
    if (FileHashUtils::SHA1File(engine::DataFolder::PathOf(fileName)) != sha1)
        engine::DataFolder::WriteBytes(fileName, bytes);

    ConfigFileAssetManager* store = ConfigFileAssetManager::inst();
    if (!store) throw std::logic_error("the table store needs a world");
    const std::string url = "file://" + std::filesystem::absolute(package).string();
    auto step = store->StartTask(store->LoadFromCacheOrDownload(fileName, url, sha1), "LoadBuiltPackage");
    return step->finished() && store->fileName() == fileName && store->sha1() == sha1;
}
