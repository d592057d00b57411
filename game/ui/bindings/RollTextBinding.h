#pragma once
#include <cstdint>

#include "engine/gui/UILabel.h"
#include "game/ui/bindings/BaseBinding.h"

namespace Weft {

// A label showing a bound int that rolls towards each new value: one a step for its first second,
// then every digit at once (steps of 1, 11, 111, ...), at most one step per 0.05 s of game time.
// The first value, one that arrives just after the label is enabled, and the value on enabling show
// at once.
class RollTextBinding : public BaseBinding {
    SK_COMPONENT(RollTextBinding, BaseBinding)
public:
    static constexpr float TXT_FRAME_INTERVAL = 0.05f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Bind() override;
    void Unbind() override;
    void OnChange() override;
    std::optional<engine::FormatArg> GetRawValue() const { return GetTextValue(property); }
    // Shows the value now.
    virtual void ApplyNewValue(int value);
    // The next step from `from` towards `to`.
    int CalcStep(int from, int to) const;

    Property<>* property = nullptr;
    engine::Ref<engine::UILabel> UiLabelReceiver_;
    std::int32_t targetValue = 0;
    std::int32_t curValue = 0;
    bool isSetted = false;
    float lastFrameTime = 0;
    float lastSetNewValueTime = 0;
    float onEnableTime = 0;
};

}  // namespace Weft
