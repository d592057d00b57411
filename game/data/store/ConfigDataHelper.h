#pragma once
#include <optional>
#include <string>

#include "game/data/store/ConfigFileAssetManager.h"

// The table store's front for the table managers and the script layer.
class ConfigDataHelper {
public:
    // The entry decoded as UTF-8 text, or nullopt when the store lacks it.
    static std::optional<std::string> ReadFileContent(const std::string& fileName);
    // The stored array itself (not a copy), or null.
    static ConfigFileAssetManager::Bytes ReadBytes(const std::string& fileName);
    static bool IsFileExist(const std::string& fileName);
    // Reloads every registered table manager in the order of ConfigReloadOrder.
    static void ReloadAllConfig();
    // Tables never come from a local folder.
    static bool UseLocalFile() { return false; }
};
