#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/store/ConfigFileArchive.h"

// The table store: every entry of the data package, by entry name, for the whole run. The first
// package of a run makes every table manager, then the script layer, reload.
class ConfigFileAssetManager : public ComponentSingleton<ConfigFileAssetManager> {
    SK_COMPONENT(ConfigFileAssetManager, ComponentSingleton<ConfigFileAssetManager>)
    SKIRMISH_PATCHABLE_CLASS(ConfigFileAssetManager);

public:
    using Bytes = ConfigFileArchive::Bytes;

    // The package step: makes the named package the store's content. Nothing happens for the
    // package already held (same name and SHA-1, exact) or for a name that is not a plain file
    // name. The package comes through the file cache (deciphered when the game settings say so);
    // the whole archive is unpacked before any entry reaches the store, so an archive that cannot
    // be read, or cannot be deciphered, raises an error and leaves the store as it was (and the
    // same package may be tried again). The unpacking and the reload run within one step.
    engine::Task LoadFromCacheOrDownload(std::string fileName, std::string url, std::string sha1);
    void Release() override;

    // The entry as UTF-8 text, decoded on every call; nullopt (and the error "<name> not exit")
    // when the store lacks it.
    std::optional<std::string> LoadText(const std::string& fileName);
    // The stored array itself, or null (with the same error). Logs "LoadBytes : <name>" each call.
    Bytes LoadBytes(const std::string& fileName);
    bool IsFileExist(const std::string& fileName);

    const std::string& fileName() const { return fileName_; }
    const std::string& sha1() const { return sha1_; }
    const ConfigFileArchive::Entries& ConfigFileData() const { return ConfigFileData_; }
    bool needReload() const { return needReload_; }
    bool inited() const { return inited_; }

protected:
    void Awake() override;

private:
    std::string fileName_;
    std::string sha1_;
    ConfigFileArchive::Entries ConfigFileData_;
    bool needReload_ = false;
    bool inited_ = false;
};
