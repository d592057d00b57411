/*
 * Steps an alpha value in coroutines and paints it on sprites. FadeSprite takes the lock and
 * starts Fade, which hands each alpha to the subclass through ApplyAlpha and, at the end, releases
 * the lock and starts another fade if the last request differs. The one-shot fade-in at the end
 * keeps its own sprite list and needs no lock.
 */
#include "game/battle/units/anim/SpriteFade.h"

#include <string>

#include "engine/base/Color.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/time/Yielders.h"

SK_REGISTER(SpriteFadeBase) {}
SK_REGISTER(E2dSpriteFadeHelper) {}
SK_REGISTER(SpriteFadeHelper) {}
SK_REGISTER(SpriteFadeIn) {}

void SpriteFadeBase::FadeSprite(bool isHide) {
    OnRequest(isHide);
    // Recorded before the early return, so a request made under the lock still counts. Show then
    // hide during a fade out leaves true here, equal to _isHide, and nothing follows.
    nextState = isHide;
    // An inactive object cannot run the fade task; locking without it would ignore every later
    // request.
    if (isLock || isHide == _isHide || !gameObject()->activeInHierarchy()) return;
    isLock = true;
    // Names the state the fade is heading for, not one already reached; OnDisable relies on that.
    _isHide = isHide;
    StartTask(Fade(isHide));
}

engine::Task SpriteFadeBase::Fade(bool isHide) {
    BeginFade();
    float alpha = isHide ? kFadeOutStart : 0.0f;
    if (isHide) {
        while (alpha > 0) {
            co_await Yielders::GetWaitForSeconds(kStepTime);
            alpha -= kAlphaStep;
            ApplyAlpha(alpha);
        }
        // The last step overshoots to about -0.02, so the exact end value is written here.
        ApplyAlpha(0);
    } else {
        while (alpha < kFadeInEnd) {
            co_await Yielders::GetWaitForSeconds(kStepTime);
            alpha += kAlphaStep;
            ApplyAlpha(alpha);
        }
        ApplyAlpha(1);
    }
    // Must come before the call below, which would otherwise return at the lock.
    isLock = false;
    if (nextState != _isHide) FadeSprite(nextState);
}

void SpriteFadeBase::OnDisable() {
    // Deactivation stops the fade task: finish at the state it was going to, so the lock and
    // _isHide agree with what is shown.
    if (!isLock || gameObject()->activeInHierarchy()) return;
    isLock = false;
    ApplyAlpha(_isHide ? 0.0f : 1.0f);
}

void E2dSpriteFadeHelper::BeginFade() {
    sprite_ = GetComponentInChildren<engine::SpriteRenderer>(true);
}

void E2dSpriteFadeHelper::ApplyAlpha(float alpha) {
    if (engine::SpriteRenderer* s = sprite_.get()) s->color({1, 1, 1, alpha});
}

void SpriteFadeHelper::OnRequest(bool isHide) {
    MyDebug::Debug::Log(std::string("-------------isHide----:") + (isHide ? "True" : "False") + "        " +
                        MyDebug::detail::ToText(engine::Time::time()));
}

void SpriteFadeHelper::ApplyAlpha(float alpha) {
    // Fetched anew at each step, so a sprite added during the fade joins in.
    for (engine::SpriteRenderer* s : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Color c = s->color();
        c.a = alpha;
        s->color(c);
    }
}

void SpriteFadeIn::Start() {
    sprites.clear();
    for (engine::SpriteRenderer* s : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
        sprites.emplace_back(s);
    SetAlpha(0);
    StartTask(FadeIn());
}

void SpriteFadeIn::SetAlpha(float alpha) {
    for (const engine::Ref<engine::SpriteRenderer>& s : sprites) {
        // A sprite can be destroyed between two steps.
        if (!s) continue;
        co = s->color();
        co.a = alpha;
        s->color(co);
    }
}

engine::Task SpriteFadeIn::FadeIn() {
    float alpha = 0;
    while (true) {
        co_await Yielders::GetWaitForSeconds(kStepTime);
        alpha += kAlphaStep;
        SetAlpha(alpha);
        // 0.02 is still below 0.03; 0.04 ends the loop.
        if (alpha >= kShownFrom) break;
    }
    SetAlpha(1);
    sprites.clear();
    engine::World::Destroy(this);
}

void E2dSpriteFadeHelper::FadeOn(engine::SceneObject* o, bool isHide) {
    E2dSpriteFadeHelper* fade = o->GetComponent<E2dSpriteFadeHelper>();
    // Later calls reuse this helper and so share its lock.
    if (!fade) fade = o->AddComponent<E2dSpriteFadeHelper>();
    fade->FadeSprite(isHide);
}
