#pragma once
#include "engine/base/Vector3.h"
#include "engine/gui/UITweener.h"

// The game's tweener base: the toolkit's tweener core under the game's names (the factor, its
// shaping, styles, clocks, groups and finished callbacks all come from there). Not patchable.
class UITweenerEx : public engine::UITweener {
    SK_COMPONENT(UITweenerEx, engine::UITweener)
public:
    using Method = engine::UITweenMethod;
    using Style = engine::UITweenStyle;
};

// Tweens the local scale from `from` to `to`; with updateTable the nearest table or grid above is
// laid out again in this frame as the scale changes (none found: updateTable is cleared).
class TweenScaleEx : public UITweenerEx {
    SK_COMPONENT(TweenScaleEx, UITweenerEx)
public:
    engine::Vector3 from = engine::Vector3::One(), to = engine::Vector3::One();
    bool updateTable = false;

    engine::Vector3 value() const;
    void value(engine::Vector3 v);
    engine::Vector3 scale() const { return value(); }
    void scale(engine::Vector3 v) { value(v); }

    // A scale tween on `go` from its scale now to `scale`; with no duration it is there at once.
    static TweenScaleEx* Begin(engine::SceneObject* go, float duration, engine::Vector3 scale,
                               const engine::AnimationCurve* animationCurve = nullptr);

    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() override { value(from); }
    void SetCurrentValueToEnd() override { value(to); }

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    bool searched_ = false;
};
