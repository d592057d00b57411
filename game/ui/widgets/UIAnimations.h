#pragma once
#include <functional>
#include <string>

#include "engine/gui/UIControls.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/ui/binding/ComponentContext.h"

namespace engine {
class UIPlayTween;
}

// Plays a range of the sprite's frames, once or looped; a single run ends on the range's last frame
// and runs its action after the range's time. Frames step on real time, the action waits on game time.
class UISpriteAnimationExtend : public engine::UISpriteAnimation {
    SK_COMPONENT(UISpriteAnimationExtend, engine::UISpriteAnimation)
public:
    using Action = std::function<void()>;

    // The played range: from begin up to but not including end.
    int _beginFrameIndex = 0;
    int _frameLength = 1;
    int _endFrameIndex = 1;
    bool _beginPlaying = true;  // plays from its start without a PlayOn
    bool isInitial = false;

    int BeginFrameIndex() const { return _beginFrameIndex; }
    void BeginFrameIndex(int v);  // 0 .. frames − 1
    int FrameLength() const { return _frameLength; }
    void FrameLength(int v);  // 1 .. frames − begin
    int EndFrameIndex() const { return _endFrameIndex; }
    void EndFrameIndex(int v);  // 1 .. frames
    int FPS() const { return framesPerSecond; }

    void PlayOn(int beginIndex, int frameLength, bool isLoop, Action action);
    // The end action's delay is reckoned with the rate in force before `fps`.
    void PlayOn(int beginIndex, int frameLength, int fps, bool isLoop, Action action);
    void SetDepth(int depth);
    // The range and the current frame stay.
    void Pause() { playing_ = false; }
    void Resume() { playing_ = true; }

    void Start() override;
    void Update() override;

private:
    void Init();
    engine::Task RunAfter(float seconds, Action action);
};

// One collect-resource fly-in (an icon and an amount flying to their counter), the view model of its
// own template; pooled, so every Play replaces what the last one showed.
class UICollectResAnim : public Weft::ComponentContext {
    SK_COMPONENT(UICollectResAnim, Weft::ComponentContext)
    WEFT_CONTEXT(UICollectResAnim, Weft::ComponentContext)
    WEFT_PROPERTY(Icon, std::string)
    WEFT_PROPERTY(Amount, std::string)
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::UIPlayTween> playTween;
    Callback onFinishCallback;

    void Play(const std::string& icon, const std::string& amount, Callback onFinish);
    // Reached from the template when the played tweeners are done; the callback stays for a replay.
    void OnPlayFinish();
};

// Builds a text word by word on game time: after 1 s, one word and a space every 0.05 s. Nothing
// shows `_word`; it is there for whoever wants the typed text.
class TypeEffect : public engine::Behaviour {
    SK_COMPONENT(TypeEffect, engine::Behaviour)
public:
    static constexpr float StartDelay = 1;
    static constexpr float WordDelay = 0.05f;

    std::string _text;
    std::string _word;
    bool isTyping = false;

    // Ignored while a text is being typed.
    void StartType(const std::string& text);
    void Awake() override { isTyping = false; }

private:
    engine::Task Typing();
};
