/*
 * Steps tweeners through simulated frames and checks their progress, direction, enabled state and
 * end callbacks. A probe tweener records the sample it receives, so clamping and resets can be
 * read back without a widget. Probes run from the moment they are added, and their settings are
 * changed before the next frame reaches them; progress then follows from the frame count. Later
 * cases cover the ready-made scale, alpha and position tweeners and a component that plays a whole
 * group.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIPlayTween.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace gui_test {

// Keeps the last value it was given.
class ProbeTween : public engine::UITweener {
    SK_COMPONENT(ProbeTween, engine::UITweener)
public:
    // Starts outside the 0 to 1 range of factors, so a probe that was never sampled cannot pass
    // for one sampled at 0.
    float last = -1;
    bool finished = false;
    int samples = 0;

protected:
    void OnUpdate(float f, bool isFinished) override {
        last = f;
        finished = isFinished;
        ++samples;
    }
};
SK_REGISTER(ProbeTween) {}

// Hears the finished message.
class FinishReceiver : public engine::Behaviour {
    SK_COMPONENT(FinishReceiver, engine::Behaviour)
public:
    engine::UITweener* got = nullptr;
    void Done(engine::UITweener* t) { got = t; }
};
SK_REGISTER(FinishReceiver) {
    // The text must match what the callback test puts in callWhenFinished, as the receiver is
    // reached by that name and not by a pointer.
    t.Message("Done", &FinishReceiver::Done);
}

namespace {

using engine::UITweenMethod;
using engine::UITweenStyle;

// The values can be checked by hand: EaseIn at 0.5 is 1 - sin(45°) = 0.292893 and its steeper form
// is the square, 0.085786; EaseOut mirrors them. Linear at 1.5 gives 1 because the factor is
// clamped. The BounceIn points 0.3636 and 0.3637 lie on either side of 4/11, where one arc meets
// the next, so a jump there would show.
TEST(TweenShape, KeyFactorsOfEveryMethod) {
    struct Case {
        UITweenMethod method;
        bool steeper;
        float factor, want;
    };
    const Case cases[] = {
        {UITweenMethod::Linear, false, 0.25f, 0.25f},
        {UITweenMethod::Linear, false, 1.5f, 1.0f},
        {UITweenMethod::EaseIn, false, 0.5f, 0.292893f},
        {UITweenMethod::EaseIn, true, 0.5f, 0.085786f},
        {UITweenMethod::EaseOut, false, 0.5f, 0.707107f},
        {UITweenMethod::EaseOut, true, 0.5f, 0.914214f},
        {UITweenMethod::EaseInOut, false, 0.25f, 0.090845f},
        {UITweenMethod::EaseInOut, true, 0.25f, 0.016505f},
        {UITweenMethod::EaseInOut, true, 0.5f, 0.5f},
        {UITweenMethod::BounceIn, false, 0.3636f, 0.99979f},
        {UITweenMethod::BounceIn, false, 0.3637f, 0.99981f},
        {UITweenMethod::BounceIn, false, 1.0f, 1.0f},
        {UITweenMethod::BounceOut, false, 0.5f, 0.234375f},
        {UITweenMethod::BounceOut, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::UITweener::Shape(c.method, c.steeper, c.factor), c.want, 2e-5f)
            << static_cast<int>(c.method) << " steeper " << c.steeper << " at " << c.factor;
}

class TweenerTest : public GuiTest {
protected:
    // Uses a new object each time, so probes of one test run side by side. Style and duration can
    // follow AddComponent because no step has been taken yet.
    ProbeTween* Probe(UITweenStyle style, float duration = 1) {
        auto* t = Add("t")->AddComponent<ProbeTween>();
        t->style = style;
        t->duration = duration;
        return t;
    }
};

// 36 frames make 1.2 durations: Loop wraps to 0.2, while PingPong turns at 1 and is back at 0.8.
// At 66 frames, or 2.2, it has turned again at 0. Once gets 31 frames, one more than needed, so
// rounding in the summed frame times cannot leave it just short of its end.
TEST_F(TweenerTest, StylesAtTheirTurningPoints) {
    struct Case {
        UITweenStyle style;
        int frames;
        float factor;
        int direction;
        bool enabled;
    };
    // One frame is 1/30 s of a 1 s tween.
    const Case cases[] = {
        {UITweenStyle::Once, 15, 0.5f, 1, true},     {UITweenStyle::Once, 31, 1.0f, 1, false},
        {UITweenStyle::Loop, 36, 0.2f, 1, true},     {UITweenStyle::PingPong, 36, 0.8f, -1, true},
        {UITweenStyle::PingPong, 66, 0.2f, 1, true},
    };
    for (const Case& c : cases) {
        ProbeTween* t = Probe(c.style);
        Frames(c.frames);
        EXPECT_NEAR(t->mFactor, c.factor, 1e-3f) << static_cast<int>(c.style) << " after " << c.frames;
        EXPECT_EQ(t->direction(), c.direction) << static_cast<int>(c.style) << " after " << c.frames;
        EXPECT_EQ(t->enabled(), c.enabled) << static_cast<int>(c.style) << " after " << c.frames;
        t->gameObject()->SetActive(false);
    }
}

TEST_F(TweenerTest, ZeroDurationEndsOnItsFirstStepAndReverseRunsDown) {
    ProbeTween* zero = Probe(UITweenStyle::Once, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(zero->last, 1.0f);
    EXPECT_TRUE(zero->finished);
    EXPECT_FALSE(zero->enabled());

    ProbeTween* t = Probe(UITweenStyle::Once);
    Frames(31);
    ASSERT_FALSE(t->enabled());
    // PlayReverse enables the finished tweener and steps it within the call. That step and the 15
    // frames below make 16 steps of 1/30 down from 1, leaving 14/30.
    t->PlayReverse();
    EXPECT_TRUE(t->enabled());
    Frames(15);
    EXPECT_NEAR(t->mFactor, 0.5f - 1.0f / 30, 1e-3f);  // PlayReverse stepped once at once
    Frames(20);
    EXPECT_FLOAT_EQ(t->mFactor, 0.0f);
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(t->enabled());
    // Toggle from 0 goes forwards; ResetToBeginning samples the start.
    t->Toggle();
    EXPECT_EQ(t->direction(), 1);
    // A factor away from the start shows that the reset goes back before it samples, rather than
    // sampling where it stands.
    t->mFactor = 0.7f;
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(t->last, 0.0f);
    EXPECT_FALSE(t->mStarted);
}

TEST_F(TweenerTest, RealTimeRunsWhilePausedAndGameTimeWaits) {
    ProbeTween* real = Probe(UITweenStyle::Once);
    ProbeTween* game = Probe(UITweenStyle::Once);
    game->ignoreTimeScale = false;
    // At this scale 31 frames add about 0.00001 s of game time, so game hardly moves while real,
    // which ignores the scale by default, runs to its end.
    engine::Time::timeScale(0.00001f);
    Frames(31);
    EXPECT_FALSE(real->enabled());
    EXPECT_LT(game->mFactor, 0.001f);
    EXPECT_TRUE(game->enabled());
    engine::Time::timeScale(1);
}

TEST_F(TweenerTest, DelayWaitsAgainAfterADisableAndInactiveObjectsHold) {
    ProbeTween* t = Probe(UITweenStyle::Loop);
    t->delay = 0.5f;
    Frames(15);
    EXPECT_EQ(t->mFactor, 0.0f);
    Frames(3);
    EXPECT_GT(t->mFactor, 0.0f);
    t->enabled(false);
    EXPECT_FALSE(t->mStarted);
    t->enabled(true);
    // Disabling cleared mStarted but kept the factor, so the delay counts anew: 10 frames are
    // fewer than its 15, and the tween waits where it stood.
    const float at = t->mFactor;
    Frames(10);
    EXPECT_EQ(t->mFactor, at);
    t->gameObject()->SetActive(false);
    Frames(30);
    EXPECT_EQ(t->mFactor, at);
    // Destroyed with its object: nothing more happens and nothing breaks.
    engine::World::Current().Destroy(t->gameObject());
    Frames(2);
}

TEST_F(TweenerTest, FinishedCallbacksOneShotsOrderGuardAndReceiver) {
    ProbeTween* t = Probe(UITweenStyle::Once, 0.1f);
    ProbeTween* other = Probe(UITweenStyle::Once, 0);
    other->enabled(false);
    auto* receiver = Add("receiver")->AddComponent<FinishReceiver>();
    t->eventReceiver = receiver->gameObject();
    t->callWhenFinished = "Done";
    std::string log;
    int owner = 0;
    bool otherHeard = false;
    other->AddOnFinished({&owner, "other", [&] { otherHeard = true; }});
    engine::EventDelegate once(&owner, "once", [&] { log += 'o'; });
    once.oneShot(true);
    t->AddOnFinished(once);
    t->AddOnFinished({&owner, "keep", [&] {
                          log += 'k';
                          EXPECT_EQ(engine::UITweener::current(), t);
                          // Added meanwhile: goes before the kept ones.
                          t->AddOnFinished({&owner, "added", [&] { log += 'a'; }});
                          // Another tweener finishing inside: its callbacks are skipped.
                          other->Play();
                      }});
    Frames(4);
    // The callback added during the round is not called in it and waits for the next finish. The
    // one-shot has left the list, so two remain.
    EXPECT_EQ(log, "ok");
    EXPECT_FALSE(otherHeard);
    EXPECT_EQ(receiver->got, t);
    EXPECT_EQ(engine::UITweener::current(), nullptr);
    ASSERT_EQ(t->onFinished.size(), 2u);
    EXPECT_EQ(t->onFinished.items()[0].method(), "added");
    EXPECT_EQ(t->onFinished.items()[1].method(), "keep");
}

TEST_F(TweenerTest, ACallbackThatThrowsDoesNotLeaveTheGuardSet) {
    ProbeTween* t = Probe(UITweenStyle::Once, 0);
    int owner = 0;
    t->AddOnFinished({&owner, "boom", [] { throw std::runtime_error("boom"); }});
    // With zero duration Play reaches the end inside the call, so the exception comes out here. A
    // current tweener left set would make later finishes skip their callbacks.
    EXPECT_THROW(t->Play(), std::runtime_error);
    EXPECT_EQ(engine::UITweener::current(), nullptr);
}

TEST_F(TweenerTest, BeginPicksGroupZeroAndTheToolkitTweenersApply) {
    auto* o = Add("o");
    auto* grouped = o->AddComponent<engine::TweenScale>();
    grouped->tweenGroup = 1;
    auto* begun = engine::TweenScale::Begin(o, 0.2f, {2, 2, 2});
    // The existing tweener belongs to group 1, so Begin adds another one instead of taking it
    // over.
    EXPECT_NE(begun, grouped);
    EXPECT_EQ(o->GetComponents<engine::TweenScale>().size(), 2u);
    EXPECT_EQ(engine::TweenScale::Begin(o, 0, {3, 3, 3}), begun);  // reused, jumps to the end
    EXPECT_FLOAT_EQ(o->transform()->localScale().x, 3);
    EXPECT_FALSE(begun->enabled());

    auto* w = AddWidget<engine::UIRectangle>("w");
    engine::TweenAlpha::Begin(w->gameObject(), 1, 0);
    engine::TweenPosition::Begin(w->gameObject(), 1, {300, 0, 0});
    Frames(15);
    EXPECT_NEAR(w->alpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(w->transform()->localPosition().x, 150, 0.1f);
}

}  // namespace
}  // namespace gui_test

namespace gui_test {
namespace {

TEST_F(TweenerTest, APlayTweenRunsItsGroupBothWaysAndSignalsTheEndOnce) {
    auto* target = Add("target");
    auto* own = target->AddComponent<ProbeTween>();
    own->tweenGroup = 1;
    own->duration = 0.2f;
    own->enabled(false);
    auto* child = Add("child", target->transform())->AddComponent<ProbeTween>();
    child->tweenGroup = 1;
    child->duration = 0.5f;
    child->enabled(false);
    auto* other = target->AddComponent<ProbeTween>();
    other->tweenGroup = 2;
    other->enabled(false);
    auto* play = Add("button")->AddComponent<engine::UIPlayTween>();
    play->tweenTarget = target;
    play->tweenGroup = 1;
    play->includeChildren = true;
    int ends = 0;
    play->onFinished.Add({&ends, "end", [&] { ++ends; }});
    EXPECT_EQ(play->Tweeners().size(), 2u);
    play->Play(true);
    // own needs 6 frames and child 15, so after 10 one has ended and the other has not; the end is
    // signalled once the slower one is done.
    Frames(10);
    EXPECT_FALSE(own->enabled());
    EXPECT_EQ(ends, 0);  // the child still runs
    Frames(10);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(child->mFactor, 1);
    EXPECT_FALSE(other->enabled());  // another group is left alone
    play->Play(false);
    Frames(20);
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(child->mFactor, 0);
    EXPECT_FLOAT_EQ(own->mFactor, 0);
}

}  // namespace
}  // namespace gui_test
