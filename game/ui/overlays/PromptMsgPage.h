#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "engine/tween/Tween.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UILabel;
}

// The toast: a message that rises, fades in, holds, fades out and hides its page, all on game time
// from the end of the page's own bring-in. One page, no queue: a new toast starts over. Patchable.
class PromptMsgPage : public BasePage {
    SK_COMPONENT(PromptMsgPage, BasePage)
public:
    SKIRMISH_PATCHABLE_CLASS(PromptMsgPage);
    static constexpr float RiseHeight = 60;
    static constexpr float RiseTime = 1.2f;
    static constexpr float StartScale = 0.9f;

    engine::Ref<engine::UILabel> msgTxt;
    float fadein = 0.2f;
    float fadeout = 1;
    float sustain = 3;
    engine::Color color{1, 1, 1, 1};
    std::string text;
    engine::Sequence seq;

    void BeginTween();
    void OnFadeInFinish();
    void FadeOut();
    void OnFadeOutFinish();
    // The same start one frame and an end of frame later; the show does not use it.
    engine::Task BeginTweenLater();

protected:
    void OnCreate(const PageDataPtr&) override {}
    // No base call: a toast has no sub-pages.
    void OnBringIn(const PageDataPtr& data) override;
    void OnFinishBringIn(const PageDataPtr& data) override;

private:
    void StartTweens(const char* fadeInId);
};
