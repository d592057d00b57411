/*
 * Takes a widget's alpha from opaque to clear over fadeoutTime seconds: Start sets it to 1 and
 * launches Fade, which recomputes it once a frame from the real time elapsed.
 */
#include "game/battle/hud/effects/BattlefieldMaskFadeout.h"

#include <algorithm>

#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"

SK_REGISTER(BattlefieldMaskFadeout) {
    t.Field("maskWidget", &BattlefieldMaskFadeout::maskWidget)
        .Field("fadeoutTime", &BattlefieldMaskFadeout::fadeoutTime);
}

void BattlefieldMaskFadeout::BgAlpha(float alpha) {
    if (engine::UIWidget* w = maskWidget.get()) w->alpha(alpha);
}

void BattlefieldMaskFadeout::Start() {
    SKIRMISH_PATCHABLE(BattlefieldMaskFadeout, Start);
    BgAlpha(1);
    StartTask(Fade(true));
}

engine::Task BattlefieldMaskFadeout::Fade(bool fadeOut) {
    engine::NextFrame first;
    // The clock is read only after this wait, so the frame in which Start runs does not count
    // towards the fade.
    co_await first;
    const float begin = engine::Time::realtimeSinceStartup();
    for (;;) {
        const float elapsed = engine::Time::realtimeSinceStartup() - begin;
        if (elapsed >= fadeoutTime) break;
        // A fade time of 0 or less ends at once above, so this never divides by zero.
        const float part = std::clamp(elapsed / fadeoutTime, 0.0f, 1.0f);
        BgAlpha(fadeOut ? 1 - part : part);
        engine::NextFrame next;
        co_await next;
    }
    // The loop breaks before it writes the last step, so the exact end value is set here.
    BgAlpha(fadeOut ? 0.0f : 1.0f);
}
