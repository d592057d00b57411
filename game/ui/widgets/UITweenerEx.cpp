/*
 * Tweens a transform's local scale. Begin starts from the scale the object has now, and OnUpdate
 * hands the factor to the engine's scale helper with a flag that lasts between updates.
 */
#include "game/ui/widgets/UITweenerEx.h"

#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"

SK_REGISTER(UITweenerEx) {}

SK_REGISTER(TweenScaleEx) {
    t.Field("from", &TweenScaleEx::from)
        .Field("to", &TweenScaleEx::to)
        .Field("updateTable", &TweenScaleEx::updateTable);
}

engine::Vector3 TweenScaleEx::value() const {
    return transform()->localScale();
}

void TweenScaleEx::value(engine::Vector3 v) {
    transform()->localScale(v);
}

void TweenScaleEx::OnUpdate(float factor, bool) {
    engine::ApplyScaleTween(transform(), from, to, factor, updateTable, searched_);
}

TweenScaleEx* TweenScaleEx::Begin(engine::SceneObject* go, float duration, engine::Vector3 scale,
                                  const engine::AnimationCurve* animationCurve) {
    TweenScaleEx* comp = engine::UITweener::Begin<TweenScaleEx>(go, duration, animationCurve);
    // Both ends must be set before EndIfInstant, which puts a tween without duration at its end.
    comp->from = comp->value();
    comp->to = scale;
    comp->EndIfInstant();
    return comp;
}
