#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "game/battle/hud/messages/InGameLabelItem.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace Hud {

// The centre text page of a battle: five labels that animate on their own (game mode, game info,
// time warning, count-down digit, free hint). The info times come from the game settings.
class GameMsgTxtPage : public ComponentSingleton<GameMsgTxtPage> {
    SK_COMPONENT(GameMsgTxtPage, ComponentSingleton<GameMsgTxtPage>)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(GameMsgTxtPage, "GameMsgTxtPage");
    static constexpr float CountFade = 0.01f;

    engine::Ref<InGameLabelItem> gameModeItem;
    engine::Ref<InGameLabelItem> gameInfoItem;
    engine::Ref<InGameLabelItem> warnningTime;
    engine::Ref<InGameLabelItem> countTime;
    engine::Ref<InGameLabelItem> etcInfoItem;

    static float TIME_INFO_FADEIN();
    static float TIME_INFO_FADEOUT();
    static float TIME_INFO_SUSTAIN();
    static float TIME_REWARD_FADEIN();
    static float TIME_REWARD_FADEOUT();
    static float TIME_REWARD_SUSTAIN();

    void ShowGameMode(const std::string& majorMsg, const std::string& subMsg);
    void ShowGameInfo(const std::string& val);
    void ShowWarnningTime(const std::string& val, float duration);
    void ShowCountTime(const std::string& val, float duration);
    void ShowEtcInfo(const std::string& val, float fadeIn, float fadeOut, float sustain);
    void Release() override {}
};

}  // namespace Hud
