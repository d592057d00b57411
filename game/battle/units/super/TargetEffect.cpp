/*
 * Takes a marker through one timed life: Start makes it transparent, plays the warning animation
 * and starts the first of two chained fades, and the end of the second returns the object to the
 * pools. Both tweens carry this component as target, which lets Kill find them.
 */
#include "game/battle/units/super/TargetEffect.h"

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/tween/Tweens.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(TargetEffect) {
    t.Field("animator", &TargetEffect::animator)
        .Field("spriteRender", &TargetEffect::spriteRender)
        .Message("DoDestroy", &TargetEffect::DoDestroy);
}

void TargetEffect::Start() {
    SetAlpha(0);
    if (animator) animator->Play("SuperWarn");
    FadeInAndOut();
}

void TargetEffect::SetAlpha(float alpha) {
    if (!spriteRender) return;
    engine::Color c = spriteRender->color();
    c.a = alpha;
    spriteRender->color(c);
    co = c;
}

void TargetEffect::FadeInAndOut() {
    // A restart in mid-fade would otherwise leave two tweens writing the same alpha.
    engine::Tweens::Kill(this, false);
    engine::Tweens::Value(0, 1, kFade, [this](float a) { SetAlpha(a); }).SetTarget(this).OnComplete([this] {
        // Created only when the fade-in completes; the whole life is 1 + 2 + 1 = 4 s.
        engine::Tweens::Value(1, 0, kFade, [this](float a) { SetAlpha(a); })
            .SetDelay(kHold)
            .SetTarget(this)
            .OnComplete([this] { DoDestroy(); });
    });
}

void TargetEffect::DoDestroy() {
    if (animator) animator->Stop();
    ObjectPoolManager::destroyPooled(gameObject());
}

void TargetEffect::OnDestroy() {
    engine::Tweens::Kill(this, false);
}
