// Device events from SDL2 into the input model.
#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Scancodes name physical keys, so the result does not depend on the keyboard layout. The three
// ranges are mapped by offset, which needs the letters, Alpha1 to Alpha9 and F1 to F12 to be
// consecutive in KeyCode as they are in SDL.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9 while KeyCode has Alpha0 before Alpha1, so 0 cannot join the range
        // above.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        // Both enter keys report Return; the other keypad keys fall through to None.
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        default:
            return KeyCode::None;
    }
}

int ButtonId(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return kMouseLeft;
        case SDL_BUTTON_RIGHT:
            return kMouseRight;
        case SDL_BUTTON_MIDDLE:
            return kMouseMiddle;
        default:
            // 0 is also the id of the first touch, so the caller must drop it before making an
            // event.
            return 0;  // other buttons are not pointers
    }
}

}  // namespace

// Translates one SDL event and appends the result to the device queue of the current InputSystem;
// key and pointer state change only when Step takes the queue. Positions are converted here, with
// the screen size in force at this moment.
void Input::PushSdlEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    InputSystem& s = InputSystem::Current();
    // A window size of zero or less falls back to the screen size, which makes the scale 1 and
    // avoids dividing by zero.
    const float w = windowWidth > 0 ? static_cast<float>(windowWidth) : s.screen.x;
    const float h = windowHeight > 0 ? static_cast<float>(windowHeight) : s.screen.y;
    // Window pixels (top left, y down) to screen pixels (lower left, y up), at the pixel's centre.
    auto fromWindow = [&](int x, int y) {
        // For a 640 by 360 window on a 1280 by 720 screen, window pixel (0, 0) becomes (1, 719):
        // 0.5 * 2 across and 359.5 * 2 up.
        return Vector2{(x + 0.5f) * s.screen.x / w, (h - y - 0.5f) * s.screen.y / h};
    };
    // SDL gives touches as fractions of the window from its top left, so the window size is not
    // needed: (0.25, 0.25) on a 1280 by 720 screen becomes (320, 540).
    auto fromTouch = [&](float x, float y) { return Vector2{x * s.screen.x, (1 - y) * s.screen.y}; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int id = ButtonId(e.button.button);
            // SDL can also report a touch as a made-up mouse event; taking both would press two
            // pointers for one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || id == 0) return;  // touches come as themselves
            s.Push(InputEvent::Pointer(
                e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp, id,
                fromWindow(e.button.x, e.button.y)));
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // Motion belongs to no button, so it is sent under the left button's id whichever
            // button is held, or none.
            s.Push(InputEvent::Pointer(InputEventType::PointerMove, kMouseLeft,
                                       fromWindow(e.motion.x, e.motion.y)));
            return;
        case SDL_FINGERDOWN:
            // FingerDown maps SDL's 64-bit finger id to the lowest free small one, which later
            // motion and up events look up again.
            s.Push(InputEvent::Pointer(InputEventType::PointerDown, s.FingerDown(e.tfinger.fingerId),
                                       fromTouch(e.tfinger.x, e.tfinger.y)));
            return;
        case SDL_FINGERMOTION:
            // A finger whose touch-down was not recorded has id -1, and its motion is dropped.
            if (int id = s.FingerId(e.tfinger.fingerId); id >= 0)
                s.Push(InputEvent::Pointer(InputEventType::PointerMove, id,
                                           fromTouch(e.tfinger.x, e.tfinger.y)));
            return;
        case SDL_FINGERUP:
            if (int id = s.FingerId(e.tfinger.fingerId); id >= 0) {
                s.Push(
                    InputEvent::Pointer(InputEventType::PointerUp, id, fromTouch(e.tfinger.x, e.tfinger.y)));
                // The id is free again at once, even though the up event is still queued. A new
                // touch in the same frame may reuse it, and queue order keeps its down event after
                // this up.
                s.FingerUp(e.tfinger.fingerId);
            }
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped so that a held key gives a single KeyDown. Repeated
            // characters still arrive, as SDL_TEXTINPUT.
            if (KeyCode k = FromScancode(e.key.keysym.scancode); k != KeyCode::None && !e.key.repeat)
                s.Push(InputEvent::Key(
                    e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp, k));
            return;
        case SDL_TEXTINPUT:
            s.Push(InputEvent::Typed(e.text.text));
            return;
        case SDL_WINDOWEVENT:
            // Window events other than the two focus changes, such as moves and resizes, are
            // ignored.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                s.Push(InputEvent::FocusChange(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED));
            return;
        default:
            return;
    }
}

}  // namespace engine
