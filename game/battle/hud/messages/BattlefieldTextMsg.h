#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/tween/Tween.h"

namespace engine {
class UILabel;
}

namespace Hud {

// The two plain centre labels: a dynamic message that flashes for about 3.5 s and a lasting one
// that stays until it is cleared. Its fades run on game time, so they stand still while paused.
class BattlefieldTextMsg : public engine::Behaviour {
    SK_COMPONENT(BattlefieldTextMsg, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS_NAMED(BattlefieldTextMsg, "BattlefieldTextMsg");
    static constexpr float DynamicFadeIn = 0.5f;
    static constexpr float DynamicHold = 3;
    static constexpr float DynamicFadeOut = 0.5f;
    static constexpr float StaticFadeIn = 1.2f;
    static constexpr float StaticFadeOut = 0.5f;

    engine::Ref<engine::UILabel> label_msgDynamic;
    engine::Ref<engine::UILabel> label_msgStatic;
    engine::Tween fadeInTween, fadeOutTween;
    engine::Tween staticMsgTweenFadeIn, staticMsgTweenFadeOut;

    // The live instance, or null.
    static BattlefieldTextMsg* inst();

    static void DisplayMsg(const std::string& msg, engine::Color color);
    static void Msg_C1Destroy();
    static void Msg_CaptureC1();
    void _DisplayMsg(const std::string& msg, engine::Color color);
    void _Msg_C1Destroy();
    void _Msg_CaptureC1();
    void SetText(const std::string& text, engine::Color color);
    void DisplayStaticMsg(const std::string& msg, engine::Color color);
    void ClearStaticMsg();

    void Start() override;
    void OnDestroy() override;
};

}  // namespace Hud
