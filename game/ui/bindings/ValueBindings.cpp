#include "game/ui/bindings/ValueBindings.h"

#include <cmath>
#include <limits>

#include "engine/gui/GuiFields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "game/ui/bindings/BindingFields.h"

namespace Weft {

void WriteTransformTarget(engine::Transform& t, Target target, float value) {
    engine::Vector3 parts[3] = {t.localPosition(), t.localEulerAngles(), t.localScale()};
    const int i = static_cast<int>(target);
    if (i >= 0 && i < 9) {
        engine::Vector3& v = parts[i / 3];
        (i % 3 == 0 ? v.x : i % 3 == 1 ? v.y : v.z) = value;
    }
    t.localPosition(parts[0]);
    t.localEulerAngles(parts[1]);
    t.localScale(parts[2]);
}

void ActiveBinding::ApplyNewValue(bool value) {
    gameObject()->SetActive(value);
}

void BehaviourEnableBinding::ApplyNewValue(bool value) {
    onEnableChanged.Invoke(value);
    if (behaviour) behaviour->enabled(value);
}

void Collider2DEnableBinding::ApplyNewValue(bool value) {
    onEnableChanged.Invoke(value);
    for (const auto& c : colliders) {
        if (!c) break;
        c->enabled(value);
    }
}

void TransformVariantBinding::ApplyNewValue(bool value) {
    WriteTransformTarget(*transform(), target, value ? trueValue : falseValue);
}

void BoolBindingEvtNotify::ApplyNewValue(bool value) {
    if (value) onChange.Execute();
}

void BindingValueCheckerEvtNotifier::ApplyNewValue(bool value) {
    if (value && (initValueApplied || !ignoreInitValueApplyEvt)) onChange.Execute();
    initValueApplied = true;
}

void TagBinding::Awake() {
    myTransform = transform();
}

void TagBinding::ApplyNewValue(const std::optional<std::string>& text) {
    if (myTransform) myTransform->gameObject()->tag(text.value_or(std::string()));
}

void BindingEvtNotify::OnEnable() {
    onEnableTime = engine::Time::time();
}

void BindingEvtNotify::ApplyNewValue(const std::optional<std::string>&) {
    if (ignoreFirst && !isChanged) {
        isChanged = true;
        return;
    }
    isChanged = true;
    if (engine::Time::time() - onEnableTime < dontNotifySustain) return;
    onChange.Execute();
}

void TransformValueBinding::ApplyNewValue(double value) {
    WriteTransformTarget(*transform(), target, static_cast<float>(value));
}

namespace {
// A factor this small is left out rather than divided by.
float Unscaled(float v, float add, float mul) {
    return std::fabs(mul) > std::numeric_limits<float>::denorm_min() ? (v - add) / mul : v - add;
}
}  // namespace

engine::Vector3 ScaledVectorBinding::GetValue() {
    const engine::Vector3 v = Read();
    return {Unscaled(v.x, add.x, mul.x), Unscaled(v.y, add.y, mul.y), Unscaled(v.z, add.z, mul.z)};
}

void ScaledVectorBinding::ApplyNewPollingValue(const engine::Vector3& v) {
    Write({v.x * mul.x + add.x, v.y * mul.y + add.y, v.z * mul.z + add.z});
}

engine::Vector3 LocalPositionBinding::Read() const {
    return transform()->localPosition();
}
void LocalPositionBinding::Write(engine::Vector3 v) {
    transform()->localPosition(v);
}
engine::Vector3 LocalScaleBinding::Read() const {
    return transform()->localScale();
}
void LocalScaleBinding::Write(engine::Vector3 v) {
    transform()->localScale(v);
}
engine::Vector3 PositionBinding::Read() const {
    return transform()->position();
}
void PositionBinding::Write(engine::Vector3 v) {
    transform()->position(v);
}

engine::Vector3 LocalEulerAnglesBinding::GetValue() {
    return transform()->localEulerAngles();
}
void LocalEulerAnglesBinding::ApplyNewPollingValue(const engine::Vector3& value) {
    transform()->localEulerAngles(value);
}

SK_REGISTER_NAMED(ActiveBinding, "Weft.ActiveBinding") {}
SK_REGISTER_NAMED(BehaviourEnableBinding, "Weft.BehaviourEnableBinding") {
    t.Field("behaviour", &BehaviourEnableBinding::behaviour);
}
SK_REGISTER_NAMED(Collider2DEnableBinding, "Weft.Collider2DEnableBinding") {
    t.Field("colliders", &Collider2DEnableBinding::colliders);
}
SK_REGISTER_NAMED(TransformVariantBinding, "Weft.TransformVariantBinding") {
    t.Field("target", &TransformVariantBinding::target)
        .Field("falseValue", &TransformVariantBinding::falseValue)
        .Field("trueValue", &TransformVariantBinding::trueValue);
}
SK_REGISTER_NAMED(BoolBindingEvtNotify, "Weft.BoolBindingEvtNotify") {
    t.Field("onChange", &BoolBindingEvtNotify::onChange);
}
SK_REGISTER_NAMED(BindingValueCheckerEvtNotifier, "Weft.BindingValueCheckerEvtNotifier") {
    t.Field("onChange", &BindingValueCheckerEvtNotifier::onChange)
        .Field("ignoreInitValueApplyEvt", &BindingValueCheckerEvtNotifier::ignoreInitValueApplyEvt)
        .Field("initValueApplied", &BindingValueCheckerEvtNotifier::initValueApplied);
}
SK_REGISTER_NAMED(TagBinding, "Weft.TagBinding") {}
SK_REGISTER_NAMED(BindingEvtNotify, "Weft.BindingEvtNotify") {
    t.Field("onChange", &BindingEvtNotify::onChange)
        .Field("ignoreFirst", &BindingEvtNotify::ignoreFirst)
        .Field("dontNotifySustain", &BindingEvtNotify::dontNotifySustain)
        .Field("onEnableTime", &BindingEvtNotify::onEnableTime)
        .Field("isChanged", &BindingEvtNotify::isChanged);
}
SK_REGISTER_NAMED(TransformValueBinding, "Weft.TransformValueBinding") {
    t.Field("target", &TransformValueBinding::target);
}
SK_REGISTER_NAMED(ScaledVectorBinding, "Weft.ScaledVectorBinding") {
    t.Field("mul", &ScaledVectorBinding::mul).Field("add", &ScaledVectorBinding::add);
}
SK_REGISTER_NAMED(LocalPositionBinding, "Weft.LocalPositionBinding") {}
SK_REGISTER_NAMED(LocalScaleBinding, "Weft.LocalScaleBinding") {}
SK_REGISTER_NAMED(PositionBinding, "Weft.PositionBinding") {}
SK_REGISTER_NAMED(LocalEulerAnglesBinding, "Weft.LocalEulerAnglesBinding") {}

}  // namespace Weft
