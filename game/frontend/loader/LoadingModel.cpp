/*
 * Supplies the values the loading screens bind to and moves two of them over time, one step per
 * frame. The bar and the fade each take their start value and clock once, compute every step from
 * elapsed time, and finish by writing the exact end value, so uneven frames cannot leave them
 * short.
 */
#include "game/frontend/loader/LoadingModel.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"

WEFT_REGISTER(LoadingModel);

std::string LoadingModel::LogoOfLanguage() {
    if (!LanguageManager::Exist()) return LogoEN;
    const SupportedLanguage l = LanguageManager::inst()->Language();
    return l == SupportedLanguage::Simplified_Chinese || l == SupportedLanguage::Chinese ? LogoCN : LogoEN;
}

void LoadingModel::SetLoading(const GameConfig*, const std::string& text) {
    LoadingText(text);
    LoadingTip(LocalizeUtils::GetLoadingTips());
    LogoName(LogoOfLanguage());
}

// The task keeps a plain pointer, so the model must outlive it. Steps start from the bar's current
// value: from 0.5, adding 0.3 over 2 seconds, it shows 0.65 after one second.
engine::Task LoadingModel::LoadingProgressEffect(LoadingModel* m, float useTime, float addPercentage) {
    const double start = engine::Time::timeAsDouble();
    const float init = m->LoadingProgress();
    const double use = engine::DecimalSeconds(useTime);
    auto set = [m](float v) { m->LoadingProgress(std::clamp(v, 0.0f, 1.0f)); };
    for (;;) {
        const double elapsed = engine::Time::timeAsDouble() - start;
        // Tested before the division, so a useTime of 0 goes straight to the end value.
        if (elapsed + engine::kTimeEpsilon >= use) break;
        set(init + static_cast<float>(elapsed / use) * addPercentage);
        co_await engine::NextFrame();
    }
    set(init + addPercentage);
    co_await engine::NextFrame();
}

engine::Task LoadingModel::FadeBgAlpha(bool fadeout, float fadeNeedTime) {
    // The clock starts after this wait, and BgAlpha keeps its old value until then; a caller that
    // needs the start value at once must set it itself.
    co_await engine::NextFrame();
    const double begin = engine::Time::realtimeAsDouble();
    const float from = fadeout ? 1.0f : 0.0f, to = fadeout ? 0.0f : 1.0f;
    const double need = engine::DecimalSeconds(fadeNeedTime);
    BgAlpha(from);
    while (engine::Time::realtimeAsDouble() - begin + engine::kTimeEpsilon < need) {
        co_await engine::NextFrame();
        const double t =
            need > 0 ? std::clamp((engine::Time::realtimeAsDouble() - begin) / need, 0.0, 1.0) : 1.0;
        BgAlpha(from + (to - from) * static_cast<float>(t));
    }
    BgAlpha(to);
}
