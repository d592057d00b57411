/*
 * Turns a data package into the named byte arrays that the lookup methods hand out.
 * LoadFromCacheOrDownload gets the archive through FileAssetUtils, has ConfigFileArchive unpack it
 * and merges the entries into ConfigFileData_. fileName_ and sha1_ are set before the download
 * starts, so during a step they name a package whose entries are not in the store yet.
 */
#include "game/data/store/ConfigFileAssetManager.h"

#include <exception>
#include <stdexcept>

#include "engine/scene/TypeBuilder.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "engine/storage/DataFolder.h"
#include "game/core/base/MyDebug.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/ConfigDataHelper.h"
#include "game/data/store/FileAssetUtils.h"

SK_REGISTER(ConfigFileAssetManager) {}

namespace {

using Debug = MyDebug::Debug;

}  // namespace

void ConfigFileAssetManager::Awake() {
    ComponentSingleton::Awake();
    if (!transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

engine::Task ConfigFileAssetManager::LoadFromCacheOrDownload(std::string fileName, std::string url,
                                                             std::string sha1) {
    if ((fileName == fileName_ && sha1 == sha1_) || !engine::DataFolder::IsPlainName(fileName)) co_return;
    // Set only by the first step that gets this far and cleared only after a reload. If that step
    // fails, the next package that loads still reloads the tables; packages after that are merged
    // without a reload.
    if (!inited_) needReload_ = true;
    inited_ = true;

    // Drops only the cached archive of the previous package; entries already merged stay in
    // ConfigFileData_.
    FileAssetUtils::Unload(fileName_, sha1_);
    fileName_ = fileName;
    sha1_ = sha1;
    // After a failure the store does not hold this package, so a later step with the same name
    // and SHA-1 must not be taken for the package already held.
    auto forget = [this, &fileName, &sha1] {
        FileAssetUtils::Unload(fileName, sha1);
        // Another step may have recorded its own package while this one waited, and that record
        // must stay.
        if (fileName_ == fileName && sha1_ == sha1) fileName_.clear(), sha1_.clear();
    };

    const engine::Ref<ConfigFileAssetManager> self(this);
    std::exception_ptr failure;
    try {
        // Without settings nobody can tell whether the package is enciphered.
        auto settings = GameConfigManager::Config();
        if (!settings)
            throw std::runtime_error("data package " + fileName + ": the game settings are missing");
        co_await FileAssetUtils::DownloadAssetBundle(url, fileName, sha1, settings->assetEncrypt,
                                                     settings->assetPrivateKey);
    } catch (...) {
        // Kept for later because the cleanup touches members, which is allowed only once self has
        // been checked.
        failure = std::current_exception();
    }
    // The component may have been destroyed during the wait; neither its members nor forget may be
    // used then.
    if (!self) co_return;
    if (failure) {
        forget();
        std::rethrow_exception(failure);
    }

    // Unpacked whole before anything is merged: a broken archive changes nothing.
    ConfigFileArchive::Entries unpacked;
    try {
        auto bytes = FileAssetUtils::GetFileAsset(fileName, sha1);
        if (!bytes) throw std::runtime_error("no content in the file cache");
        unpacked = ConfigFileArchive::Unpack(*bytes);
    } catch (const std::exception& e) {
        forget();
        throw std::runtime_error("data package " + fileName + " cannot be read: " + e.what());
    }
    // Merges by name instead of replacing the map: a store with A and B that gets a package with B
    // and C ends with the old A, the new B and C.
    for (auto& [name, content] : unpacked) ConfigFileData_[name] = std::move(content);

    if (needReload_) {
        ConfigDataHelper::ReloadAllConfig();
        needReload_ = false;
    }
}

void ConfigFileAssetManager::Release() {
    SKIRMISH_PATCHABLE(ConfigFileAssetManager, Release);
}

std::optional<std::string> ConfigFileAssetManager::LoadText(const std::string& fileName) {
    auto it = ConfigFileData_.find(fileName);
    if (it == ConfigFileData_.end()) {
        Debug::LogError(fileName + " not exit");
        return std::nullopt;
    }
    return ConfigFileArchive::EntryText(*it->second);
}

ConfigFileAssetManager::Bytes ConfigFileAssetManager::LoadBytes(const std::string& fileName) {
    Debug::Log("LoadBytes : " + fileName);
    auto it = ConfigFileData_.find(fileName);
    if (it == ConfigFileData_.end()) {
        Debug::LogError(fileName + " not exit");
        return nullptr;
    }
    // The caller shares ownership, so its array stays valid when a later package replaces the
    // entry.
    return it->second;
}

bool ConfigFileAssetManager::IsFileExist(const std::string& fileName) {
    SKIRMISH_PATCHABLE(ConfigFileAssetManager, IsFileExist, fileName);
    return ConfigFileData_.count(fileName) > 0;
}
