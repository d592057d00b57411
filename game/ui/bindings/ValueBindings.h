#pragma once
#include <string>
#include <vector>

#include "engine/gui/EventDelegate.h"
#include "engine/physics/Collider2D.h"
#include "game/core/events/Event.h"
#include "game/ui/bindings/BaseBinding.h"

namespace Weft {

// One component of a transform: local position, local rotation angles (degrees), local scale.
enum class Target { Px = 0, Py, Pz, Rx, Ry, Rz, Sx, Sy, Sz };

// Writes `value` into the targeted component; a target outside Px..Sz writes the three back as
// they were.
void WriteTransformTarget(engine::Transform& t, Target target, float value);

// Shows or hides its own object.
class ActiveBinding : public BooleanBinding {
    SK_COMPONENT(ActiveBinding, BooleanBinding)
public:
    void ApplyNewValue(bool value) override;
};

class BehaviourEnableBinding : public BooleanBinding {
    SK_COMPONENT(BehaviourEnableBinding, BooleanBinding)
public:
    void ApplyNewValue(bool value) override;

    engine::Ref<engine::Component> behaviour;
    Event<bool> onEnableChanged;
};

class Collider2DEnableBinding : public BooleanBinding {
    SK_COMPONENT(Collider2DEnableBinding, BooleanBinding)
public:
    // In order, up to the first missing collider.
    void ApplyNewValue(bool value) override;

    std::vector<engine::Ref<engine::Collider2D>> colliders;
    Event<bool> onEnableChanged;
};

class TransformVariantBinding : public BooleanBinding {
    SK_COMPONENT(TransformVariantBinding, BooleanBinding)
public:
    void ApplyNewValue(bool value) override;

    Target target = Target::Px;
    float falseValue = 0, trueValue = 0;
};

// Runs its callbacks each time the value is true.
class BoolBindingEvtNotify : public BooleanBinding {
    SK_COMPONENT(BoolBindingEvtNotify, BooleanBinding)
public:
    void ApplyNewValue(bool value) override;

    engine::EventDelegateList onChange;
};

class BindingValueCheckerEvtNotifier : public BooleanBinding {
    SK_COMPONENT(BindingValueCheckerEvtNotifier, BooleanBinding)
public:
    void ApplyNewValue(bool value) override;

    engine::EventDelegateList onChange;
    bool ignoreInitValueApplyEvt = false;
    bool initValueApplied = false;
};

// Sets its object's tag to the text.
class TagBinding : public TextBinding {
    SK_COMPONENT(TagBinding, TextBinding)
public:
    void Awake() override;
    void ApplyNewValue(const std::optional<std::string>& text) override;

    engine::Ref<engine::Transform> myTransform;
};

// Runs its callbacks when the text changes, after an optional quiet time since it was enabled.
class BindingEvtNotify : public TextBinding {
    SK_COMPONENT(BindingEvtNotify, TextBinding)
public:
    void OnEnable() override;
    void ApplyNewValue(const std::optional<std::string>& text) override;

    engine::EventDelegateList onChange;
    bool ignoreFirst = false;
    float dontNotifySustain = 0;
    float onEnableTime = 0;
    bool isChanged = false;
};

class TransformValueBinding : public NumericBinding {
    SK_COMPONENT(TransformValueBinding, NumericBinding)
public:
    void ApplyNewValue(double value) override;

    Target target = Target::Px;
};

// A transform vector seen through mul and add: the view value is (v - add) / mul.
class ScaledVectorBinding : public PollingVector3Binding {
    SK_COMPONENT(ScaledVectorBinding, PollingVector3Binding)
public:
    engine::Vector3 GetValue() override;
    void ApplyNewPollingValue(const engine::Vector3& value) override;

    engine::Vector3 mul{1, 1, 1};
    engine::Vector3 add{0, 0, 0};

protected:
    ScaledVectorBinding() = default;
    virtual engine::Vector3 Read() const = 0;
    virtual void Write(engine::Vector3 v) = 0;
};

class LocalPositionBinding : public ScaledVectorBinding {
    SK_COMPONENT(LocalPositionBinding, ScaledVectorBinding)

protected:
    engine::Vector3 Read() const override;
    void Write(engine::Vector3 v) override;
};

class LocalScaleBinding : public ScaledVectorBinding {
    SK_COMPONENT(LocalScaleBinding, ScaledVectorBinding)

protected:
    engine::Vector3 Read() const override;
    void Write(engine::Vector3 v) override;
};

class PositionBinding : public ScaledVectorBinding {
    SK_COMPONENT(PositionBinding, ScaledVectorBinding)

protected:
    engine::Vector3 Read() const override;
    void Write(engine::Vector3 v) override;
};

class LocalEulerAnglesBinding : public PollingVector3Binding {
    SK_COMPONENT(LocalEulerAnglesBinding, PollingVector3Binding)
public:
    engine::Vector3 GetValue() override;
    void ApplyNewPollingValue(const engine::Vector3& value) override;
};

}  // namespace Weft
