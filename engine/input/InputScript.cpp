/*
 * Lets test scripts inject pointer, key and text input by frame number. Each registered function
 * turns its arguments into an InputEvent and hands it to Input::Queue, so the event reaches the
 * model at a later input step rather than during the call. Arguments are checked on the way, and a
 * bad one throws before anything is queued.
 */
#include "engine/input/InputScript.h"

#include <stdexcept>
#include <string>

#include "engine/base/Json.h"
#include "engine/input/Input.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// The frame an event is for: the next one unless given; one that has begun is refused. (The host
// puts the function's name before each message.)
int64_t FrameOf(const Json& frame) {
    const int64_t now = Time::frameCount();
    // With 10 as the current frame, null gives 11, 11 is returned as it is, and 10 is refused.
    // Input::Queue would accept 10 and hold it for the next step, so the check here makes a
    // mistimed script fail instead of running late.
    if (frame.is_null()) return now + 1;
    if (!frame.is_number_integer()) throw std::invalid_argument("the frame must be a whole number");
    int64_t f = frame.get<int64_t>();
    if (f <= now)
        throw std::invalid_argument("frame " + std::to_string(f) + " has begun (this is frame " +
                                    std::to_string(now) + ")");
    return f;
}

InputEventType PointerPhaseOf(const std::string& phase) {
    if (phase == "down") return InputEventType::PointerDown;
    if (phase == "move") return InputEventType::PointerMove;
    if (phase == "up") return InputEventType::PointerUp;
    if (phase == "cancel") return InputEventType::PointerCancel;
    throw std::invalid_argument("phase \"" + phase + "\" is none of down, move, up, cancel");
}

}  // namespace

void RegisterInputTestFunctions(LuaHost& host) {
    host.RegisterFunction("test.pointer",
                          [](const std::string& phase, int id, double x, double y, const Json& frame) {
                              InputEventType type = PointerPhaseOf(phase);
                              Vector2 at{static_cast<float>(x), static_cast<float>(y)};
                              Input::Queue(FrameOf(frame), InputEvent::Pointer(type, id, at));
                          });
    host.RegisterFunction("test.key", [](const std::string& phase, const std::string& name,
                                         const Json& frame) {
        if (phase != "down" && phase != "up")
            throw std::invalid_argument("phase \"" + phase + "\" is neither down nor up");
        KeyCode key = KeyFromName(name);
        // KeyFromName gives KeyCode::None both for unknown names and for "None" itself, so neither
        // can be queued.
        if (key == KeyCode::None) throw std::invalid_argument("no key is called \"" + name + "\"");
        Input::Queue(FrameOf(frame),
                     InputEvent::Key(phase == "down" ? InputEventType::KeyDown : InputEventType::KeyUp, key));
    });
    host.RegisterFunction("test.text", [](const std::string& text, const Json& frame) {
        Input::Queue(FrameOf(frame), InputEvent::Typed(text));
    });
}

}  // namespace engine
