/*
 * Tests the small animation helpers: playing an animator clip as a task, scaling and colouring by
 * tween, and emptying a tweener's list of finish handlers. Frames advance real time at 30 a second
 * and the time scale sets how much game time goes with it, which is what separates the playback
 * cases. Callbacks count into locals, which are read just before an animation is due to end and
 * again after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/gui/UISprite.h"
#include "engine/gui/UITweener.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/Errors.h"
#include "game/ui/motion/TweenHelpers.h"
#include "tests/game/ui/motion/MotionFixture.h"

namespace motion_test {
namespace {

using engine::Vector3;

class TweenHelpers : public Motion {
protected:
    // Four frames at 10 a second: 0.4 s.
    engine::Animator* Animated(bool loop) {
        engine::SceneObject* o = Add("animated");
        o->AddComponent<engine::SpriteRenderer>();
        auto* a = o->AddComponent<engine::Animator>();
        engine::AnimationState idle;
        idle.name = "Idle";
        idle.atlas = "Atlas/Strip";
        idle.frames = {"f0"};
        engine::AnimationState star = idle;
        star.name = "Star";
        star.frames = {"f0", "f1", "f2", "f3"};
        star.frameRate = 10;
        star.loop = loop;
        a->states({idle, star});
        return a;
    }
};

TEST_F(TweenHelpers, PlayingAClipOnRealOrGameTime) {
    struct Case {
        const char* what;
        bool useTimeScale;
        float timeScale;
        bool loop;
        std::optional<double> doneBy;  // seconds; none: still playing after 2 s
    };
    const Case cases[] = {
        {"game time", true, 1, false, 0.6},
        {"real time", false, 1, false, 0.6},
        {"real time, paused", false, 0, false, 0.6},
        {"game time, paused", true, 0, false, std::nullopt},
        {"real time, looping", false, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        engine::Animator* a = Animated(c.loop);
        Frames(1);
        engine::Time::timeScale(c.timeScale);
        int done = 0;
        a->gameObject()->AddComponent<TaskHost>()->StartTask(
            AnimationExtensions::Play(a, "Star", c.useTimeScale, [&] { ++done; }));
        // The task runs up to its first wait inside StartTask, so the clip is current before
        // another frame passes.
        EXPECT_EQ(a->currentState(), "Star") << c.what;
        Run(0.3);
        EXPECT_EQ(done, 0) << c.what;  // the clip lasts 0.4 s
        if (!c.useTimeScale) {
            // 0.3 s of a 0.4 s clip is 0.75, and one frame is worth about 0.08.
            EXPECT_NEAR(a->normalizedTime(), 0.75f, 0.1f) << c.what;
        }
        if (c.doneBy) {
            Run(*c.doneBy - 0.3);
            EXPECT_EQ(done, 1) << c.what;
        } else {
            // From 0.3 s to 2.0 s the loop passes its end near 0.4, 0.8, 1.2 and 1.6 s. The end at
            // 2.0 s lies on the last frame and is not counted. A paused clip never falls back, so
            // it counts none.
            int wraps = 0;
            for (int f = 0; f < 51; ++f) {
                const float before = a->normalizedTime();
                Frames(1);
                EXPECT_LE(a->normalizedTime(), 1.0f + 1e-5f) << c.what;
                if (a->normalizedTime() < before) ++wraps;
            }
            EXPECT_EQ(done, 0) << c.what;
            EXPECT_EQ(wraps, c.loop ? 4 : 0) << c.what;  // 1.7 s of a 0.4 s loop
        }
        engine::Time::timeScale(1);
        // An unfinished task holds a reference to `done`, so the object goes, and a frame passes,
        // before the round ends.
        world->Destroy(a->gameObject());
        Frames(1);
    }
}

TEST_F(TweenHelpers, ScaleAnimationRunsItsActionAtTheEnd) {
    engine::SceneObject* o = Add("badge");
    int actions = 0;
    MyTween::Scale2DAnimation(o, 0.5f, 2, 0.2f, 0.3f, [&] { ++actions; });
    EXPECT_EQ(o->transform()->localScale(), Vector3(0.5f, 0.5f, 1));
    // The two times add up to 0.5 s, so 0.4 s is still short of the end and 0.6 s is past it.
    Run(0.4);
    EXPECT_EQ(actions, 0);
    Run(0.2);
    EXPECT_EQ(o->transform()->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(actions, 1);
    // No action: nothing to run.
    MyTween::Scale2DAnimation(o, 1, 1.5f, 0, 0.1f, nullptr);
    Run(0.2);
    EXPECT_EQ(o->transform()->localScale(), Vector3(1.5f, 1.5f, 1));
}

TEST_F(TweenHelpers, ColorToNeedsASpriteAndLeavesItsColour) {
    // Both an object without a sprite and no object at all are refused as bad arguments.
    engine::SceneObject* bare = Add("bare");
    EXPECT_THROW(MyTween::ColorTo(bare, 1, engine::Color::Red(), 0), KV::ArgumentError);
    EXPECT_THROW(MyTween::ColorTo(nullptr, 1, engine::Color::Red(), 0), KV::ArgumentError);
    auto* sprite = AddWidget<engine::UISprite>("sprite");
    sprite->color({0, 0, 1, 1});
    MyTween::ColorTo(sprite->gameObject(), 5, engine::Color::Red(), 0.1f);
    EXPECT_TRUE(engine::Tweens::IsTweening(sprite->gameObject()));
    Run(1.2);  // the default length, whatever the time asked
    EXPECT_FALSE(engine::Tweens::IsTweening(sprite->gameObject()));
    EXPECT_EQ(sprite->color(), engine::Color(0, 0, 1, 1));
}

TEST_F(TweenHelpers, ClearingFinishedHandlers) {
    auto* w = AddWidget<engine::UIRectangle>("w");
    auto* tween = w->gameObject()->AddComponent<engine::TweenAlpha>();
    tween->duration = 0.2f;
    int runs = 0;
    for (int i = 0; i < 3; ++i) tween->AddOnFinished({nullptr, "count", [&] { ++runs; }});
    MyExtensions::ClearOnFinisheds(tween);
    // Null is accepted and does nothing.
    MyExtensions::ClearOnFinisheds(nullptr);
    EXPECT_TRUE(tween->onFinished.empty());
    // Runs well past the 0.2 s length, so a handler left in the list would have been called.
    Run(0.5);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace motion_test
