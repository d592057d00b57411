#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

// Pointer ids: the mouse buttons are -1 (left), -2 (right) and -3 (middle); touches count from 0.
inline constexpr int kMouseLeft = -1, kMouseRight = -2, kMouseMiddle = -3;

enum class InputEventType { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text, Focus };

// One thing a device (or a test) did. Screen positions are pixels from the lower left, y up.
struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    int pointerId = kMouseLeft;
    Vector2 position{};
    KeyCode key = KeyCode::None;
    std::string text;    // Text: what was typed, UTF-8
    bool focus = false;  // Focus: gained (true) or lost

    static InputEvent Pointer(InputEventType type, int id, Vector2 position);
    static InputEvent Key(InputEventType type, KeyCode key);
    static InputEvent Typed(std::string text);
    static InputEvent FocusChange(bool gained);
};

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

// A pointer that is down, or went up or was cancelled this frame.
struct PointerState {
    int id = 0;
    Vector2 position{};
    Vector2 startPosition{};
    PointerPhase phase = PointerPhase::Began;
};

// The pointer and keyboard model of the current World, rebuilt at the frame's input step from the
// device events and the test events due in that frame. "Down" and "up" queries are true for the
// frame in which the change came.
//
// Consumers (the UI's gesture recogniser and hit test, the game) see every event after the model has
// taken it, in ascending order; a consumer that returns true keeps it from the ones after it.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // Typed this frame.
    static const std::string& inputString();

    // Where the mouse was last seen.
    static Vector2 mousePosition();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Touches (pointers with ids from 0), in the order they began.
    static int touchCount();
    static PointerState GetTouch(int index);
    // Every pointer, mouse buttons included.
    static const std::vector<PointerState>& pointers();

    static bool hasFocus();

    // Size of the screen in pixels (the drawing target): maps window coordinates onto it.
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    // A device event, taken at the next input step.
    static void Push(const InputEvent& e);
    // An SDL event of a window of the given size; others than mouse, touch, keyboard, text and
    // focus are ignored.
    static void PushSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight);
    // A test event, taken at the input step of that frame (Time::frameCount() during it) like a
    // device event; events for the same frame keep their order, events for a frame already begun
    // wait for the next input step.
    static void Queue(int64_t frame, const InputEvent& e);

    using Consumer = std::function<bool(const InputEvent&)>;
    // Returns an id for RemoveConsumer; equal orders keep the order they were added in.
    static int AddConsumer(int order, Consumer consumer);
    static void RemoveConsumer(int id);
};

}  // namespace engine
