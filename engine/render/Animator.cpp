/*
 * Plays named lists of sprites on a SpriteRenderer and sends messages to the object at chosen
 * frames. The two field traits read and write events and states as JSON and refuse bad input with
 * the path of the wrong key. Play and EnterDefault look a state up and go through Enter, which
 * sets the clock and shows the picture; Advance then moves the clock, shows the new frame and
 * sends the events passed. Because a receiver can change the animator in the middle of that,
 * entering a state or replacing the list raises serial_, which Advance compares after each
 * message.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <>
struct FieldTraits<AnimationEvent> : AssignCopy<AnimationEvent> {
    static const char* Kind() { return "AnimationEvent"; }
    static Json ToJson(const AnimationEvent& e) {
        Json j{{"frame", e.frame}, {"function", e.function}};
        // Only the argument that arg selects is written, so the result meets the reader's limit of
        // one.
        if (e.arg == AnimationEvent::Arg::String) j["string"] = e.text;
        if (e.arg == AnimationEvent::Arg::Int) j["int"] = e.intValue;
        if (e.arg == AnimationEvent::Arg::Float) j["float"] = e.floatValue;
        return j;
    }
    static void FromJson(AnimationEvent& e, const Json& j, FieldContext*) {
        if (!j.is_object()) throw FieldError("expected {\"frame\", \"function\"} and at most one argument");
        // Parsed into a local and moved over at the end, so a throw leaves the target as it was.
        // Keys that are absent keep their defaults.
        AnimationEvent out;
        int args = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "frame") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0)
                    throw FieldError("expected a frame number", "/frame");
                // Limited while still 64 bits wide, so a huge number cannot wrap in the cast to
                // int: 5000000 becomes 1048576.
                out.frame = static_cast<int>(std::min<int64_t>(v.get<int64_t>(), 1 << 20));
            } else if (k == "function") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty())
                    throw FieldError("expected a method name", "/function");
                out.function = v.get<std::string>();
            } else if (k == "string" && v.is_string()) {
                out.arg = AnimationEvent::Arg::String, out.text = v.get<std::string>(), ++args;
            } else if (k == "int" && v.is_number_integer()) {
                out.arg = AnimationEvent::Arg::Int, out.intValue = v.get<int>(), ++args;
            } else if (k == "float" && v.is_number()) {
                out.arg = AnimationEvent::Arg::Float, out.floatValue = v.get<float>(), ++args;
            } else {
                // The argument keys test their type in the condition, so "int": "3" also ends
                // here.
                throw FieldError("unknown key or wrong value", "/" + k);
            }
        }
        if (out.function.empty()) throw FieldError("expected a method name", "/function");
        if (args > 1) throw FieldError("at most one of \"string\", \"int\" and \"float\"");
        e = std::move(out);
    }
};

template <>
struct FieldTraits<AnimationState> : AssignCopy<AnimationState> {
    static const char* Kind() { return "AnimationState"; }
    static Json ToJson(const AnimationState& s) {
        return Json{
            {"name", s.name},     {"atlas", s.atlas},
            {"frames", s.frames}, {"frameRate", s.frameRate},
            {"loop", s.loop},     {"events", FieldTraits<std::vector<AnimationEvent>>::ToJson(s.events)}};
    }
    static void FromJson(AnimationState& s, const Json& j, FieldContext* ctx) {
        if (!j.is_object()) throw FieldError("expected a state {\"name\", \"atlas\", \"frames\", ...}");
        // As with events, the target is replaced only when the whole state has been accepted.
        AnimationState out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            const std::string at = "/" + k;
            if (k == "name" || k == "atlas") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty())
                    throw FieldError("expected a text", at);
                (k == "name" ? out.name : out.atlas) = v.get<std::string>();
            } else if (k == "frames") {
                if (!v.is_array() ||
                    !std::all_of(v.begin(), v.end(), [](const Json& f) { return f.is_string(); }))
                    throw FieldError("expected a list of sprite names", at);
                out.frames = v.get<std::vector<std::string>>();
            } else if (k == "frameRate") {
                // Tested as a float, so a positive number too small for one, such as 1e-60, is
                // refused as 0. Frame times divide by this value.
                if (!v.is_number() || !(v.get<float>() > 0))
                    throw FieldError("expected a number above 0", at);
                out.frameRate = v.get<float>();
            } else if (k == "loop") {
                if (!v.is_boolean()) throw FieldError("expected true or false", at);
                out.loop = v.get<bool>();
            } else if (k == "events") {
                try {
                    FieldTraits<std::vector<AnimationEvent>>::FromJson(out.events, v, ctx);
                } catch (const std::exception& e) {
                    throw FieldError::Below(at, e);
                }
            } else {
                throw FieldError("unknown key", at);
            }
        }
        if (out.name.empty()) throw FieldError("expected the state's name", "/name");
        // A state without frames needs no atlas; its length is 0 and it leaves the renderer's
        // picture alone.
        if (!out.frames.empty() && out.atlas.empty()) throw FieldError("frames need an atlas", "/atlas");
        s = std::move(out);
    }
};

namespace {
// Absorbs rounding in summed times: eight steps of 0.1 add up to slightly less than 0.8, which at
// 10 frames a second would floor to frame 7 instead of 8.
constexpr double kEps = 1e-9;
// A huge delta on a short loop would otherwise fire its events without end.
constexpr int kMaxLoopsPerAdvance = 1000;

// Logs a pair of object name and state only when it is new to the set, so a Play repeated each
// frame does not flood the log. Objects with the same name share an entry.
void WarnUnknown(const std::string& object, std::string_view state) {
    static PerWorld<std::set<std::string>> warned;
    std::string key = object + "/" + std::string(state);
    if (warned->insert(key).second)
        Log::Warning("Animator on \"" + object + "\" has no state \"" + std::string(state) + "\"");
}

// The receiver gets the member's own type inside the any, or an empty any when the event has no
// argument.
std::any Argument(const AnimationEvent& e) {
    switch (e.arg) {
        case AnimationEvent::Arg::String:
            return e.text;
        case AnimationEvent::Arg::Int:
            return e.intValue;
        case AnimationEvent::Arg::Float:
            return e.floatValue;
        default:
            return {};
    }
}
}  // namespace

// Only the settings are registered as fields; the playback position and the sprite cache are not.
SK_REGISTER(Animator) {
    t.Field("states", &Animator::states_)
        .Field("defaultState", &Animator::defaultState_)
        .Field("speed", &Animator::speed_)
        .Field("renderer", &Animator::renderer_);
}

// In seconds at speed 1: 12 frames at 24 a second last 0.5. A rate of 0 or less gives 0 instead of
// a division by zero.
double AnimationState::length() const {
    return frameRate > 0 ? static_cast<double>(frames.size()) / frameRate : 0.0;
}

Animator::Animator() = default;

Animator::~Animator() {
    // The render system may be gone before the animator, so this asks with TryGet, unlike
    // OnDisable.
    if (RenderSystem* s = RenderSystem::TryGet()) s->animators().Remove(this);
}

void Animator::states(std::vector<AnimationState> s) {
    states_ = std::move(s);
    ++serial_;  // an advance under way must not read the old states
    // The cache and current_ are indexed by state, so neither may outlive the old list.
    frames_.clear();
    resolved_.clear();
    current_ = -1;
    playing_ = false;
    // An inactive animator waits for OnEnable, which enters the default state itself.
    if (isActiveAndEnabled()) EnterDefault();
}

void Animator::OnEnable() {
    RenderSystem::Get().animators().Add(this);
    EnterDefault();
}

// An empty defaultState_ means the first state, if there is one. A name that is not found is
// warned about and enters nothing; it does not fall back to the first. Called from OnEnable, so
// enabling again restarts the animation from time 0.
void Animator::EnterDefault() {
    int start = defaultState_.empty() ? (states_.empty() ? -1 : 0) : Find(defaultState_);
    if (start < 0 && !defaultState_.empty()) WarnUnknown(gameObject()->name(), defaultState_);
    if (start >= 0) Enter(start, 0);
}

void Animator::OnDisable() {
    RenderSystem::Get().animators().Remove(this);
}

// Names are compared exactly, and the first of two equal names wins.
int Animator::Find(std::string_view state) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(std::string_view state) const {
    return Find(state) >= 0;
}

void Animator::Play(std::string_view state) {
    const int i = Find(state);
    if (i < 0) return WarnUnknown(gameObject() ? gameObject()->name() : "", state);
    // Asking for the running state again does not restart it. That includes a one-shot resting on
    // its last frame, because reaching the end leaves playing_ set; the overload with a time
    // restarts it.
    if (i == current_ && playing_) return;
    Enter(i, 0);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int i = Find(state);
    if (i < 0) return WarnUnknown(gameObject() ? gameObject()->name() : "", state);
    // Negative, infinite and NaN positions start at 0. Values above 1 are kept: 1.5 on a 2 second
    // state enters at 3 seconds, which a loop shows as the middle of its second pass.
    const float n = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
    Enter(i, n * states_[static_cast<size_t>(i)].length());
}

// Keeps the state, the time and the picture, so currentState still names it.
void Animator::Stop() {
    playing_ = false;
}

void Animator::Enter(int index, double time) {
    current_ = index;
    time_ = time;
    playing_ = true;
    // Entering sends no events itself; this lets the next Advance include an event lying exactly
    // at the start time, such as one on frame 0.
    fresh_ = true;
    ++serial_;
    ShowFrame();
}

bool Animator::IsPlaying(std::string_view state) const {
    return current_ >= 0 && states_[static_cast<size_t>(current_)].name == state && IsPlaying();
}

bool Animator::IsPlaying() const {
    if (current_ < 0 || !playing_) return false;
    const AnimationState& s = states_[static_cast<size_t>(current_)];
    // A loop plays until stopped. A one-shot is over once the time reaches its length, even though
    // playing_ is still set.
    return s.loop || time_ + kEps < s.length();
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : none;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const double len = states_[static_cast<size_t>(current_)].length();
    // The time of a loop is not wrapped, so 2.5 means halfway through the third pass. A state of
    // length 0 reports 1, as if finished.
    return len > 0 ? static_cast<float>(time_ / len) : 1.0f;
}

SpriteRenderer* Animator::Target() const {
    if (SpriteRenderer* r = renderer_.get()) return r;
    return GetComponent<SpriteRenderer>();
}

const std::vector<std::shared_ptr<const Sprite>>& Animator::Frames(int index) {
    SK_ASSERT(index >= 0 && static_cast<size_t>(index) < states_.size(), "a state of this animator");
    const size_t i = static_cast<size_t>(index);
    // Both arrays are rebuilt together when their size no longer fits the states; the returned
    // reference lasts until then or until the states are replaced.
    if (frames_.size() != states_.size()) {
        frames_.assign(states_.size(), {});
        resolved_.assign(states_.size(), false);
    }
    if (!resolved_[i]) {
        // A flag of its own, not a test for an empty list, so a state without frames is also
        // handled once.
        resolved_[i] = true;
        for (const std::string& name : states_[i].frames)
            frames_[i].push_back(SpriteStore::Get(states_[i].atlas, name));
    }
    return frames_[i];
}

void Animator::ShowFrame() {
    if (current_ < 0) return;
    const AnimationState& s = states_[static_cast<size_t>(current_)];
    if (s.frames.empty()) return;
    SpriteRenderer* r = Target();
    if (!r) return;
    const auto& frames = Frames(current_);
    const int64_t n = static_cast<int64_t>(frames.size());
    int64_t f = static_cast<int64_t>(std::floor(time_ * s.frameRate + kEps));
    // At 0.8 seconds and 10 frames a second f is 8; with six frames a loop shows index 2 and a
    // one-shot stays on 5. The second modulo keeps a negative f in range, and n is above 0 because
    // empty states returned earlier.
    f = s.loop ? ((f % n) + n) % n : std::clamp<int64_t>(f, 0, n - 1);
    // A missing frame (logged once) draws nothing rather than the previous picture.
    r->sprite(frames[static_cast<size_t>(f)]);
}

void Animator::Advance(double seconds) {
    if (current_ < 0 || !playing_) return;
    const double dt = seconds * speed_;
    // A speed of 0 pauses and a negative one does not play backwards; written this way the test
    // also stops NaN.
    if (!(dt > 0)) return;
    const AnimationState& s = states_[static_cast<size_t>(current_)];
    const double len = s.length();
    const double from = time_;
    double to = from + dt;
    // A one-shot stops exactly at its length, so an event placed beyond that is not reached.
    if (!s.loop && to > len) to = len;
    // Taken and cleared before any message goes out, so a receiver that enters a state leaves its
    // own mark for the next Advance.
    const bool fresh = fresh_;
    fresh_ = false;
    time_ = to;
    ShowFrame();
    if (s.events.empty()) return;

    // Events by frame; each passes once per loop between `from` (exclusive, inclusive when fresh) and `to`.
    std::vector<const AnimationEvent*> events;
    // Sorting pointers leaves the stored list in its order, and the stable sort sends events on
    // the same frame in that order.
    for (const auto& e : s.events) events.push_back(&e);
    std::stable_sort(events.begin(), events.end(), [](auto* a, auto* b) { return a->frame < b->frame; });
    // Receivers can destroy this animator, so it is looked up through the Ref after each message
    // before any member is read.
    const Ref<Animator> self(this);
    // A changed number means that s and the event pointers may refer to a replaced list or a state
    // no longer current, so the loop must end without touching them.
    const unsigned serial = serial_;
    // For a 1 second loop going from 0.9 to 2.1 the passes are 0 to 2: an event at 0.5 seconds is
    // sent once, at 1.5, and one on frame 0 twice, at 1.0 and 2.0.
    const long firstLoop = s.loop && len > 0 ? static_cast<long>(std::floor(from / len + kEps)) : 0;
    const long lastLoop = s.loop && len > 0 ? static_cast<long>(std::floor(to / len + kEps)) : 0;
    // When the cap applies, the oldest passes are skipped and the latest ones still send their
    // events.
    for (long k = std::max(firstLoop, lastLoop - kMaxLoopsPerAdvance); k <= lastLoop; ++k)
        for (const AnimationEvent* e : events) {
            const double at = k * len + e->frame / static_cast<double>(s.frameRate);
            // Leaving out the start keeps an event that fell exactly on the end of one step from
            // being sent again by the next.
            const bool passed = (at > from + kEps || (fresh && at >= from - kEps)) && at <= to + kEps;
            if (!passed) continue;
            SceneObject* o = gameObject();
            o->SendMessage(e->function, Argument(*e));
            // The receiver may have ended this animation one way or another.
            Animator* me = self.get();
            if (!me || !me->enabled() || !o->activeInHierarchy() || me->serial_ != serial || !me->playing_)
                return;
        }
}

}  // namespace engine
