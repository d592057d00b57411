#include "game/ui/widgets/UIAnimations.h"

#include <algorithm>
#include <utility>

#include "engine/gui/UIPlayTween.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"

SK_REGISTER(UISpriteAnimationExtend) {
    t.Field("_beginFrameIndex", &UISpriteAnimationExtend::_beginFrameIndex)
        .Field("_frameLength", &UISpriteAnimationExtend::_frameLength)
        .Field("_endFrameIndex", &UISpriteAnimationExtend::_endFrameIndex)
        .Field("_beginPlaying", &UISpriteAnimationExtend::_beginPlaying);
}

WEFT_REGISTER(UICollectResAnim);
SK_REGISTER(UICollectResAnim) {
    t.Field("playTween", &UICollectResAnim::playTween)
        .Message("OnPlayFinish", &UICollectResAnim::OnPlayFinish);
}

SK_REGISTER(TypeEffect) {
    t.Field("_text", &TypeEffect::_text);
}

namespace {
// lo .. hi, and lo when the range is empty (no frames yet).
int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}
}  // namespace

// ---- the frame range ----

void UISpriteAnimationExtend::BeginFrameIndex(int v) {
    _beginFrameIndex = Clamp(v, 0, frames() - 1);
}

void UISpriteAnimationExtend::FrameLength(int v) {
    _frameLength = Clamp(v, 1, frames() - _beginFrameIndex);
}

void UISpriteAnimationExtend::EndFrameIndex(int v) {
    _endFrameIndex = Clamp(v, 1, frames());
}

void UISpriteAnimationExtend::Init() {
    if (isInitial) return;
    isInitial = true;
    RebuildSpriteList();  // the base's start without its showing: the sprite keeps its look until played
    playing_ = _beginPlaying;
    FrameLength(_endFrameIndex - _beginFrameIndex);
}

void UISpriteAnimationExtend::Start() {
    Init();
}

void UISpriteAnimationExtend::PlayOn(int beginIndex, int frameLength, bool isLoop, Action action) {
    Init();
    loop = isLoop;
    BeginFrameIndex(beginIndex);
    FrameLength(frameLength);
    index_ = _beginFrameIndex;
    EndFrameIndex(_beginFrameIndex + _frameLength);
    playing_ = true;
    // No rate: the run never ends, so neither does its wait.
    if (!isLoop && framesPerSecond > 0)
        StartTask(RunAfter(static_cast<float>(_frameLength) / static_cast<float>(framesPerSecond),
                           std::move(action)));
}

void UISpriteAnimationExtend::PlayOn(int beginIndex, int frameLength, int fps, bool isLoop, Action action) {
    PlayOn(beginIndex, frameLength, isLoop, std::move(action));
    framesPerSecond = fps;
}

engine::Task UISpriteAnimationExtend::RunAfter(float seconds, Action action) {
    co_await engine::WaitSeconds(seconds);
    if (action) action();
}

void UISpriteAnimationExtend::SetDepth(int depth) {
    if (auto* s = GetComponent<engine::UISprite>()) s->depth(depth);
}

void UISpriteAnimationExtend::Update() {
    if (!playing_ || names_.size() < 2 || framesPerSecond <= 0) return;
    delta_ += engine::Time::unscaledDeltaTime();
    const float rate = 1.0f / static_cast<float>(framesPerSecond);
    // One step an update at most; the rest carries over. A hair short of a frame's time counts.
    if (delta_ + 1e-6f >= rate) {
        delta_ = std::max(0.0f, delta_ - rate);
        ++index_;
    }
    if (index_ >= _endFrameIndex) {
        index_ = _beginFrameIndex;
        playing_ = loop;  // a single run stays on the range's last frame
    }
    if (playing_) Show();
}

// ---- the collect fly-in ----

void UICollectResAnim::Play(const std::string& icon, const std::string& amount, Callback onFinish) {
    Icon(icon);
    Amount(amount);
    onFinishCallback = std::move(onFinish);  // before the play, in case its group ends at once
    if (engine::UIPlayTween* p = playTween.get()) {
        p->resetOnPlay = true;
        p->Play(true);
    }
}

void UICollectResAnim::OnPlayFinish() {
    if (onFinishCallback) onFinishCallback();
}

// ---- the typewriter ----

void TypeEffect::StartType(const std::string& text) {
    if (isTyping) return;
    isTyping = true;
    _text = text;
    _word.clear();
    StartTask(Typing());
}

engine::Task TypeEffect::Typing() {
    co_await engine::WaitSeconds(StartDelay);
    size_t from = 0;
    while (true) {
        const size_t space = _text.find(' ', from);
        _word += _text.substr(from, space == std::string::npos ? std::string::npos : space - from);
        _word += ' ';
        co_await engine::WaitSeconds(WordDelay);
        if (space == std::string::npos) break;
        from = space + 1;
    }
    isTyping = false;
}
