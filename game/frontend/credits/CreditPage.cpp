/*
 * Scrolls the credits text upwards and closes the page at the end. Each bring-in runs InitPage,
 * which places the text and sets the speed; Update then moves it while `move` is set, and finishes
 * through the tween or straight through OnTweenFinished.
 */
#include "game/frontend/credits/CreditPage.h"

#include <chrono>

#include "engine/gui/UILabel.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/core/time/TimeManager.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/accounts/SDKInit.h"
#include "game/ui/screen/UIRootManager.h"

SK_REGISTER(CreditPageLogic) {
    t.Field("msg", &CreditPageLogic::msg)
        .Field("time", &CreditPageLogic::time)
        .Field("tweener", &CreditPageLogic::tweener);
}
WEFT_REGISTER(CreditPageLogic);

namespace {
int CurrentYear() {
    // The time of day is cut off because year_month_day is built from whole days.
    const auto day = std::chrono::floor<std::chrono::days>(TimeManager::inst()->Now());
    return static_cast<int>(std::chrono::year_month_day(day).year());
}
}  // namespace

int CreditPageLogic::ScreenHeight() const {
    return static_cast<int>(UIRootManager::inst()->ActiveHeight());
}

void CreditPageLogic::InitPage() {
    const int h = ScreenHeight();
    move = true;
    if (engine::UITweener* t = tweener.get()) {
        // Rewound and switched off, so that a page shown again doesn't start in the tween's end
        // state.
        t->ResetToBeginning();
        t->enabled(false);
    }
    engine::UILabel* label = msg.get();
    if (label) {
        label->transform()->localPosition({0, static_cast<float>(-(h / 2)), 0});
        const bool china = ChannelManager::inst()->IsChinaChannel();
        label->text(
            LanguageManager::Text("CreditMsg", {GameConfigManager::Config()->CurrentConfig().displayVersion,
                                                CurrentYear(), china ? ChinaCompany : OtherCompany}));
    }
    // With a height of 720 and a time of 10 the text rises 72 units a second.
    speed = static_cast<float>(h) / time;
}

void CreditPageLogic::Update() {
    if (!move) return;
    engine::UILabel* label = msg.get();
    if (!label) return;
    engine::Transform* at = label->transform();
    engine::Vector3 p = at->localPosition();
    p.y += speed * engine::Time::deltaTime();
    at->localPosition(p);
    // The label hangs down from its position, so this tests its bottom edge. With a height of 720
    // and a label 1000 high, it starts at -360 and ends at 1360.
    if (p.y - static_cast<float>(label->height()) < static_cast<float>(ScreenHeight() / 2)) return;
    // Cleared before the tween starts, so the ending runs once per showing.
    move = false;
    if (engine::UITweener* t = tweener.get()) {
        t->SetOnFinished(engine::EventDelegate(this, "OnTweenFinished", [this] { OnTweenFinished(); }));
        t->PlayForward();
    } else {
        OnTweenFinished();
    }
}

void CreditPageLogic::OnTweenFinished() {
    Hide();
}

void CreditPageLogic::ClickClose() {
    Hide();
}
