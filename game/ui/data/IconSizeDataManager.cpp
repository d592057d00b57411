/*
 * Loads a table of icon sizes when the component awakes and answers lookups by name from memory
 * afterwards. If the asset is missing or its root is not a JSON object, the table stays as it was
 * and lookups fall back to (0, 0).
 */
#include "game/ui/data/IconSizeDataManager.h"

#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "game/core/base/Json.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/text/StringExtensions.h"

SK_REGISTER(IconSizeDataManager) {
    t.Field("textAsset", &IconSizeDataManager::textAsset);
}

void IconSizeDataManager::Awake() {
    ComponentSingleton::Awake();
    auto asset = textAsset.empty() ? nullptr : engine::Resources::Load<engine::TextAsset>(textAsset);
    if (!asset) return;
    const Json doc = KVJsonHelper::Deserialize(asset->text());
    if (!doc.is_object()) return;
    // A value that is not a string is turned into its JSON text first, because get_ref would fail
    // on it.
    for (const auto& [name, value] : doc.items())
        iconSieData[name] = StringExtensions::ToVector2(
            value.is_string() ? value.get_ref<const std::string&>() : JsonText(value));
}

engine::Vector2 IconSizeDataManager::GetIconSize(const std::string& name) const {
    auto it = iconSieData.find(name);
    return it == iconSieData.end() ? engine::Vector2{0, 0} : it->second;
}
