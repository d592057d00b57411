/*
 * Checks how an animator steps through the frames of its states, fires their events and is read
 * from a template. The fixture's object carries a sprite renderer that shows the current frame, a
 * probe that records the events it hears, and an animator with a looping state and one that plays
 * once. Time moves in two ways: Advance takes seconds directly, while Frames runs whole world
 * frames and so follows game time. Events name their function as text and reach the probe through
 * the messages it registers, so the names must agree on both sides.
 */
#include "engine/render/Animator.h"

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {

// Hears animation events and can act on them.
class EventProbe : public engine::Behaviour {
    SK_COMPONENT(EventProbe, engine::Behaviour)
public:
    std::vector<std::string> heard;
    std::function<void(const std::string&)> onEvent;

    void OnEventTigger(std::string evt) { Note(evt); }
    void Step() { Note("Step"); }
    void Count(int n) { Note("Count" + std::to_string(n)); }

private:
    void Note(const std::string& e) {
        // Recorded before the test's function runs, so an event is kept even if that function
        // destroys or deactivates something.
        heard.push_back(e);
        if (onEvent) onEvent(e);
    }
};

// Events find their function by the names given here. The three differ in their argument: a
// string, none and an int.
SK_REGISTER(EventProbe) {
    t.Message("OnEventTigger", &EventProbe::OnEventTigger)
        .Message("Step", &EventProbe::Step)
        .Message("Count", &EventProbe::Count);
}

namespace {

using engine::AnimationEvent;
using engine::AnimationState;
using engine::Animator;

AnimationEvent Event(int frame, std::string text) {
    AnimationEvent e;
    // Frames count from 0, and an event may also sit on the boundary after the last one: 4 in a
    // state of four frames.
    e.frame = frame;
    e.function = "OnEventTigger";
    // Says which argument the event passes on, here the text.
    e.arg = AnimationEvent::Arg::String;
    e.text = std::move(text);
    return e;
}

// Four frames of the strip at 10 a second (0.4 s), events where asked.
AnimationState State(std::string name, bool loop, std::vector<AnimationEvent> events = {}) {
    AnimationState s;
    s.name = std::move(name);
    s.atlas = "Atlas/Strip";
    s.frames = {"f0", "f1", "f2", "f3"};
    s.frameRate = 10;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

class AnimatorTest : public RenderTest {
protected:
    // Runs in the constructor, so the world must already have been made by the time RenderTest's
    // own constructor is done.
    AnimatorTest() {
        auto* o = world->CreateObject("Unit");
        renderer = o->AddComponent<engine::SpriteRenderer>();
        probe = o->AddComponent<EventProbe>();
        animator = o->AddComponent<Animator>();
        animator->states({State("Run", true, {Event(0, "run0"), Event(2, "run2")}),
                          State("Fire", false, {Event(1, "fire1"), Event(3, "fire3"), Event(4, "end")})});
    }
    // "none" stands for a renderer without a sprite, so a failed comparison prints a name instead
    // of crashing.
    std::string Frame() const { return renderer->sprite() ? renderer->sprite()->name() : "none"; }

    engine::SpriteRenderer* renderer;
    EventProbe* probe;
    Animator* animator;
};

TEST_F(AnimatorTest, EventsFireOnceEachAsTheirFrameIsPassedWhateverTheStep) {
    struct Case {
        const char* state;
        std::vector<double> steps;
        std::vector<std::string> heard;
        std::string frame;
    };
    // At ten frames a second, 0.65 s is 6.5 frames: run0 and run2 fire at 0 and 2, then again at 4
    // and 6, and f2 is showing. A step that lands exactly on an event fires it, and the next step
    // does not repeat it: 0.2 s gives run2 once, and another 0.2 s gives only the run0 of the new
    // loop.
    const Case cases[] = {
        {"Run", {0.05}, {"run0"}, "f0"},
        {"Run", {0.05, 0.1, 0.1}, {"run0", "run2"}, "f2"},
        // One step over several frames and a whole loop: each event once per loop passed.
        {"Run", {0.65}, {"run0", "run2", "run0", "run2"}, "f2"},
        {"Run", {0.2}, {"run0", "run2"}, "f2"},
        {"Run", {0.2, 0.2}, {"run0", "run2", "run0"}, "f0"},
        // A once-state stops at its end; an event at its last boundary fires there.
        {"Fire", {1.0}, {"fire1", "fire3", "end"}, "f3"},
        {"Fire", {0.3, 0.3, 0.3}, {"fire1", "fire3", "end"}, "f3"},
        {"Fire", {0.1}, {"fire1"}, "f1"},
    };
    for (const Case& c : cases) {
        probe->heard.clear();
        // The explicit time 0 restarts the state even where the row before left the same one
        // playing.
        animator->Play(c.state, 0);
        for (double s : c.steps) animator->Advance(s);
        EXPECT_EQ(probe->heard, c.heard) << c.state << " after " << c.steps.size() << " steps";
        EXPECT_EQ(Frame(), c.frame) << c.state;
    }
}

TEST_F(AnimatorTest, AdvancesInTheAnimationPhaseOnGameTimeAndSpeed) {
    EXPECT_EQ(animator->currentState(), "Run");  // the first state is the default
    EXPECT_EQ(Frame(), "f0");
    Frames(3);  // 0.1 s
    EXPECT_EQ(Frame(), "f1");
    // One frame of four has passed.
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);

    animator->speed(0);
    probe->heard.clear();
    // About a second of frames, enough for more than two loops if speed 0 did not hold the state.
    Frames(30);
    EXPECT_EQ(Frame(), "f1");
    EXPECT_TRUE(probe->heard.empty());

    animator->speed(2);
    Frames(3);  // 0.2 s of the state
    // 0.1 s from before and 0.2 s now make 0.3 s, the start of the fourth frame.
    EXPECT_EQ(Frame(), "f3");

    animator->speed(1);
    // A time scale of 0 holds the state as well, though the animator's own speed is back at 1.
    engine::Time::timeScale(0);
    Frames(10);
    EXPECT_EQ(Frame(), "f3");
    engine::Time::timeScale(1);
    Frames(3);
    EXPECT_EQ(Frame(), "f0");
    // The state is now at 0.4 s, one full loop. The picture is back at f0, but the normalized time
    // goes on counting and reads 1, not 0.
    EXPECT_NEAR(animator->normalizedTime(), 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, PlayGoesOnInTheCurrentStateAndRestartsOnlyWhenAsked) {
    // 0.15 s is inside f1. Play without a time must leave it there, while 0.5 below jumps to half
    // of four frames, f2.
    animator->Advance(0.15);
    animator->Play("Run");
    EXPECT_EQ(Frame(), "f1");
    animator->Play("Run", 0.5f);
    EXPECT_EQ(Frame(), "f2");
    animator->Play("Fire");
    EXPECT_TRUE(animator->IsPlaying("Fire"));
    EXPECT_FALSE(animator->IsPlaying("Run"));
    animator->Advance(1);
    // A once-state that has ended no longer plays, but it stays the current state and holds its
    // last frame.
    EXPECT_FALSE(animator->IsPlaying("Fire"));
    EXPECT_EQ(animator->currentState(), "Fire");
    EXPECT_EQ(Frame(), "f3");
    // A finished once-state stays finished on Play; from the start when asked.
    animator->Play("Fire");
    EXPECT_FALSE(animator->IsPlaying());
    animator->Play("Fire", 0);
    EXPECT_TRUE(animator->IsPlaying("Fire"));
    animator->Stop();
    EXPECT_FALSE(animator->IsPlaying());
    // Advance does nothing after Stop, so the picture stays at the f0 where the restart put it.
    animator->Advance(0.2);
    EXPECT_EQ(Frame(), "f0");
    // Unlike a state that ran to its end, a stopped one plays again without being given a time.
    animator->Play("Fire");
    EXPECT_TRUE(animator->IsPlaying("Fire"));

    // An unknown name leaves the current state alone, and asking for it twice warns only once.
    test_support::LogEntries log;
    animator->Play("Nope");
    animator->Play("Nope");
    EXPECT_EQ(animator->currentState(), "Fire");
    EXPECT_EQ(log.CountContaining(engine::LogKind::Warning, "no state \"Nope\""), 1);
}

TEST_F(AnimatorTest, ReactivationStartsTheDefaultStateAfresh) {
    animator->Play("Fire");
    // 0.25 s is inside f2. The five frames below would add about 0.17 s and reach f3 if an
    // inactive object still advanced.
    animator->Advance(0.25);
    animator->gameObject()->SetActive(false);
    Frames(5);
    EXPECT_EQ(Frame(), "f2");
    animator->gameObject()->SetActive(true);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_EQ(Frame(), "f0");
}

TEST_F(AnimatorTest, NoEventReachesAnObjectDeactivatedOrAStateLeftByAnEarlierEvent) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // The functions read the fixture's animator when they run, not when the table is built, so
    // each pass of the loop points them at its own object by assigning that member.
    const Case cases[] = {
        {"deactivates its own object", [&] { animator->gameObject()->SetActive(false); }, {"fire1"}},
        {"disables the animator", [&] { animator->enabled(false); }, {"fire1"}},
        {"plays another state", [&] { animator->Play("Run"); }, {"fire1"}},
        {"stops it", [&] { animator->Stop(); }, {"fire1"}},
        {"destroys the animator at once", [&] { engine::World::DestroyImmediate(animator); }, {"fire1"}},
        {"does nothing", [] {}, {"fire1", "fire3", "end"}},
    };
    for (const Case& c : cases) {
        auto* o = world->CreateObject(c.what);
        o->AddComponent<engine::SpriteRenderer>();
        auto* p = o->AddComponent<EventProbe>();
        animator = o->AddComponent<Animator>();
        // Fire comes first here, which makes it the default, so it runs without a call to Play.
        // Run has no events and adds nothing to what is heard.
        animator->states({State("Fire", false, {Event(1, "fire1"), Event(3, "fire3"), Event(4, "end")}),
                          State("Run", true)});
        bool acted = false;
        // Acts on the first event only, fire1, while fire3 and end are still due in the same step.
        p->onEvent = [&](const std::string&) {
            if (!acted) c.act();
            acted = true;
        };
        animator->Advance(1.0);  // all three frames in one step
        EXPECT_EQ(p->heard, c.heard) << c.what;
    }
}

TEST_F(AnimatorTest, StatesAndEventsComeFromTheTemplate) {
    // The default state is named and is not the first in the list. Its events cover no argument,
    // an int and a string.
    WriteText(dir / "resources/Prefab/Flash.json", R"({"name": "Flash", "components": [
        {"type": "SpriteRenderer"}, {"type": "EventProbe"},
        {"type": "Animator", "defaultState": "Explosion", "states": [
            {"name": "Idle", "atlas": "Atlas/Strip", "frames": ["f0"]},
            {"name": "Explosion", "atlas": "Atlas/Strip", "frames": ["f1", "f2"], "frameRate": 20, "loop": false,
             "events": [{"frame": 0, "function": "Step"}, {"frame": 1, "function": "Count", "int": 7},
                        {"frame": 2, "function": "OnEventTigger", "string": "Finish"}]}]}]})");
    auto t = engine::Resources::Load<engine::Template>("Prefab/Flash");
    ASSERT_TRUE(t);
    auto* o = engine::Instantiate(*t);
    auto* a = o->GetComponent<Animator>();
    EXPECT_EQ(a->currentState(), "Explosion");
    // 0.1 s is two frames at 20 a second, which is the whole state, so the event on the end
    // boundary at frame 2 fires too.
    Frames(3);
    EXPECT_EQ(o->GetComponent<EventProbe>()->heard, (std::vector<std::string>{"Step", "Count7", "Finish"}));
    EXPECT_EQ(o->GetComponent<engine::SpriteRenderer>()->sprite()->name(), "f2");

    struct Bad {
        const char* states;
        const char* where;
    };
    // Each row breaks one rule and gives the path the error must name: the missing key, the value
    // out of range, or the whole event when it has both an int and a string.
    const Bad bads[] = {
        {R"([{"atlas": "Atlas/Strip", "frames": ["f0"]}])", "/states/0/name"},
        {R"([{"name": "A", "frames": ["f0"]}])", "/states/0/atlas"},
        {R"([{"name": "A", "atlas": "Atlas/Strip", "frameRate": 0}])", "/states/0/frameRate"},
        {R"([{"name": "A", "atlas": "Atlas/Strip", "events": [{"frame": 1}]}])",
         "/states/0/events/0/function"},
        {R"([{"name": "A", "atlas": "Atlas/Strip", "events": [{"frame": 1, "function": "F", "int": 1,
            "string": "x"}]}])",
         "/states/0/events/0"},
    };
    for (const Bad& b : bads) {
        // One file is rewritten for every row, so a failed load must not be remembered, or the
        // next row would not log its own error.
        WriteText(dir / "resources/Prefab/Bad.json",
                  std::string(R"({"name": "B", "components": [{"type": "Animator", "states": )") + b.states +
                      "}]}");
        test_support::LogEntries log;
        EXPECT_EQ(engine::Resources::Load<engine::Template>("Prefab/Bad"), nullptr) << b.states;
        EXPECT_EQ(log.CountContaining(engine::LogKind::Error, std::string("/components/0") + b.where), 1)
            << b.states;
    }
}

}  // namespace
}  // namespace render_test
