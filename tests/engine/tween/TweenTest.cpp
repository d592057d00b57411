/*
 * Runs tweens frame by frame at 1/30 s and checks where their targets stand, when callbacks fire
 * and when handles go dead. The tests set up objects, start tweens, step a counted number of
 * frames and compare the result with a value worked out by hand. Tweens started in one part of a
 * test go on running in the next, so they count for IsTweening and ActiveCount until they end or
 * are killed.
 */
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenPath.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace tween_test {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

TEST_F(TweenTest, MoveEndsExactlyOnTheFrameItsDurationIsReached) {
    auto* t = Node();
    int completes = 0, starts = 0;
    Tween tw = Tweens::Move(t, {300, 0, 0}, 1, false)
                   .SetEase(Ease::Linear)
                   .OnStart([&] { ++starts; })
                   .OnComplete([&] { ++completes; });
    EXPECT_TRUE(tw.IsActive());
    // Linear over 300 units in 30 frames: 15 frames give 150.
    Frames(15);
    EXPECT_NEAR(t->position().x, 150, 1e-3f);
    Frames(14);
    EXPECT_EQ(completes, 0);
    Frames(1);  // frame 30: one second
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(t->position(), Vector3(300, 0, 0));
    EXPECT_FALSE(tw.IsActive());
    tw.SetEase(Ease::InQuad).Kill();  // a finished tween's handle does nothing
    Frames(5);
    EXPECT_EQ(completes, 1);

    // A float duration means its decimal: 0.1 s is three frames.
    bool done = false;
    // As a double, 0.1f is a little over 0.1, so using it unrounded could cost a fourth frame.
    Tweens::Value(0, 1, 0.1f, [](float) {}).OnComplete([&] { done = true; });
    Frames(2);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DelayedAndRelativeTweensTakeTheirStartWhenTheyStart) {
    auto* t = Node();
    // The target is read as start plus (0, 100, 0), and the start is taken after the 15-frame
    // delay: the (50, 0, 0) set at frame 10 gives an end of (50, 100, 0).
    Tweens::LocalMove(t, {0, 100, 0}, 0.5f).SetDelay(0.5f).SetRelative().SetEase(Ease::Linear);
    Frames(10);
    t->localPosition({50, 0, 0});  // moved before the delay is over
    Frames(5);
    EXPECT_EQ(t->localPosition(), Vector3(50, 0, 0));
    Frames(15);
    EXPECT_EQ(t->localPosition(), Vector3(50, 100, 0));

    // One axis only: the other axes keep what others do to them.
    auto* u = Node("U");
    Tweens::LocalMoveY(u, 4, 0.4f).SetEase(Ease::Linear);
    Frames(6);
    // Halfway through, x is changed from outside while y keeps the tween's value; a tween writing
    // whole positions would put x back to 0.
    u->localPosition({7, u->localPosition().y, 0});
    Frames(6);
    EXPECT_EQ(u->localPosition(), Vector3(7, 4, 0));
}

TEST_F(TweenTest, YoyoGoesBackAndForthAndEndlessLoopsNeverComplete) {
    auto* t = Node();
    bool completed = false;
    Tween wave =
        Tweens::LocalMoveY(t, 4, 0.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            completed = true;
        });
    // One loop lasts 0.4 s, so each pair of samples is one leg: up to 4, then back to 0.
    const float expected[] = {2, 4, 2, 0, 2, 4, 2, 0};  // every 0.2 s
    for (float y : expected) {
        Frames(6);
        EXPECT_NEAR(t->localPosition().y, y, 1e-4f);
    }
    EXPECT_TRUE(wave.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(std::isinf(wave.Duration()));

    // Three yoyo loops end at the far end; two come back to the start. Restart jumps back.
    struct Case {
        int loops;
        LoopType type;
        float end;
    };
    // Three yoyo legs run 0 to 10, 10 to 0, 0 to 10; Restart ends each leg at 10.
    const Case cases[] = {{3, LoopType::Yoyo, 10}, {2, LoopType::Yoyo, 0}, {2, LoopType::Restart, 10}};
    for (const Case& c : cases) {
        auto* n = Node("N");
        int done = 0;
        Tweens::LocalMoveX(n, 10, 0.2f).SetEase(Ease::OutCubic).SetLoops(c.loops, c.type).OnComplete([&] {
            ++done;
        });
        // A 0.2 s loop is 6 frames, so this stops one frame short of the end, at 17 of 18 for
        // three loops.
        Frames(6 * c.loops - 1);
        EXPECT_EQ(done, 0);
        Frames(1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(n->localPosition().x, c.end) << c.loops;
    }
}

TEST_F(TweenTest, RotationTakesTheShortestWayRound) {
    struct Case {
        float from, to, halfway;
    };
    // 350 to 10 goes forward 20 degrees through 0, and 270 to 91 goes back 179, so halfway is
    // 180.5.
    const Case cases[] = {
        {350, 10, 0}, {10, 350, 0}, {30, -30, 0}, {0, 90, 45}, {270, 91, 180.5f}, {200, 170, 185},
    };
    for (const Case& c : cases) {
        auto* t = Node();
        t->eulerAngles({0, 0, c.from});
        Tweens::Rotate(t, {0, 0, c.to}, 1).SetEase(Ease::Linear);
        Frames(15);
        // Compared as an angle difference, since 359.99 and 0 are almost the same direction but
        // far apart as numbers.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(t->eulerAngles().z, c.halfway), 0, 1e-2f)
            << c.from << " to " << c.to;
        Frames(15);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(t->eulerAngles().z, c.to), 0, 1e-3f)
            << c.from << " to " << c.to;
    }
}

TEST_F(TweenTest, WorldAngleUnderAMirroredParentEndsAtThatWorldAngle) {
    struct Case {
        float parentZ, target;
    };
    const Case cases[] = {{0, 300}, {0, 30}, {20, 330}, {180, 45}};
    for (const Case& c : cases) {
        auto* unit = Node("Unit");
        // A scale of -1 in x reverses the sense of a child's turn, so target minus parent angle
        // isn't the local angle to aim for.
        unit->localScale({-1, 1, 1});
        unit->eulerAngles({0, 0, c.parentZ});
        auto* gun = Node("gun", unit);
        gun->localPosition({20, 10, 0});
        Tweens::Rotate(gun, {0, 0, c.target}, 0.5f).SetEase(Ease::Linear);
        Frames(15);
        const float z = gun->eulerAngles().z;
        EXPECT_GE(z, 0.0f);
        EXPECT_LT(z, 360.0f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(z, c.target), 0, 1e-3f) << c.parentZ << " " << c.target;
        // And a local tween under it ends at the local angle.
        Tweens::LocalRotate(gun, {0, 0, 0}, 0.2f);
        Frames(6);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(gun->localEulerAngles().z, 0), 0, 1e-3f);
    }
}

TEST_F(TweenTest, PathRunsAtConstantSpeedThroughItsPoints) {
    auto* t = Node();
    t->position({0, 0, 5});
    // The first point is where it starts (adds nothing); the second leg is three times the first.
    const std::vector<Vector3> points = {{0, 0, 5}, {100, 0, 5}, {400, 0, 5}};
    bool done = false;
    Tweens::Path(t, points, 2).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // seen[i] is the position after i frames, with the start at 0; seen[15] is then a quarter of
    // the 60 frames.
    std::vector<Vector3> seen = {t->position()};
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        seen.push_back(t->position());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(seen.back(), Vector3(400, 0, 5));
    // Equal steps of time, equal steps of way: 400 units in 60 frames.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_NEAR(Vector3::Distance(seen[i], seen[i - 1]), 400.0f / 60, 0.15f) << i;
    // A quarter of the time is a quarter of the way: at the second point.
    EXPECT_NEAR(seen[15].x, 100, 1.0f);

    // A bent path goes through its points with the rotation left alone.
    auto* c = Node("Carrier");
    c->eulerAngles({0, 0, 15});
    const std::vector<Vector3> bent = {{-700, 60, 0}, {0, 300, 0}};
    Tweens::Path(c, bent, 2.5f).SetEase(Ease::Linear);
    // The two legs measure at least 1442 units over 75 frames, about 19 a frame, so the nearest
    // frame can be some 10 units off the bend; hence the limit of 15.
    bool nearMiddle = false;
    for (int i = 0; i < 75; ++i) {
        Frames(1);
        nearMiddle = nearMiddle || Vector3::Distance(c->position(), bent[0]) < 15;
        EXPECT_NEAR(c->eulerAngles().z, 15, 1e-3f);
    }
    EXPECT_TRUE(nearMiddle);
    EXPECT_EQ(c->position(), bent[1]);
}

TEST_F(TweenTest, ShakeFadesOutAndEndsWhereItStarted) {
    auto* t = Node();
    t->localPosition({10, 20, 0});
    const Vector3 strength(8, 4, 0);
    Tweens::ShakePosition(t, 1, strength, 10, 90, false, true);
    // early is the largest offset of frames 1 to 10 and late that of frames 21 to 30. The
    // condition multiplied into Magnitude turns the offsets between them into 0, so they don't
    // count.
    float early = 0, late = 0;
    for (int f = 1; f <= 30; ++f) {
        Frames(1);
        const Vector3 d = t->localPosition() - Vector3(10, 20, 0);
        EXPECT_LE(std::fabs(d.x), strength.x + 1e-4f);
        EXPECT_LE(std::fabs(d.y), strength.y + 1e-4f);
        EXPECT_EQ(d.z, 0);
        (f <= 10 ? early : late) = std::max(f <= 10 ? early : late, d.Magnitude() * (f > 20 || f <= 10));
    }
    EXPECT_GT(early, 2 * late);
    EXPECT_EQ(t->localPosition(), Vector3(10, 20, 0));

    // Snapping keeps whole units; a punch swings round the start and comes back to it.
    auto* s = Node("S");
    Tweens::ShakePosition(s, 0.5f, {5, 5, 0}, 10, 90, true);
    Frames(7);
    EXPECT_EQ(s->localPosition().x, std::round(s->localPosition().x));
    auto* p = Node("P");
    Tweens::PunchPosition(p, {0, 10, 0}, 0.5f);
    float highest = 0, lowest = 0;
    for (int f = 0; f < 15; ++f) {
        Frames(1);
        highest = std::max(highest, p->localPosition().y);
        lowest = std::min(lowest, p->localPosition().y);
    }
    // The peak must pass half the punch of 10 and the backswing go below the start, before the
    // last frame lands on it exactly.
    EXPECT_GT(highest, 5);
    EXPECT_LT(lowest, -2);
    EXPECT_EQ(p->localPosition(), Vector3());
}

TEST_F(TweenTest, PunchScaleSwingsRoundTheStartScaleAndEndsOnIt) {
    // Elasticity sets how far the backswings go below the start; the position is left alone.
    struct Case {
        float elasticity;
        float lowestBelow;  // at least this far below the start (0: never below)
    };
    // Elasticity 1 must bring y below 0.8; with 0 it may not go under 0.9 beyond rounding.
    const Case cases[] = {{1, 0.1f}, {0, 0}};
    for (const Case& c : cases) {
        auto* t = Node();
        t->localPosition({5, 6, 0});
        t->localScale({1, 0.9f, 1});
        int completes = 0;
        Tweens::PunchScale(t, {0, 0.4f, 0}, 0.5f, 6, c.elasticity).OnComplete([&] { ++completes; });
        float highest = 0.9f, lowest = 0.9f;
        for (int f = 0; f < 15; ++f) {
            Frames(1);
            highest = std::max(highest, t->localScale().y);
            lowest = std::min(lowest, t->localScale().y);
            EXPECT_EQ(t->localScale().x, 1);
        }
        EXPECT_GT(highest, 1.1f) << c.elasticity;
        if (c.lowestBelow > 0)
            EXPECT_LT(lowest, 0.9f - c.lowestBelow) << c.elasticity;
        else
            EXPECT_GE(lowest, 0.9f - 1e-6f) << c.elasticity;
        EXPECT_EQ(t->localScale(), Vector3(1, 0.9f, 1));
        EXPECT_EQ(t->localPosition(), Vector3(5, 6, 0));
        EXPECT_EQ(completes, 1);
    }
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    struct Case {
        bool complete;
        float x;
        int completes;
    };
    // After 15 of 30 frames x is 50: a plain kill leaves it there without a callback, while
    // completing jumps to 100 and calls back once.
    const Case cases[] = {{false, 50, 0}, {true, 100, 1}};
    for (const Case& c : cases) {
        auto* t = Node();
        int completes = 0;
        Tweens::MoveX(t, 100, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
        Tweens::Scale(t, {2, 2, 2}, 1).SetEase(Ease::Linear);
        Frames(15);
        EXPECT_TRUE(Tweens::IsTweening(t));
        EXPECT_EQ(Tweens::Kill(t, c.complete), 2);
        EXPECT_FALSE(Tweens::IsTweening(t));
        EXPECT_NEAR(t->position().x, c.x, 1e-3f);
        // The time the tweens had left and more, to show that nothing goes on moving or completes
        // later.
        Frames(30);
        EXPECT_NEAR(t->position().x, c.x, 1e-3f);
        EXPECT_EQ(completes, c.completes);
    }
    // By id, and only the tweens of the target asked for.
    auto* a = Node("A");
    auto* b = Node("B");
    Tweens::MoveX(a, 1, 1).SetId("wave");
    Tweens::MoveX(b, 1, 1).SetId("wave");
    Tweens::MoveY(b, 1, 1);
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_TRUE(Tweens::IsTweening(b));
    // a's tween with this id is already gone, so just b's MoveX ends; MoveY has no id and remains.
    EXPECT_EQ(Tweens::Kill("wave"), 1);
    EXPECT_TRUE(Tweens::IsTweening(b));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutCallingBack) {
    auto* t = Node();
    int updates = 0, completes = 0;
    Tween tw = Tweens::MoveX(t, 100, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Frames(10);
    EXPECT_EQ(updates, 10);
    engine::World::Destroy(t->gameObject());
    EXPECT_FALSE(tw.IsActive());
    Frames(30);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(completes, 0);

    // A component target: a value tween that would write into it.
    auto* holder = world->CreateObject("Holder");
    auto* comp = holder->AddComponent<engine::Behaviour>();
    int writes = 0;
    // A value tween has only its callback to go by; SetTarget ties it to comp, so it stops after 3
    // writes when the object goes.
    Tweens::Value(0, 1, 1, [&](float) { ++writes; }).SetTarget(comp);
    Frames(3);
    engine::World::DestroyImmediate(holder);
    Frames(3);
    EXPECT_EQ(writes, 3);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnAndOtherTweens) {
    auto* t = Node();
    Tween other = Tweens::MoveY(t, 50, 1);
    // Declared first because the callback kills the tween through this handle, which is filled
    // before a frame runs.
    Tween self;
    int updates = 0;
    self = Tweens::MoveX(t, 50, 1).OnUpdate([&] {
        // Frame 3 ends a tween started before this one, and this one itself, in the middle of the
        // update; later, started after both, must survive that.
        if (++updates == 3) {
            other.Kill();
            self.Kill();
        }
    });
    Tween later = Tweens::Scale(t, {3, 3, 3}, 1);
    Frames(10);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(later.IsActive());

    // Completing itself from its own update, and killing a target's tweens from a completion.
    int completes = 0;
    Tween c;
    // Frame 1 completes c from its own update. Its callback then completes the tweens on t, which
    // brings later to scale 3 but must not complete c a second time.
    c = Tweens::MoveX(t, 10, 1).OnUpdate([&] { c.Complete(); }).OnComplete([&] {
        ++completes;
        Tweens::Kill(t, true);
    });
    Frames(2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->position().x, 10);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    auto* t = Node();
    Tweens::MoveX(t, 30, 1).SetEase(Ease::Linear);
    Tweens::MoveY(t, 30, 1).SetEase(Ease::Linear).SetRealTime();
    // At this scale 0.5 s of real time moves x by 0.00015, while y, on real time, covers half its
    // 30 units.
    engine::Time::timeScale(0.00001f);
    Frames(15);
    EXPECT_NEAR(t->position().x, 0, 1e-2f);
    EXPECT_NEAR(t->position().y, 15, 1e-3f);
    engine::Time::timeScale(1);
}

TEST_F(TweenTest, SequencesPlaceTweensAndCallbacksOnOneTimeLine) {
    auto* t = Node();
    std::vector<std::string> log;
    auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };
    engine::Sequence s = Tweens::NewSequence();
    // Both moves fill 0 to 0.5 s, the pause runs to 1 s, where its callback fires, and the way
    // back ends at 1.5 s. InsertCallback takes a time on the whole line, so quarter is logged
    // second though added last, and lengthens nothing.
    s.AppendCallback(note("begin"))
        .Append(Tweens::MoveX(t, 100, 0.5f).SetEase(Ease::Linear).OnComplete(note("x done")))
        .Join(Tweens::MoveY(t, 50, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback(note("after pause"))
        .Append(Tweens::MoveX(t, 0, 0.5f).SetEase(Ease::Linear))  // starts from where the first left it
        .InsertCallback(0.25f, note("quarter"));
    s.OnComplete(note("sequence done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Frames(15);
    EXPECT_EQ(t->position(), Vector3(100, 50, 0));
    Frames(15);
    EXPECT_EQ(t->position(), Vector3(100, 50, 0));
    // Eight frames into the way back at 200 units a second: 100 - 53.3 = 46.7.
    Frames(8);
    EXPECT_NEAR(t->position().x, 100 - 200.0f * 8 / 30, 1e-3f);
    Frames(7);
    EXPECT_EQ(t->position(), Vector3(0, 50, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "quarter", "x done", "after pause", "sequence done"}));
    EXPECT_FALSE(s.IsActive());

    // A member is the sequence's: killing it alone does nothing, killing the sequence ends both.
    auto* u = Node("U");
    Tween member = Tweens::MoveX(u, 100, 1).SetEase(Ease::Linear);
    engine::Sequence s2 = Tweens::NewSequence();
    // Kill(u) further down passes the transform, yet it reaches this sequence, whose target is the
    // game object.
    s2.Append(member).SetTarget(u->gameObject());
    Frames(3);
    member.Kill();
    Frames(3);
    EXPECT_NEAR(u->position().x, 20, 1e-3f);
    EXPECT_TRUE(Tweens::IsTweening(u));
    Tweens::Kill(u);
    EXPECT_FALSE(member.IsActive());
    Frames(3);
    EXPECT_NEAR(u->position().x, 20, 1e-3f);
}

TEST_F(TweenTest, SequenceLoopsReplayTheirMembersFromTheStart) {
    auto* t = Node();
    int marks = 0;
    engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::LocalMoveX(t, 10, 0.2f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++marks; })
        .Append(Tweens::LocalMoveX(t, 0, 0.2f).SetEase(Ease::Linear));
    s.SetLoops(3);
    Frames(3);
    EXPECT_NEAR(t->localPosition().x, 5, 1e-3f);
    // Frame 15 is the third frame of loop 2, on the way up from 0 again; a loop is 12 frames, so
    // all three end on frame 36.
    Frames(12);  // 0.5 s: into the second loop
    EXPECT_NEAR(t->localPosition().x, 5, 1e-3f);
    Frames(21);
    EXPECT_EQ(marks, 3);
    EXPECT_EQ(t->localPosition().x, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, HandlesOfAnEndedWorldReadEmpty) {
    Tween old = Tweens::MoveX(Node(), 10, 1);
    EXPECT_TRUE(old.IsActive());
    // The old world is destroyed before the new one is built; assigning make_unique directly would
    // have both alive for a moment.
    world.reset();
    world = std::make_unique<engine::World>();
    Tween fresh = Tweens::MoveX(Node(), 10, 1);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST_F(TweenTest, TintAndFadeChangeTheSpriteColour) {
    auto* r = world->CreateObject("S")->AddComponent<engine::SpriteRenderer>();
    r->color(engine::Color(1, 0, 0, 0.2f));
    Tweens::Fade(r, 1, 1).SetEase(Ease::Linear);
    Frames(15);
    // Halfway from 0.2 to 1 is 0.6; fading touches alpha alone.
    EXPECT_NEAR(r->color().a, 0.6f, 1e-4f);
    EXPECT_EQ(r->color().r, 1);
    Frames(15);
    Tweens::Tint(r, engine::Color(0, 0, 1, 1), 0.5f).SetEase(Ease::Linear);
    Frames(15);
    EXPECT_EQ(r->color(), engine::Color(0, 0, 1, 1));
    EXPECT_FALSE(Tweens::IsTweening(r));
}

TEST_F(TweenTest, TweenPathComponentFliesItsObjectWhileEnabled) {
    // Created inactive so that points and duration are in place before SetActive(true) starts the
    // flight.
    auto* o = world->CreateObject("Missile", nullptr, false);
    o->transform()->position({-100, 0, 0});
    auto* p = o->AddComponent<engine::TweenPath>();
    p->points({{0, 50, 0}, {100, 0, 0}});
    p->duration(1);
    o->SetActive(true);
    Frames(30);
    EXPECT_EQ(o->transform()->position(), Vector3(100, 0, 0));
    EXPECT_FALSE(Tweens::IsTweening(o));
    o->SetActive(false);
    // Put back so that enabling again starts a second flight over the same way, cut off after 10
    // of its 30 frames.
    o->transform()->position({-100, 0, 0});
    o->SetActive(true);
    Frames(10);
    o->SetActive(false);  // stops with its object
    EXPECT_FALSE(Tweens::IsTweening(o));
}

}  // namespace
}  // namespace tween_test
