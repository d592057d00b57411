#pragma once
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/tween/Tween.h"
#include "game/core/events/EventName.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UISprite;
}

namespace HintEvents {
// Closes the finger hint with its fade; callers send it whether or not the page is up.
inline constexpr EventName<> CloseHelperPage{"MSG_CloseHelperPage"};
}  // namespace HintEvents

// The finger hint: a hand over the screen that taps a point or drags from one point to another, on
// real time so it goes on while the game is paused. Opened by name with its options ("action",
// "durationTap", "durationMove", "tapPos", "beginPos", "endPos", "prefix", "aimVisible",
// "arrowVisible", "obj"); the controller keeps the object, so options not given keep the last
// showing's values. Patchable.
class HelperPage : public BasePage {
    SK_COMPONENT(HelperPage, BasePage)
public:
    SKIRMISH_PATCHABLE_CLASS(HelperPage);
    static constexpr float CycleLead = 0.5f;  // the finger rests this long at the start of a drag
    static constexpr float FadeTime = 0.3f;

    std::string Prefix = "Finger_";
    engine::Ref<engine::UISprite> handSprite;
    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::UISprite> arrowSprite;
    float durationTap = 0.3f;
    float durationMove = 0.4f;
    engine::Vector3 tapPos;
    engine::Vector3 beginPos;
    engine::Vector3 endPos;
    engine::Ref<engine::Transform> obj;
    bool objVisible = false;
    bool arrowVisible = false;
    std::vector<std::string> spriteList;
    engine::Sequence seq, seq1, seq2;

    void setFrame(int index);
    void TapAnimation();
    void DragAnimation();
    void _dragAnimation();
    void OnRecieveCloseCmd();

    // One drag cycle: the pause, two frames held, the move and the frame after it.
    float DragPeriod() const { return 3 * durationTap + durationMove + CycleLead; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    void ReadOptions(const PageData& bag);
    void RebuildSpriteList();
    void StopLoops();
    void ShowObj(bool on);
    engine::Tween move_;  // the hand's move of the running cycle
    bool moveStarted_ = false;
};
