/*
 * Forwards table reads to the ConfigFileAssetManager instance and full reloads to
 * ConfigReloadList.
 */
#include "game/data/store/ConfigDataHelper.h"

#include "game/data/store/ConfigReloadList.h"

namespace {

ConfigFileAssetManager& Store() {
    ConfigFileAssetManager* store = ConfigFileAssetManager::inst();
    // Throwing here keeps the two cases apart: a null or empty result from the readers means a
    // lacking entry, not a lacking store.
    if (!store) throw std::logic_error("the table store needs a world");
    return *store;
}

}  // namespace

std::optional<std::string> ConfigDataHelper::ReadFileContent(const std::string& fileName) {
    return Store().LoadText(fileName);
}

ConfigFileAssetManager::Bytes ConfigDataHelper::ReadBytes(const std::string& fileName) {
    return Store().LoadBytes(fileName);
}

bool ConfigDataHelper::IsFileExist(const std::string& fileName) {
    return Store().IsFileExist(fileName);
}

void ConfigDataHelper::ReloadAllConfig() {
    ConfigReloadList::ReloadAll();
}
