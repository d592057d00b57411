/*
 * Tests components that move, blink, flash or spin an object, by stepping frames and reading the
 * transform, the colour or the messages sent. The jump and the arrow run as tweens in a shared
 * engine list, found by tag or by object, while the twinkle is followed through its own state and
 * alpha. The jump and the twinkle are added to an inactive object, set up, and then switched on.
 * Where several cases run in one test, each object is destroyed at the end of its round so that it
 * does not run on into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UISprite.h"
#include "engine/gui/UITweener.h"
#include "engine/tween/Tweens.h"
#include "game/ui/motion/WidgetMotion.h"
#include "tests/game/ui/motion/MotionFixture.h"

SK_REGISTER(motion_test::TaskHost) {}
// Registering changeFade by name is what lets a Spark reach the probe with a message instead of a
// direct call.
SK_REGISTER(motion_test::FadeProbe) {
    t.Message("changeFade", &motion_test::FadeProbe::changeFade);
}

namespace motion_test {
namespace {

using engine::Vector3;
using State = TwinkleWidgetCtl::State;

class WidgetMotion : public Motion {
protected:
    // A jumping widget whose hit box is on a child; fields set before it wakes.
    JumpAnimation* Jumper(const std::string& name) {
        auto* w = AddWidget<engine::UIRectangle>(name);
        engine::SceneObject* hit = Add(name + "Hit", w->transform());
        auto* box = hit->AddComponent<engine::UICollider>();
        // An inactive object does not wake the component it is given, so collider2d is in place
        // when waking hooks up the press lists.
        w->gameObject()->SetActive(false);
        auto* j = w->gameObject()->AddComponent<JumpAnimation>();
        j->collider2d = box;
        w->gameObject()->SetActive(true);
        return j;
    }
    TwinkleWidgetCtl* Twinkler(bool autoTwinkle = false) {
        auto* w = AddWidget<engine::UIRectangle>("twinkle");
        w->color({1, 0, 0, 1});
        w->gameObject()->SetActive(false);
        auto* t = w->gameObject()->AddComponent<TwinkleWidgetCtl>();
        t->autoTwinkle = autoTwinkle;
        w->gameObject()->SetActive(true);
        return t;
    }
};

TEST_F(WidgetMotion, AJumpSquashesHopsAndLandsUntilPressed) {
    JumpAnimation* j = Jumper("coin");
    engine::Transform* t = j->transform();
    EXPECT_EQ(j->widget->pivot(), engine::UIPivot::Bottom);
    // The press lists are on the hit box's object, once each.
    engine::SceneObject* hit = j->collider2d->gameObject();
    ASSERT_EQ(j->eventTrigger.get(), hit->GetComponent<engine::UIEventTrigger>());
    EXPECT_EQ(j->eventTrigger->onPress.size(), 1u);
    EXPECT_EQ(j->eventTrigger->onRelease.size(), 1u);

    Frames(1);
    EXPECT_NEAR(t->localScale().y, 0.92f, 1e-5f);  // squashed at once, the hop waits its delay
    EXPECT_EQ(t->localPosition().y, 0);
    float highest = 0, tallest = 0;
    // With the frame above this makes 36 frames, or 1.2 s, so the checks after it see the widget
    // back at rest.
    for (int f = 0; f < 35; ++f) {  // one loop of 1.2 s
        Frames(1);
        highest = std::max(highest, t->localPosition().y);
        tallest = std::max(tallest, t->localScale().y);
    }
    EXPECT_NEAR(highest, j->jumpY, 1e-3f);
    EXPECT_GT(tallest, 1.0f);  // the punch stretches past the rest size
    EXPECT_NEAR(t->localPosition().y, 0, 1e-4f);
    EXPECT_NEAR(t->localScale().y, 1, 1e-4f);

    // Pressing halts mid-hop at the rest pose; releasing starts over.
    Frames(8);
    // This is eight frames, about 0.27 s, into the second loop. The press must restore scale and
    // position at once, not at the end of the loop.
    j->eventTrigger->OnPress(true);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(t->localPosition(), j->beginPos);
    EXPECT_FALSE(engine::Tweens::IsTweening(j->TweenID_Animate));
    Run(1.5);
    EXPECT_EQ(t->localPosition(), j->beginPos);
    j->eventTrigger->OnPress(false);
    Run(0.4);
    EXPECT_GT(t->localPosition().y, 0);
}

TEST_F(WidgetMotion, DisablingOneJumpStopsEveryJumpByTheSharedTag) {
    JumpAnimation* a = Jumper("a");
    JumpAnimation* b = Jumper("b");
    Run(0.3);
    // The jumps share the tag ID_Animate, so disabling `a` ends the tween of `b` too. `b` stays
    // enabled but is left standing at the height it had.
    a->enabled(false);
    EXPECT_FALSE(engine::Tweens::IsTweening("ID_Animate"));
    const Vector3 held = b->transform()->localPosition();
    Run(1.5);
    EXPECT_EQ(b->transform()->localPosition(), held);
}

TEST_F(WidgetMotion, TwinkleSpeedsAndCycles) {
    struct Case {
        const char* what;
        bool autoTwinkle;
        float sustain;  // below 0: no call
        bool loop;
        double seconds;
        float speed;
        int minDips, maxDips;  // entries into lighting
        bool endsIdle;         // in none, at 0.8
    };
    const Case cases[] = {
        {"Twinkle(0, true)", false, 0, true, 1, 20, 6, 8, false},
        {"Twinkle(2, false)", false, 2, false, 2, 1, 1, 1, true},
        {"auto twinkle", true, -1, false, 3, 1, 2, 2, false},
    };
    for (const Case& c : cases) {
        TwinkleWidgetCtl* t = Twinkler(c.autoTwinkle);
        EXPECT_EQ(t->curState, State::none) << c.what;
        if (c.sustain >= 0) t->Twinkle(c.sustain, c.loop);
        int dips = 0;
        // The state turns only once alpha has reached or passed a limit, so it can overshoot by up
        // to one frame's step: about 0.033 at speed 1 and 0.67 at speed 20.
        const float step = c.speed * static_cast<float>(render_test::kFrame);
        for (int f = 0; f < static_cast<int>(c.seconds * 30 + 0.5); ++f) {
            const State before = t->curState;
            Frames(1);
            if (before != State::lighting && t->curState == State::lighting) ++dips;
            EXPECT_GE(t->a, 0.2f - step - 1e-5f) << c.what;
            EXPECT_LE(t->a, 0.8f + step + 1e-5f) << c.what;
            // Only the alpha is the widget's own colour changed.
            EXPECT_EQ(t->widget->color(), engine::Color(1, 0, 0, t->a)) << c.what;
        }
        EXPECT_EQ(t->speed, c.speed) << c.what;
        EXPECT_GE(dips, c.minDips) << c.what;
        EXPECT_LE(dips, c.maxDips) << c.what;
        if (c.endsIdle) {
            EXPECT_EQ(t->curState, State::none) << c.what;
            // Compared exactly: on going idle alpha is set to 0.8, not left at an overshoot.
            EXPECT_EQ(t->a, 0.8f) << c.what;
        } else {
            EXPECT_NE(t->curState, State::none) << c.what;
        }
        world->Destroy(t->gameObject());
    }
}

TEST_F(WidgetMotion, FadeOutDuringLightingGoesDownFromWhereItIsAndStops) {
    TwinkleWidgetCtl* t = Twinkler();
    t->Twinkle(2, false);
    // Steps until the widget is lighting with alpha above 0.5. The cap of 200 frames ends the loop
    // if that never comes, and the assertion then checks the state.
    for (int f = 0; f < 200 && !(t->curState == State::lighting && t->a > 0.5f); ++f) Frames(1);
    ASSERT_EQ(t->curState, State::lighting);
    t->FadeOut();
    EXPECT_FALSE(t->isLoop);
    float last = t->a;
    int frames = 0;
    while (t->curState == State::fadeOut && frames < 100) {
        Frames(1);
        ++frames;
        EXPECT_LT(t->a, last);
        last = t->a;
    }
    EXPECT_EQ(t->curState, State::none);
    EXPECT_LE(t->a, 0);
    // Alpha is not clamped at 0: it may end up to one frame's step, 1/30, below.
    EXPECT_GT(t->a, -static_cast<float>(render_test::kFrame) - 1e-5f);
    EXPECT_GE(frames, 15);  // from above 0.5 at one unit a second
    // Once faded out it stays dark and does not go back to the idle 0.8.
    Run(1);
    EXPECT_EQ(t->a, last);
    EXPECT_EQ(t->widget->alpha(), last);
}

TEST_F(WidgetMotion, SparkFlashesBackAndForthBetweenItsValues) {
    struct Case {
        const char* what;
        void (*start)(Spark*);
        float low, high;
    };
    const Case cases[] = {
        {"SparkColor", [](Spark* s) { s->SparkColor(engine::Color::Red()); }, 0.4f, 1},
        {"SparkFade(0.6, 0.2, 0.25)", [](Spark* s) { s->SparkFade(0.6f, 0.2f, 0.25f); }, 0.2f, 0.6f},
        {"SparkFade(0, 1)", [](Spark* s) { s->SparkFade(1, 0); }, 0, 1},
    };
    for (const Case& c : cases) {
        engine::SceneObject* o = Add(c.what);
        auto* probe = o->AddComponent<FadeProbe>();
        c.start(o->AddComponent<Spark>());
        Run(0.2);  // the delay
        const size_t early = probe->values.size();
        Run(2);
        ASSERT_GT(probe->values.size(), early + 30) << c.what;
        // Covers the messages sent during the delay too, so none may lie outside the two values.
        const auto [lo, hi] = std::minmax_element(probe->values.begin(), probe->values.end());
        EXPECT_NEAR(*lo, c.low, 1e-4f) << c.what;
        EXPECT_NEAR(*hi, c.high, 1e-4f) << c.what;
        world->Destroy(o);
    }
}

TEST_F(WidgetMotion, SparkInTimeRemovesTheComponentWhileTheFlashGoesOn) {
    engine::SceneObject* o = Add("spark");
    auto* probe = o->AddComponent<FadeProbe>();
    o->AddComponent<Spark>()->SparkInTime(3);
    Run(2.9);
    EXPECT_TRUE(o->GetComponent<Spark>());
    Run(0.2);
    EXPECT_FALSE(o->GetComponent<Spark>());
    // The component went at 3 s, between the two looks, but the messages continue: over 20 in the
    // next 30 frames.
    const size_t then = probe->values.size();
    Run(1);
    EXPECT_GT(probe->values.size(), then + 20);
}

TEST_F(WidgetMotion, AnArrowSwingsUntilStopped) {
    engine::SceneObject* o = Add("arrow");
    o->SetActive(false);
    auto* arrow = o->AddComponent<ArrowMove>();
    // The object starts inactive, and StartMove has to switch it on and place it at the first
    // point at once. Each way takes 1 s.
    arrow->StartMove({10, 20, 0}, {110, 20, 5});
    EXPECT_TRUE(o->activeSelf());
    EXPECT_EQ(o->transform()->position(), Vector3(10, 20, 0));
    Run(0.5);
    EXPECT_NEAR(o->transform()->position().x, 60, 1e-3f);  // linear
    Run(0.5);
    EXPECT_NEAR(o->transform()->position().x, 110, 1e-3f);
    Run(1);
    EXPECT_NEAR(o->transform()->position().x, 10, 1e-3f);  // and back
    arrow->StopMove();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_FALSE(engine::Tweens::IsTweening(o));

    // By a local offset from wherever it stands.
    o->transform()->localPosition({5, 5, 0});
    // With one argument the target is an offset, 5 + 30 = 35, and each way takes 0.5 s instead of
    // 1 s.
    arrow->StartMove({0, 30, 0});
    Run(0.5);
    EXPECT_NEAR(o->transform()->localPosition().y, 35, 1e-3f);
    Run(0.5);
    EXPECT_NEAR(o->transform()->localPosition().y, 5, 1e-3f);
    world->Destroy(o);
    Frames(1);
    // Destroying the object must also end its tween, which would otherwise go on with nothing to
    // move.
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(WidgetMotion, PlayTweenHelperPlaysItsTweenerAgainFromTheStart) {
    auto* w = AddWidget<engine::UIRectangle>("w");
    auto* tween = w->gameObject()->AddComponent<engine::TweenAlpha>();
    tween->from = 0;
    tween->to = 1;
    tween->duration = 1;
    auto* helper = w->gameObject()->AddComponent<PlayTweenHelper>();
    helper->tweener = tween;
    Run(1.2);
    EXPECT_FALSE(tween->enabled());
    EXPECT_EQ(w->alpha(), 1);
    // The tween is finished and switched off, so PlayForward has to rewind it as well as enable
    // it. Without the rewind alpha would stay at 1 instead of passing 0.5 halfway.
    helper->PlayForward();
    EXPECT_TRUE(tween->enabled());
    Run(0.5);
    EXPECT_NEAR(w->alpha(), 0.5f, 0.05f);
}

TEST_F(WidgetMotion, SpinTurnsOnRealOrGameTime) {
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float degrees;  // after 0.2 s of real time at 360 a second
    };
    const Case cases[] = {{true, 0, 72}, {true, 1, 72}, {false, 0, 0}, {false, 0.5f, 36}};
    for (const Case& c : cases) {
        engine::SceneObject* o = Add("spin");
        auto* spin = o->AddComponent<SimpleSpin>();
        spin->spinAxis = {0, 0, 1};
        spin->speed = 360;
        spin->ignoreTimeScale = c.ignoreTimeScale;
        Frames(1);  // it starts
        engine::Time::timeScale(c.timeScale);
        // Read after the first frame, so only the 0.2 s under the case's time scale counts. The
        // expected turn is 360 * 0.2 * scale, or 72 whatever the scale when it is ignored.
        const float before = o->transform()->localEulerAngles().z;
        Run(0.2);
        EXPECT_NEAR(o->transform()->localEulerAngles().z - before, c.degrees, 0.05f)
            << c.ignoreTimeScale << " " << c.timeScale;
        engine::Time::timeScale(1);
        world->Destroy(o);
    }
}

}  // namespace
}  // namespace motion_test
