/*
 * Gathers input events and applies them once a frame, in the world's Input phase, to a state that
 * the static Input functions read. Step first clears what lasted one frame, then applies device
 * events and after them the scheduled events that are due. Apply updates pointers, keys, text or
 * focus and then offers the event to the consumers in order until one takes it. Pointers with
 * negative ids are mouse buttons, the others touches. The vectors pointers, pressed and released
 * run in parallel and must change together.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {

// ---------------------------------------------------------------- events

InputEvent InputEvent::Pointer(InputEventType type, int id, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = position;
    return e;
}

InputEvent InputEvent::Key(InputEventType type, KeyCode key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

InputEvent InputEvent::Typed(std::string text) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::FocusChange(bool gained) {
    InputEvent e;
    e.type = InputEventType::Focus;
    e.focus = gained;
    return e;
}

// ---------------------------------------------------------------- the system

InputSystem::InputSystem() : world_(&World::Current()) {
    hook_ = world_->AddHook(FramePhase::Input, [this] { Step(); });
}

InputSystem::~InputSystem() {
    // The hook captures this object, so it must go with it. The world is remembered from
    // construction, so the hook is removed from where it was added.
    world_->RemoveHook(hook_);
}

InputSystem& InputSystem::Current() {
    static PerWorld<std::unique_ptr<InputSystem>> input;
    // Created on first use in each world; until then no hook is installed there.
    if (!*input) *input = std::make_unique<InputSystem>();
    return **input;
}

void InputSystem::Queue(int64_t frame, const InputEvent& e) {
    // The running number settles the order of events queued for the same frame. A frame already
    // past is applied at the next Step.
    scheduled_.push_back({frame, nextOrder_++, e});
}

int InputSystem::AddConsumer(int order, Input::Consumer c) {
    // upper_bound puts a new consumer behind those of equal order, so among equals the earlier one
    // is asked first.
    auto at = std::upper_bound(consumers_.begin(), consumers_.end(), order,
                               [](int o, const ConsumerEntry& e) { return o < e.order; });
    int id = nextConsumer_++;
    consumers_.insert(at, {id, order, std::move(c)});
    return id;
}

void InputSystem::RemoveConsumer(int id) {
    // An id that is not in the list removes nothing.
    std::erase_if(consumers_, [id](const ConsumerEntry& e) { return e.id == id; });
}

PointerState* InputSystem::Find(int id) {
    for (auto& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void InputSystem::Step() {
    down.reset();
    up.reset();
    text.clear();
    // Pointers that ended in the previous step were readable for one frame and go now. Walking
    // backwards keeps the remaining indices right after an erase.
    for (size_t i = pointers.size(); i-- > 0;) {
        PointerPhase& ph = pointers[i].phase;
        if (ph == PointerPhase::Ended || ph == PointerPhase::Canceled) {
            pointers.erase(pointers.begin() + static_cast<long>(i));
            pressed.erase(pressed.begin() + static_cast<long>(i));
            released.erase(released.begin() + static_cast<long>(i));
            continue;
        }
        // Survivors count as still until an event of this step moves them.
        ph = PointerPhase::Stationary;
        pressed[i] = released[i] = false;
    }
    std::vector<InputEvent> events;
    // Taken out before applying, so anything added to device_ meanwhile waits for the next Step.
    events.swap(device_);
    for (const InputEvent& e : events) Apply(e);
    // Test events due now, by frame and then in the order they were queued.
    const int64_t frame = Time::frameCount();
    // Due events are also moved out first: a consumer that queues an event for this very frame
    // gets it in the next Step.
    std::vector<Scheduled> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();)
        if (it->frame <= frame) {
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    std::stable_sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    for (const Scheduled& s : due) Apply(s.event);
}

// A break leaves only the switch, so an event that changed no state, such as a key repeat or the
// release of an unknown pointer, still reaches the consumers.
void InputSystem::Apply(const InputEvent& e) {
    const auto key = static_cast<size_t>(e.key);
    switch (e.type) {
        case InputEventType::PointerDown: {
            if (e.pointerId < 0) mouse = e.position;
            PointerState* p = Find(e.pointerId);
            // An id still listed, for example released and pressed again within one step, reuses
            // its entry. Its released flag stays set, so both edges are reported in that frame.
            if (!p) {
                pointers.push_back({e.pointerId, e.position, e.position, PointerPhase::Began});
                pressed.push_back(true);
                released.push_back(false);
            } else {
                *p = {e.pointerId, e.position, e.position, PointerPhase::Began};
                pressed[p - pointers.data()] = true;
            }
            break;
        }
        case InputEventType::PointerMove:
            // The mouse moves with every button it holds; touches one by one.
            if (e.pointerId < 0) mouse = e.position;
            for (auto& p : pointers) {
                bool same = e.pointerId < 0 ? p.id < 0 : p.id == e.pointerId;
                if (!same || p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled) continue;
                p.position = e.position;
                // A pointer that began in this step keeps Began, so the move does not hide the
                // press.
                if (p.phase != PointerPhase::Began) p.phase = PointerPhase::Moved;
            }
            break;
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel:
            if (e.pointerId < 0 && e.type == InputEventType::PointerUp) mouse = e.position;
            if (PointerState* p = Find(e.pointerId)) {
                // A cancel brings no usable position (focus loss passes an empty one), so the last
                // known position stays.
                if (e.type == InputEventType::PointerUp) p->position = e.position;
                p->phase = e.type == InputEventType::PointerUp ? PointerPhase::Ended : PointerPhase::Canceled;
                released[p - pointers.data()] = true;
            }
            break;
        case InputEventType::KeyDown:
            if (key == 0 || key >= held.size() || held[key]) break;  // repeats are no new press
            held[key] = down[key] = true;
            break;
        case InputEventType::KeyUp:
            // A key that is not held gives no up edge, for instance when its real release arrives
            // after focus loss has already released it.
            if (key == 0 || key >= held.size() || !held[key]) break;
            held[key] = false;
            up[key] = true;
            break;
        case InputEventType::Text:
            text += e.text;
            break;
        case InputEventType::Focus:
            if (e.focus == focus) break;
            focus = e.focus;
            // Consumers hear of the focus change before the releases and cancels it causes. The
            // return below keeps the event from being offered a second time.
            Offer(e);
            if (!focus) {
                // Nothing stays held while another window has the keyboard and mouse.
                for (size_t k = 1; k < held.size(); ++k)
                    if (held[k]) Apply(InputEvent::Key(InputEventType::KeyUp, static_cast<KeyCode>(k)));
                std::vector<int> ids;
                // The ids are collected first because each Apply changes pointer phases and runs
                // consumers.
                for (auto& p : pointers)
                    if (p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled)
                        ids.push_back(p.id);
                for (int id : ids) Apply(InputEvent::Pointer(InputEventType::PointerCancel, id, {}));
            }
            return;
    }
    Offer(e);
}

void InputSystem::Offer(const InputEvent& e) {
    // By id on a copy of the order: a consumer may add or remove consumers.
    std::vector<int> ids;
    ids.reserve(consumers_.size());
    for (auto& c : consumers_) ids.push_back(c.id);
    for (int id : ids) {
        auto it = std::find_if(consumers_.begin(), consumers_.end(),
                               [id](const ConsumerEntry& c) { return c.id == id; });
        // Removed by a consumer asked earlier for this event. One added meanwhile is not in the
        // copied order and sees only later events.
        if (it == consumers_.end()) continue;
        // A copy is called, so a consumer that removes itself does not destroy the function while
        // it runs.
        Input::Consumer fn = it->fn;
        bool taken = false;
        Guard("input consumer", [&] { taken = fn(e); });
        if (taken) return;
    }
}

// Gives a finger the smallest id not in use: with 0 and 2 taken, a new finger gets 1. A finger
// already known keeps its id.
int InputSystem::FingerDown(int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    int id = 0;
    for (bool used = true; used; ++id) {
        used = false;
        for (auto& [f, i] : fingers_) used = used || i == id;
        if (!used) break;
    }
    fingers_[finger] = id;
    return id;
}

int InputSystem::FingerId(int64_t finger) const {
    auto it = fingers_.find(finger);
    // -1 for an unknown finger is also the id of mouse button 0, so check it before using it as a
    // pointer id.
    return it == fingers_.end() ? -1 : it->second;
}

// Frees the id for the next finger; ask FingerId before this call if the id is still needed.
void InputSystem::FingerUp(int64_t finger) {
    fingers_.erase(finger);
}

// ---------------------------------------------------------------- queries

namespace {
InputSystem& Sys() {
    return InputSystem::Current();
}
bool KeyBit(const std::bitset<static_cast<size_t>(KeyCode::Count)>& bits, KeyCode key) {
    auto k = static_cast<size_t>(key);
    // The range check comes first because indexing a bitset past its end is undefined.
    return k < bits.size() && bits[k];
}
int ButtonId(int button) {
    // Button 0 becomes -1 and button 1 becomes -2, which keeps buttons apart from touches, whose
    // ids start at 0.
    return -1 - button;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
    return KeyBit(Sys().held, key);
}
bool Input::GetKeyDown(KeyCode key) {
    return KeyBit(Sys().down, key);
}
bool Input::GetKeyUp(KeyCode key) {
    return KeyBit(Sys().up, key);
}
// Held pointers count as well as keys, so a touch or a mouse button is enough.
bool Input::anyKey() {
    InputSystem& s = Sys();
    if (s.held.any()) return true;
    for (auto& p : s.pointers)
        if (p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled) return true;
    return false;
}
bool Input::anyKeyDown() {
    InputSystem& s = Sys();
    return s.down.any() || std::find(s.pressed.begin(), s.pressed.end(), true) != s.pressed.end();
}
const std::string& Input::inputString() {
    // The reference is to live state: the next Step clears the text.
    return Sys().text;
}

Vector2 Input::mousePosition() {
    return Sys().mouse;
}

bool Input::GetMouseButton(int button) {
    for (auto& p : Sys().pointers)
        if (p.id == ButtonId(button))
            return p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled;
    return false;
}
// Reads the pressed flag and not the phase: a click that starts and ends within one step has phase
// Ended, yet its press is still reported here while GetMouseButton says false.
bool Input::GetMouseButtonDown(int button) {
    InputSystem& s = Sys();
    for (size_t i = 0; i < s.pointers.size(); ++i)
        if (s.pointers[i].id == ButtonId(button)) return s.pressed[i];
    return false;
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem& s = Sys();
    for (size_t i = 0; i < s.pointers.size(); ++i)
        if (s.pointers[i].id == ButtonId(button)) return s.released[i];
    return false;
}

int Input::touchCount() {
    int n = 0;
    for (auto& p : Sys().pointers) n += p.id >= 0;
    return n;
}
// The index counts touches only, as n falls just for ids of 0 and up: with ids -1, 0 and 1, index
// 1 returns the last. A negative or too large index throws.
PointerState Input::GetTouch(int index) {
    int n = index;
    for (auto& p : Sys().pointers)
        if (p.id >= 0 && n-- == 0) return p;
    throw std::out_of_range("Input.GetTouch: no touch " + std::to_string(index));
}
// Includes pointers that ended or were cancelled in this step, and changes with the next one.
const std::vector<PointerState>& Input::pointers() {
    return Sys().pointers;
}

bool Input::hasFocus() {
    return Sys().focus;
}

Vector2 Input::screenSize() {
    return Sys().screen;
}
void Input::SetScreenSize(Vector2 size) {
    Sys().screen = size;
}

void Input::Push(const InputEvent& e) {
    Sys().Push(e);
}
void Input::Queue(int64_t frame, const InputEvent& e) {
    Sys().Queue(frame, e);
}
int Input::AddConsumer(int order, Consumer consumer) {
    return Sys().AddConsumer(order, std::move(consumer));
}
void Input::RemoveConsumer(int id) {
    Sys().RemoveConsumer(id);
}

}  // namespace engine
