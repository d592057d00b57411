#pragma once
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/resources/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class UICollider;
class UIEventTrigger;
class UITweener;
class UIWidget;
}  // namespace engine

// A widget that hops and squashes in a loop until pressed. Every jump animation tags its tweens
// with the same id, so disabling one stops them all. Not patchable.
class JumpAnimation : public engine::Behaviour {
    SK_COMPONENT(JumpAnimation, engine::Behaviour)
public:
    // The hit box whose object carries the press and release lists.
    engine::Ref<engine::UICollider> collider2d;
    bool isAnimate = true;
    float jumpY = 4;
    float animateDuration = 0.5f;
    float restDuraton = 0.5f;
    float delay = 0.2f;
    engine::Vector3 scale{0, 0.2f, 0};
    int vibrato = 3;
    float elasticity = 1;
    std::string TweenID_Animate = "ID_Animate";
    engine::Ref<engine::UIWidget> widget;
    engine::Vector3 beginPos{};
    engine::Sequence seq;  // never set: the loop is found by its id
    engine::Ref<engine::UIEventTrigger> eventTrigger;

    void StartAnimate();
    void OnPressed();
    void OnReleased();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Jump();
};

// Alpha blinking between 0.2 and 0.8 on game time: darker, lighter, again while looping. Not
// patchable.
class TwinkleWidgetCtl : public engine::Behaviour {
    SK_COMPONENT(TwinkleWidgetCtl, engine::Behaviour)
public:
    enum class State { none = 0, lighting = 1, darking = 2, fadeOut = 3 };
    static constexpr float defaultSpeed = 20;

    float a = 0.8f;
    engine::Color co;
    State curState = State::darking;
    float speed = defaultSpeed;  // alpha units a second
    engine::Ref<engine::UIWidget> widget;
    bool isLoop = false;
    bool autoTwinkle = false;

    // A sustain of 0 or less blinks at the default speed; otherwise one dark-light swing (1.2
    // alpha units) takes 0.6 × sustain.
    void Twinkle(float sustain, bool isLoop);
    void Twinkle(bool isLoop);
    void FadeOut();
    void ApplyColor();

    void Awake() override;
    void Start() override;
    void Update() override;
};

template <>
struct engine::EnumNames<TwinkleWidgetCtl::State> {
    static constexpr std::pair<TwinkleWidgetCtl::State, const char*> values[] = {
        {TwinkleWidgetCtl::State::none, "none"},
        {TwinkleWidgetCtl::State::lighting, "lighting"},
        {TwinkleWidgetCtl::State::darking, "darking"},
        {TwinkleWidgetCtl::State::fadeOut, "fadeOut"}};
};

// A value flashing back and forth forever, each value sent to "changeFade" on the object (what
// answers it comes with the template). The flash belongs to the object, so it outlives the
// component. Not patchable.
class Spark : public engine::Behaviour {
    SK_COMPONENT(Spark, engine::Behaviour)
public:
    static constexpr float kFrom = 1, kTo = 0.4f, kTime = 0.5f, kDelay = 0.2f;

    engine::Color _toColor;

    void SparkColor(engine::Color toColor);
    void SparkFade(float from, float to);
    void SparkFade(float from, float to, float time);
    // Flashes and removes this component after `time` seconds; the flash goes on.
    void SparkInTime(float time);

private:
    void Flash(float from, float to, float time);
};

// Would switch its renderer's texture to repeat on its first frame; the engine always draws a
// material's main texture wrapped, so there is nothing to switch. Kept so templates can name it.
class SpriteRefesh : public engine::Behaviour {
    SK_COMPONENT(SpriteRefesh, engine::Behaviour)
};

// A pointing arrow that swings back and forth until stopped. Not patchable.
class ArrowMove : public engine::Behaviour {
    SK_COMPONENT(ArrowMove, engine::Behaviour)
public:
    // From `startPosition` to the world point (direction.x, direction.y) and back, 1 s each way,
    // linear.
    void StartMove(engine::Vector3 startPosition, engine::Vector3 direction);
    // By (direction.x, direction.y) in local space and back, 0.5 s each way.
    void StartMove(engine::Vector3 direction);
    void StopMove();
    void OnDestroy() override;
};

// Plays its tweener again from the beginning (template events). Not patchable.
class PlayTweenHelper : public engine::Behaviour {
    SK_COMPONENT(PlayTweenHelper, engine::Behaviour)
public:
    engine::Ref<engine::UITweener> tweener;
    void PlayForward();
};

// Turns its object about its own axes by spinAxis × speed degrees a second; on real time when
// ignoreTimeScale, so it keeps turning while the game is paused. Not patchable.
class SimpleSpin : public engine::Behaviour {
    SK_COMPONENT(SimpleSpin, engine::Behaviour)
public:
    engine::Vector3 spinAxis{0, 0, 1};
    float speed = 0;
    bool ignoreTimeScale = true;
    engine::Ref<engine::Transform> myTrans;

    void Awake() override;
    void Update() override;
};
