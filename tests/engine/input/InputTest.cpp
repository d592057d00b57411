/*
 * Drives the static Input model as a frame loop would: a test pushes, queues or scripts events,
 * runs one World frame and then reads the queries. State carries over from frame to frame within a
 * test, since a held key or pressed pointer stays until something ends it, so the order of the
 * steps matters. Consumers are called during the frame itself, and their calls are recorded in
 * locals that the test compares afterwards. SDL events and Lua functions are two further ways into
 * the same model, and are checked through the same queries.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;

// gtest builds a new fixture for each test, so each starts with a fresh World.
// QueuedEventsComeInTheirFrame and ScriptsQueueEvents count on that: their first Frame() has to be
// frame 1.
class InputTest : public ::testing::Test {
protected:
    // gtest runs TearDown after a failed assertion too, so the console is not left off for the
    // tests that follow.
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override { Log::SetConsole(true); }
    // No check here reads elapsed time, so the length of the step has no bearing on the results.
    void Frame() { world.Frame(1.0 / 30); }
    static InputEvent Down(KeyCode k) { return InputEvent::Key(InputEventType::KeyDown, k); }
    static InputEvent Up(KeyCode k) { return InputEvent::Key(InputEventType::KeyUp, k); }
    // The id tells what the pointer is: fingers count up from 0, while mouse buttons have ids of
    // their own such as kMouseLeft.
    static InputEvent Ptr(InputEventType t, int id, float x, float y) {
        return InputEvent::Pointer(t, id, {x, y});
    }
    World world;
};

// What the queries say in each of four frames while F is pressed, held and let go.
TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilUp) {
    // One row is one frame: the events pushed before it, then what GetKey, GetKeyDown and GetKeyUp
    // must answer after it.
    struct Step {
        std::vector<InputEvent> events;
        bool key, down, up;
    };
    // The rows share one model and must run in this order. The second expects no new press because
    // the first left F held, and the last starts from the release two rows above it, so its tap
    // reports both down and up while GetKey is already false.
    const Step steps[] = {
        {{Down(KeyCode::F)}, true, true, false},
        {{Down(KeyCode::F)}, true, false, false},  // a repeat is no new press
        {{}, true, false, false},
        {{Up(KeyCode::F)}, false, false, true},
        {{}, false, false, false},
        {{Down(KeyCode::F), Up(KeyCode::F)}, false, true, true},  // tapped within one frame
    };
    int i = 0;
    for (const Step& s : steps) {
        for (const InputEvent& e : s.events) Input::Push(e);
        Frame();
        EXPECT_EQ(Input::GetKey(KeyCode::F), s.key) << "frame " << i;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::F), s.down) << "frame " << i;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::F), s.up) << "frame " << i;
        // G is never pressed, so an event for F must not show on another key.
        EXPECT_FALSE(Input::GetKey(KeyCode::G));
        ++i;
    }
}

// A finger and the left mouse button run side by side through press, move, rest and release, to
// show that neither disturbs the other.
TEST_F(InputTest, PointersFollowTheirPhases) {
    Input::Push(Ptr(InputEventType::PointerDown, 0, 10, 20));
    Input::Push(Ptr(InputEventType::PointerDown, kMouseLeft, 300, 40));
    Frame();
    // An assertion that stops the test, as GetTouch(0) throws when there is no touch. The count is
    // 1 and not 2 because the mouse is a pointer but no touch.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // The mouse's own position, not the finger's (10, 20).
    EXPECT_EQ(Input::mousePosition(), (Vector2{300, 40}));
    EXPECT_EQ(Input::pointers().size(), 2u);
    // No key was pushed: a pointer press alone is enough for anyKeyDown.
    EXPECT_TRUE(Input::anyKeyDown());

    Input::Push(Ptr(InputEventType::PointerMove, 0, 15, 25));
    Input::Push(Ptr(InputEventType::PointerMove, kMouseLeft, 310, 50));  // drags the held button along
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{15, 25}));
    // The start stays where the finger went down while the position follows it.
    EXPECT_EQ(Input::GetTouch(0).startPosition, (Vector2{10, 20}));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Index 1 because the mouse went down second, after the finger.
    EXPECT_EQ(Input::pointers()[1].position, (Vector2{310, 50}));

    // With no new event a finger that is still down turns from Moved to Stationary.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::Stationary);

    Input::Push(Ptr(InputEventType::PointerUp, 0, 16, 26));
    // A cancel ends the press as an up would: GetMouseButtonUp must report it below.
    Input::Push(Ptr(InputEventType::PointerCancel, kMouseLeft, 0, 0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A pointer that has ended can be read for one frame and is gone in the next.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::pointers().empty());
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    // A mouse that only hovers moves no pointer but is seen.
    Input::Push(Ptr(InputEventType::PointerMove, kMouseLeft, 7, 8));
    Frame();
    EXPECT_EQ(Input::mousePosition(), (Vector2{7, 8}));
    EXPECT_TRUE(Input::pointers().empty());
}

TEST_F(InputTest, QueuedEventsComeInTheirFrame) {
    // Queued out of frame order on purpose: the frame number decides when an event comes, and the
    // order of queuing decides between events of the same frame, hence "ab" in frame 2.
    Input::Queue(3, Down(KeyCode::Space));
    Input::Queue(2, InputEvent::Typed("a"));
    Input::Queue(2, InputEvent::Typed("b"));
    Input::Queue(5, Up(KeyCode::Space));
    std::vector<std::string> seen;
    for (int f = 1; f <= 6; ++f) {
        Frame();
        // Ties the loop to the engine's own count, since Queue takes frame numbers and not
        // offsets.
        ASSERT_EQ(Time::frameCount(), f);
        // Each frame is boiled down to one string. Frame 3 has the press and gives "downheld",
        // frame 4 gives "held", and frame 5 has the release, which gives "up" without "held".
        std::string s = Input::inputString();
        if (Input::GetKeyDown(KeyCode::Space)) s += "down";
        if (Input::GetKey(KeyCode::Space)) s += "held";
        if (Input::GetKeyUp(KeyCode::Space)) s += "up";
        seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "ab", "downheld", "held", "up", ""}));
    // A frame that has begun: taken at the next input step.
    Input::Queue(Time::frameCount(), InputEvent::Typed("late"));
    Frame();
    EXPECT_EQ(Input::inputString(), "late");
}

// The UI's recognisers and hit tests hang here: in order, each may keep an event from the rest.
TEST_F(InputTest, ConsumersInOrderAndTheFirstToTakeItKeepsIt) {
    std::vector<std::string> calls;
    // Declared ahead of its consumer because the lambda captures it by reference. The id is
    // assigned when AddConsumer returns, which is before any frame can call the lambda.
    int late = 0;
    // Takes pointer presses and lets the rest through, so the key below reaches the consumers
    // after it and the press does not.
    Input::AddConsumer(10, [&](const InputEvent& e) {
        calls.push_back("ten");
        return e.type == InputEventType::PointerDown;
    });
    int early = 0;
    // Added second but called first: the lower number goes first, and equal numbers such as the
    // two tens go in the order they were added.
    early = Input::AddConsumer(-5, [&](const InputEvent&) {
        calls.push_back("minus five");
        // Sees the model already updated by the event.
        EXPECT_TRUE(Input::GetKey(KeyCode::A) || Input::pointers().size() == 1);
        return false;
    });
    late = Input::AddConsumer(10, [&](const InputEvent&) {
        calls.push_back("ten again");
        Input::RemoveConsumer(late);  // may leave during the dispatch
        return false;
    });
    // Last in line, so it throws on the key event after the others have run. The exception must
    // not come out of Frame(), or the checks below would not be reached.
    Input::AddConsumer(20, [&](const InputEvent&) -> bool { throw std::runtime_error("broken consumer"); });
    Input::Push(Down(KeyCode::A));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"minus five", "ten", "ten again"}));
    calls.clear();
    Input::RemoveConsumer(early);
    // Two consumers have been removed by now, and "ten" takes the press before the throwing one is
    // offered it.
    Input::Push(Ptr(InputEventType::PointerDown, 0, 1, 1));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"ten"}));
}

TEST_F(InputTest, LosingFocusLetsGoOfEverything) {
    std::vector<InputEventType> offered;
    Input::AddConsumer(0, [&](const InputEvent& e) {
        offered.push_back(e.type);
        return false;
    });
    Input::Push(Down(KeyCode::LeftShift));
    Input::Push(Ptr(InputEventType::PointerDown, 0, 5, 5));
    Frame();
    // Drops the two presses of the first frame, leaving what the loss of focus itself brings.
    offered.clear();
    Input::Push(InputEvent::FocusChange(false));
    Frame();
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_EQ(Input::GetTouch(0).phase, PointerPhase::Canceled);
    // One pushed event becomes three offered ones: the model makes the release and the cancel
    // itself, after the focus event, so consumers can let go of what they track.
    EXPECT_EQ(offered, (std::vector<InputEventType>{InputEventType::Focus, InputEventType::KeyUp,
                                                    InputEventType::PointerCancel}));
    Input::Push(InputEvent::FocusChange(true));
    Frame();
    EXPECT_TRUE(Input::hasFocus());
}

// Window events of a 640 × 360 window onto the 1280 × 720 screen: y turns to point up.
TEST_F(InputTest, SdlEventsBecomeTheModel) {
    // The window is half as large as the screen each way, so one window pixel covers two screen
    // units.
    Input::SetScreenSize({1280, 720});
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 0;
    e.button.y = 0;
    Input::PushSdlEvent(e, 640, 360);
    e.button.which = SDL_TOUCH_MOUSEID;  // the mouse SDL makes of a touch: the touch itself counts
    e.button.button = SDL_BUTTON_LEFT;
    Input::PushSdlEvent(e, 640, 360);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_F;
    Input::PushSdlEvent(k, 640, 360);
    k.key.keysym.scancode = SDL_SCANCODE_1;
    Input::PushSdlEvent(k, 640, 360);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "\xe4\xbd\xa0");
    Input::PushSdlEvent(t, 640, 360);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any number. The model hands out small ones in order of arrival, so
    // 9001 becomes 0 and 42 becomes 1.
    f.tfinger.fingerId = 9001;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;
    Input::PushSdlEvent(f, 640, 360);
    f.tfinger.fingerId = 42;
    Input::PushSdlEvent(f, 640, 360);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The centre of window pixel (0, 0) is (0.5, 0.5). Doubled that is (1, 1) from the top left,
    // and with y turned up, 720 - 1 = 719.
    EXPECT_EQ(Input::mousePosition(), (Vector2{1, 719}));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_EQ(Input::inputString(), "\xe4\xbd\xa0");
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).id, 0);
    EXPECT_EQ(Input::GetTouch(1).id, 1);
    // SDL gives fingers as fractions of the window from the top left: 0.25 × 1280 = 320 and (1 -
    // 0.25) × 720 = 540.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{320, 540}));
    // The first finger goes; a new one takes the free id.
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 9001;
    Input::PushSdlEvent(f, 640, 360);
    // The lifted finger has its last frame here, which leaves id 0 free for finger 7 in the next.
    Frame();
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    Input::PushSdlEvent(f, 640, 360);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::PushSdlEvent(w, 640, 360);
    Frame();
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
    std::vector<int> ids;
    for (auto& p : Input::pointers()) ids.push_back(p.id);
    // In the order they were pressed, not sorted by id: the right button, finger 42 and then
    // finger 7 under the reused id 0. They are still listed because pointers cancelled by the loss
    // of focus stay readable for that frame.
    EXPECT_EQ(ids, (std::vector<int>{kMouseRight, 1, 0}));
}

// The script form: events for the next frame or a given one, refused when they cannot come.
TEST_F(InputTest, ScriptsQueueEvents) {
    LuaHost& host = LuaHost::Instance();
    RegisterInputTestFunctions(host);
    Frame();  // frame 1 is over, as when a test script's body starts
    // The last argument is the frame. The key has none and comes in the next frame, 2, while the
    // others name frames 3 and 4.
    host.Run(R"(
        test.key("down", "F")
        test.pointer("down", -1, 100, 200, 3)
        test.pointer("up", -1, 110, 200, 4)
        test.text("ok", 3))",
             "input");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    // Frame 2 has run, and the press meant for frame 3 must not show yet.
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));
    EXPECT_EQ(Input::inputString(), "ok");
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Each script is paired with a part of the message it must fail with. Frame 4 is refused
    // because four frames have run by now, one before the script and three after it.
    const std::pair<const char*, const char*> bad[] = {
        {R"(test.key("down", "Nope"))", "no key is called \"Nope\""},
        {R"(test.key("press", "F"))", "neither down nor up"},
        {R"(test.key("down", "F", 4))", "frame 4 has begun (this is frame 4)"},
        {R"(test.pointer("tap", 0, 1, 1))", "none of down, move, up, cancel"},
        {R"(test.text("x", 7.5))", "whole number"},
    };
    // A script that runs through without an error is a failure too, so ADD_FAILURE follows the
    // call directly.
    for (auto& [code, message] : bad) {
        try {
            host.Run(code, "input");
            ADD_FAILURE() << code;
        } catch (const ScriptError& e) {
            EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
        }
    }
    // The host is a single shared instance, so it is destroyed to keep the registered functions
    // out of other tests. The reference above must not be used after this.
    LuaHost::Destroy();
}

}  // namespace
