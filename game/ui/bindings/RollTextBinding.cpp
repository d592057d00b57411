/*
 * Shows a bound int on a label and moves the shown number towards the bound one in steps. OnChange
 * records the target and when it arrived, and Update adds CalcStep to curValue until the two
 * agree. ApplyNewValue writes label and curValue together.
 */
#include "game/ui/bindings/RollTextBinding.h"

#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/gui/GuiFields.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "game/ui/bindings/BindingCheck.h"

namespace Weft {

void RollTextBinding::Awake() {
    UiLabelReceiver_ = gameObject()->GetComponent<engine::UILabel>();
}

void RollTextBinding::OnEnable() {
    if (targetValue != curValue) ApplyNewValue(targetValue);
    onEnableTime = engine::Time::time();
}

void RollTextBinding::Bind() {
    property = FillTextProperties(Path);
    Follow(property);
}

void RollTextBinding::Unbind() {
    Unfollow(property);
    property = nullptr;
}

void RollTextBinding::OnChange() {
    BaseBinding::OnChange();
    // Also guards the cast below, which is valid just for an int property.
    if (!property || property->Type() != ValueType::Int) {
        engine::Log::Error("RollTextBinding need bind int type!");
        return;
    }
    const std::int32_t value = static_cast<Property<std::int32_t>*>(property)->GetValue();
    const float now = engine::Time::time();
    if (!isSetted) {
        isSetted = true;
        ApplyNewValue(value);
    } else if (now - onEnableTime < 0.1f) {
        ApplyNewValue(value);
    }
    // After a value shown at once, target and curValue are equal, so Update has nothing left to
    // roll.
    targetValue = value;
    lastSetNewValueTime = now;
}

void RollTextBinding::Update() {
    const float now = engine::Time::time();
    if (!(now - lastFrameTime > TXT_FRAME_INTERVAL)) return;
    lastFrameTime = now;
    if (curValue != targetValue) ApplyNewValue(curValue + CalcStep(curValue, targetValue));
}

int RollTextBinding::CalcStep(int from, int to) const {
    if (engine::Time::time() - lastSetNewValueTime < 1) return to > from ? 1 : -1;
    // Widened so that the distance between two far-apart ints can't overflow. The step never
    // exceeds the distance, so the target is not overshot: from 0 to 250 it goes 111, 222, 233,
    // 244, then by ones.
    const long long d = std::llabs(static_cast<long long>(to) - from);
    long long step = 0;
    for (long long next = 1; next <= d; next = next * 10 + 1) step = next;
    return static_cast<int>(to > from ? step : -step);
}

void RollTextBinding::ApplyNewValue(int value) {
    // Without a label curValue stays behind, so a later call can still show the value.
    if (!UiLabelReceiver_) return;
    UiLabelReceiver_->text(std::to_string(value));
    curValue = value;
}

SK_REGISTER(RollTextBinding) {
    t.Field("_UiLabelReceiver", &RollTextBinding::UiLabelReceiver_)
        .Field("targetValue", &RollTextBinding::targetValue)
        .Field("curValue", &RollTextBinding::curValue)
        .Field("isSetted", &RollTextBinding::isSetted)
        .Field("lastFrameTime", &RollTextBinding::lastFrameTime)
        .Field("lastSetNewValueTime", &RollTextBinding::lastSetNewValueTime)
        .Field("onEnableTime", &RollTextBinding::onEnableTime);
}

namespace {
// Only an int rolls: anything else is an error at run time, so it is one in content too.
[[maybe_unused]] const bool declared = [] {
    DeclareBindingPaths("RollTextBinding", {{"Path", PathLookup::Property, Bit(ValueType::Int)}});
    return true;
}();
}  // namespace

}  // namespace Weft
