#pragma once
#include <optional>
#include <string>

#include "engine/scene/PerWorld.h"
#include "game/data/texts/SupportedLanguage.h"

// Which of the fixed scenes is current. Battle scenes do not set it: inside a battle it names the
// scene that loaded the battle.
class LevelManager {
public:
    static const std::optional<std::string>& currentLevel() { return *currentLevel_; }
    static void SetCurrentLevel(const std::string& levelName) { *currentLevel_ = levelName; }
    static bool IsInLevel0() { return Is("Level0"); }
    static bool IsInLevel1() { return Is("Level1"); }
    static bool IsInLevel2() { return Is("Level2"); }
    static bool IsInLevel3() { return Is("Level3"); }
    static bool IsInLevel4() { return Is("Level4"); }

private:
    static bool Is(const char* name) { return currentLevel_->has_value() && **currentLevel_ == name; }
    static inline engine::PerWorld<std::optional<std::string>> currentLevel_;
};

namespace KV {

// KV.Utils's scene switching: every move between the main menu and a battle goes through the
// loader scene, which opens NextLevel.
class SceneSwitch {
public:
    static constexpr const char* Level0 = "Level0";
    static constexpr const char* Level1 = "Level1";
    static constexpr const char* Level2 = "Level2";
    static constexpr const char* Level3 = "Level3";

    static const std::string& NextLevel() { return *nextLevel_; }
    static void NextLevel(const std::string& scene) { *nextLevel_ = scene; }
    // The battle the last ChooseGame picked, through the loader.
    static void LoadBattleScene();
    // The main menu, through the loader.
    static void LoadLevel2();
    // The sign-in scene again, at time scale 1 (account switch, language change).
    static void LoadToLevel1();
    static void ChangeLanguage(SupportedLanguage newLanguage);

private:
    static inline engine::PerWorld<std::string> nextLevel_;
};

}  // namespace KV
