/*
 * Switches a slot from one cached file to another and undoes the switch on failure. Load copies
 * the old slot, writes the new name and hash, runs `held` and awaits the file, then either
 * restores the copy or unloads the old file. Text reads whichever file the slot names at that
 * moment.
 */
#include "game/data/texts/FileAssetSlot.h"

#include <exception>
#include <stdexcept>

#include "engine/scene/Component.h"
#include "engine/storage/DataFolder.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/store/FileAssetUtils.h"

std::optional<std::string> FileAssetSlot::Text() const {
    auto bytes = FileAssetUtils::GetFileAsset(fileName, sha1);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

engine::Task FileAssetSlot::Load(engine::Ref<engine::Component> owner, FileAssetSlot* slot,
                                 std::string fileName, std::string url, std::string sha1, bool encrypt,
                                 std::function<void()> held) {
    if ((fileName == slot->fileName && sha1 == slot->sha1) || !engine::DataFolder::IsPlainName(fileName))
        co_return;
    const FileAssetSlot old = *slot;
    slot->fileName = fileName;
    slot->sha1 = sha1;
    if (held) held();

    std::exception_ptr failure;
    try {
        std::string key;
        if (encrypt) {
            auto settings = GameConfigManager::Config();
            if (!settings) throw std::runtime_error(fileName + ": the game settings are missing");
            key = settings->assetPrivateKey;
        }
        co_await FileAssetUtils::DownloadAssetBundle(url, fileName, sha1, encrypt, key);
    } catch (...) {
        failure = std::current_exception();
    }
    // Must come before any use of `slot`, which goes away with its owner. A stored failure is
    // dropped here too.
    if (!owner) co_return;
    if (failure) {
        // Another Load may have changed the slot during the wait, so it is rolled back only while
        // it still names this file.
        if (slot->fileName == fileName && slot->sha1 == sha1) *slot = old;
        std::rethrow_exception(failure);
    }
    if (old.fileName != fileName || old.sha1 != sha1) FileAssetUtils::Unload(old.fileName, old.sha1);
}
