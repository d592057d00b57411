#pragma once
#include <string>
#include <unordered_map>

#include "engine/base/Vector2.h"
#include "game/core/singletons/ComponentSingleton.h"

// The configured sizes of icons, read once from a JSON text asset of "name": "w,h" entries.
class IconSizeDataManager : public ComponentSingleton<IconSizeDataManager> {
    SK_COMPONENT(IconSizeDataManager, ComponentSingleton<IconSizeDataManager>)
public:
    // The text asset's resource path; a scene template may name another.
    std::string textAsset = "Config/IconSize";
    std::unordered_map<std::string, engine::Vector2> iconSieData;

    // (0, 0) when there is no table or no entry.
    engine::Vector2 GetIconSize(const std::string& name) const;
    void Release() override {}

protected:
    void Awake() override;
};
