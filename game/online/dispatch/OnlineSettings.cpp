/*
 * Turns the settings' encrypt flag and private key into a cipher value, and tests that value for a
 * usable key.
 */
#include "game/online/dispatch/OnlineSettings.h"

#include "game/core/base/MyDebug.h"
#include "game/data/settings/GameConfigManager.h"

namespace OnlineSettings {

Wire::Cipher Cipher() {
    try {
        if (auto config = GameConfigManager::Config())
            return Wire::Cipher{config->encrypt, config->privateKey};
    } catch (const std::exception&) {
    }
    // Reached both when there is no config and when reading it throws.
    return {};
}

bool ReportCipher() {
    const Wire::Cipher cipher = Cipher();
    if (cipher.Usable()) return true;
    // Never the key itself, not even its length.
    MyDebug::Debug::LogError(
        "GameConfig.privateKey is shorter than 8 characters: server bodies and request "
        "files go unencrypted");
    return false;
}

}  // namespace OnlineSettings
