#pragma once
#include <memory>
#include <string>

#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/settings/GameConfig.h"

// The one way in to the game settings. Persists across scene loads; the asset is read on first use
// and never changes afterwards.
class GameConfigManager : public ComponentSingleton<GameConfigManager> {
    SK_COMPONENT(GameConfigManager, ComponentSingleton<GameConfigManager>)
public:
    // The settings asset, loaded on first use and cached. Null while the asset cannot be found or
    // is no settings asset; every later call then tries again.
    static std::shared_ptr<const GameConfig> Config();
    // Whether the current platform record is of the China region (false without settings).
    static bool IsChinaRegion();

    // Where the asset is read from: "<content dir>/settings/GameConfig.json", by default under
    // "content" in the working folder. Set before the first Config().
    static const std::string& AssetPath();
    static void AssetPath(std::string path);

    bool Pause = false;

    void Release() override {}

protected:
    void Awake() override;

private:
    std::shared_ptr<const GameConfig> config;
};
