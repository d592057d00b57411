#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UILabel;
class UITweener;
}  // namespace engine

// The credits: one text rises from below the screen's bottom edge, crossing a screen height in
// `time` seconds; once it has left the top edge the closing tween plays and the page hides.
class CreditPageLogic : public BasePage {
    SK_COMPONENT(CreditPageLogic, BasePage)
    WEFT_CONTEXT(CreditPageLogic, BasePage)
public:
    static constexpr const char* Name = "CreditPage";
    static constexpr const char* ChinaCompany = "Kestrane LLC";
    static constexpr const char* OtherCompany = "Kestrane Interactive";

    // Its reference point is its top edge, so it starts wholly below the screen.
    engine::Ref<engine::UILabel> msg;
    float time = 10;
    engine::Ref<engine::UITweener> tweener;
    bool move = false;
    float speed = 0;

    void InitPage();
    void OnTweenFinished();
    void ClickClose();
    WEFT_COMMAND(ClickClose)

    void Update() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    // The page data's "alpha" is the controller's option; only the text starts over here.
    void OnBringIn(const PageDataPtr&) override { InitPage(); }

private:
    int ScreenHeight() const;
};
