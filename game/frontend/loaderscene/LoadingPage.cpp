/*
 * Shows a logo, a tip and a bar that is driven by elapsed time, not by the progress of a load; the
 * scene load is requested only once the bar is full.
 */
#include "game/frontend/loaderscene/LoadingPage.h"

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/SceneChain.h"

SK_REGISTER(LoadingPage) {}
WEFT_REGISTER(LoadingPage);

void LoadingPage::InitUI() {
    titleSprite(LoadingModel::LogoOfLanguage());
    loadingVal(0);
    tipText(LocalizeUtils::GetLoadingTips());
}

void LoadingPage::Start() {
    InitUI();
}

// Filling the page again gives a page that is brought back an empty bar and a newly fetched tip.
void LoadingPage::OnBringIn(const PageDataPtr& data) {
    BasePage::OnBringIn(data);
    InitUI();
}

void LoadingPage::LoadMainPage() {
    StartTask(UpdateProcessBar(1.5f, true), "UpdateProcessBar");
}

engine::Task LoadingPage::UpdateProcessBar(float totalTime, bool usedFixedTime) {
    // With false the task ends at once: the bar stays put and no scene is loaded.
    if (!usedFixedTime) co_return;
    const double begin = engine::Time::fixedTime();
    const double total = engine::DecimalSeconds(totalTime);
    while (engine::Time::fixedTime() + engine::kTimeEpsilon < begin + total) {
        // 0.6 seconds into a total of 1.5 shows 0.4.
        loadingVal(static_cast<float>((engine::Time::fixedTime() - begin) / total));
        co_await engine::NextFrame();
    }
    loadingVal(1);
    engine::World::Current().LoadScene(KV::SceneSwitch::Level2);
}
