/*
 * Checks the controller that pans the battle camera and picks units by touch. Drags go straight to
 * the gesture hub and move the root of a three-node rig at once; frames then do the rest, coasting
 * inside the limits or pulling back from outside them. The limits come from the teams' positions
 * and are worked out again when a message asks for it. Later tests cover the background that
 * follows the root and the selection of units of one class.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/gui/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "game/battle/field/scene/BattlefieldBGMgr.h"
#include "game/battle/hud/camera/TouchScript.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/ui/widgets/GestureEventHub.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

using Controller = Hud::TouchScript;

namespace {

// A battle between TeamA at 500 and TeamB at 3000 seen by a 1280 × 720 view on a 1280 × 720
// screen (one world unit a pixel): the field runs 400..3100, the root 1040..2460.
class BattleCamera : public teams_test::TeamsFixture {
protected:
    // The field reaches 100 past each team, and the view's half width of 640 is taken off: 500 -
    // 100 + 640 = 1040 and 3000 + 100 - 640 = 2460.
    static constexpr float kLeft = 1040, kRight = 2460;

    void SetUp() override {
        TeamsFixture::SetUp();
        // One layer with speed 0.5 and a width of 1000 keeps the texture offsets easy to work out.
        // BattleScene "1" below selects this template by name.
        WriteFile("Prefab/BattlefieldBG/BG_1",
                  R"({"name": "BG_1", "components": [{"type": "BattlefieldBGMgr", "backgrounds": [)"
                  R"({"bgObj": {"ref": "L"}, "relativeSpeed": 0.5, "realSizeInWorld": [1000, 300]}]}],)"
                  R"( "children": [{"name": "L", "components": [{"type": "SpriteRenderer"}]}]})");
        LocalUserProfile::inst()->BattleScene = "1";
    }
    // Screen size and pause state are global, so they are put back here or they would carry over
    // into the next test.
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        if (TimeEx::IsPaused()) TimeEx::ResumeTime();
        TeamsFixture::TearDown();
    }

    // The battle and its camera, after the camera's first frame.
    Controller* Start(GameMode mode = GameMode::Normal) {
        // The teams must stand before the controller's first frame, which takes the limits from
        // them. The camera is made at 960, not at a limit, so its jump to 1040 can be seen.
        StartBattle(mode);
        engine::SceneObject* cam = world_->CreateObject("Main Camera");
        cam->tag("MainCamera");
        cam->transform()->position({960, 240, -10});
        cam->AddComponent<engine::Camera>()->orthographicSize(360);
        camera = cam->AddComponent<Controller>();
        Frames(1);
        return camera;
    }

    float X() const { return camera->camRoot->position().x; }
    // Moves the root and the controller's record of it together, so that both agree on where the
    // next drag or frame starts.
    void PutAt(float x) {
        camera->camRoot->position({x, 240, -10});
        camera->cameraOriginal = camera->camRoot->position();
    }
    static void Drag(engine::GesturePhase phase, float dx, engine::Vector2 start = {640, 500}) {
        engine::DragGesture g;
        g.phase = phase;
        g.startPosition = start;
        g.position = start;
        // The vertical 7 is there to show that it is ignored.
        g.deltaMove = {dx, 7};
        GestureEventHub::OnDragEvt().Invoke(&g);
    }
    // A drag that starts, moves by each step and is let go of.
    static void DragBy(std::initializer_list<float> steps, bool release = true) {
        // The 12 of the starting phase does not pan: a drag by -10 from 2000 ends at 2010.
        Drag(engine::GesturePhase::Started, 12);
        for (float d : steps) Drag(engine::GesturePhase::Updated, d);
        if (release) Drag(engine::GesturePhase::Ended, 0);
    }

    Controller* camera = nullptr;
};

TEST_F(BattleCamera, BuildsItsRigAndStartsAtThePlayersEndOfTheField) {
    EXPECT_EQ(Controller::MainCameraViewWidth(), 1920) << "no controller";
    Controller* cam = Start();
    engine::Transform* self = cam->transform();
    // Panning moves the outer root and shaking the node between, while the camera stays at zero
    // inside them, so the two movements do not overwrite each other.
    ASSERT_TRUE(self->parent());
    EXPECT_EQ(self->parent()->gameObject()->name(), "ShakeTrans");
    EXPECT_EQ(self->parent(), cam->ShakeTrans());
    EXPECT_EQ(cam->ShakeTrans()->parent(), cam->camRoot.get());
    EXPECT_EQ(cam->camRoot->gameObject()->name(), "CamRoot");
    EXPECT_EQ(self->localPosition(), (engine::Vector3{0, 0, 0}));
    EXPECT_TRUE(cam->IsStarted());

    // The orthographic size is half the height: 2 x 360 x 1280 / 720 = 1280.
    EXPECT_FLOAT_EQ(Controller::MainCameraViewWidth(), 1280);
    EXPECT_FLOAT_EQ(cam->CameraViewWorldWidth(), 1280);
    EXPECT_FLOAT_EQ(cam->TotalViewWorldWidth(), 2700);
    EXPECT_FLOAT_EQ(cam->CameraMoveLimitLeft().x, kLeft);
    EXPECT_FLOAT_EQ(cam->CameraMoveLimitRight().x, kRight);
    EXPECT_FLOAT_EQ(cam->CameraMoveLimitLeft().y, 240);
    EXPECT_FLOAT_EQ(X(), kLeft);
    EXPECT_FLOAT_EQ(self->position().y, 240);
    EXPECT_FLOAT_EQ(Controller::RelativePositionProgress(), 0);
    EXPECT_FLOAT_EQ(cam->CaclPosOffsetProgress(400), 0);
    EXPECT_FLOAT_EQ(cam->CaclPosOffsetProgress(3100), 1);
    // This progress runs over the whole field, (1750 - 400) / 2700 = 0.5, while
    // RelativePositionProgress runs between the two camera limits.
    EXPECT_FLOAT_EQ(cam->CaclPosOffsetProgress(1750), 0.5f);

    // The battle reaches the shake node through its port.
    BattlefieldScreen::Install();
    EXPECT_EQ(::TouchScript::ShakeTrans(), cam->ShakeTrans());
    engine::World::Destroy(cam);
    Frames(1);
    EXPECT_EQ(::TouchScript::ShakeTrans(), nullptr);
    EXPECT_EQ(Controller::MainCameraViewWidth(), 1920);
}

TEST_F(BattleCamera, ANewControllerIsZeroWideUntilItsFirstFrame) {
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // newer controller becomes the instance at once, but the older one goes in the following
    // frame.
    const engine::Ref<Controller> first = Start();
    engine::SceneObject* other = world_->CreateObject("Other Camera");
    other->AddComponent<engine::Camera>();
    auto* second = other->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), second);
    EXPECT_EQ(Controller::MainCameraViewWidth(), 0);
    Frames(1);
    EXPECT_FALSE(first) << "the older controller is destroyed";
    EXPECT_FLOAT_EQ(Controller::MainCameraViewWidth(), 1280);
}

// x − d is compared with the limits in world units without converting d; past a limit the drag
// is halved, and has no effect once x − d/2 is more than 100 beyond it.
TEST_F(BattleCamera, DragsFollowTheFingerAndResistPastTheLimits) {
    struct Case {
        const char* what;
        float x, d, ratio, expected;
    };
    // Two checks are made. From 2540 with d = -40, x - d = 2580 is past 2460, so the drag is
    // halved; x - d/2 = 2560 is exactly 100 beyond and still allowed. From 2550 it would be 2570,
    // so nothing moves. On the way back from 2490 with d = 40, x - d = 2450 is inside and the full
    // drag counts. With a ratio of 2, the halved 20 pixels move 40 units.
    const Case cases[] = {
        {"inside, a drag to the right moves the camera left", 2000, 100, 1, 1900},
        {"inside, to the left", 2000, -100, 1, 2100},
        {"two world units a pixel", 2000, 100, 2, 1800},
        {"at the right limit: half speed", kRight, -40, 1, kRight + 20},
        {"x - d/2 exactly 100 beyond: still half speed", kRight + 80, -40, 1, kRight + 100},
        {"x - d/2 more than 100 beyond: no effect", kRight + 90, -40, 1, kRight + 90},
        {"half speed counts pixels, moves world units", kRight, -40, 2, kRight + 40},
        {"back towards the field while x - d is still beyond: half speed", kRight + 90, 40, 1, kRight + 70},
        {"back to inside the limit: full speed", kRight + 30, 40, 1, kRight - 10},
        {"at the left limit: half speed", kLeft, 40, 1, kLeft - 20},
        {"x - d/2 exactly 100 short: still half speed", kLeft - 90, 20, 1, kLeft - 100},
        {"x - d/2 more than 100 short: no effect", kLeft - 95, 20, 1, kLeft - 95},
    };
    Start();
    for (const Case& c : cases) {
        PutAt(c.x);
        camera->screen2WorldRatio_X = c.ratio;
        // No frame runs and the drag is not released, so neither the pull back nor coasting can
        // blur the result.
        DragBy({c.d}, false);
        EXPECT_NEAR(X(), c.expected, 1e-3f) << c.what;
        EXPECT_EQ(camera->smoothDragDelta, (engine::Vector3{c.d, 0, 0})) << c.what << ": y ignored";
        Drag(engine::GesturePhase::Ended, 0);
        camera->smoothDragDelta = {};
    }
}

TEST_F(BattleCamera, ADragStartingBelowTheHudLineOrWhileBlockedDoesNotPan) {
    Start();
    // The line is in screen pixels and belongs to the blocked side only below it: a start at 159
    // is refused, one at 160 pans.
    Controller::limitDragLineY = [] { return 160.0f; };
    struct Case {
        const char* what;
        std::function<void()> set, reset;
        engine::Vector2 start;
    };
    const Case cases[] = {
        {"below the item bar's top edge", [] {}, [] {}, {640, 159}},
        {"blocked", [this] { camera->BlockTouch(true); }, [this] { camera->BlockTouch(false); }, {640, 500}},
        {"paused", [] { TimeEx::PauseTime(); }, [] { TimeEx::ResumeTime(); }, {640, 500}},
    };
    for (const Case& c : cases) {
        PutAt(2000);
        c.set();
        Drag(engine::GesturePhase::Started, 12, c.start);
        Drag(engine::GesturePhase::Updated, 50, c.start);
        EXPECT_FLOAT_EQ(X(), 2000) << c.what;
        EXPECT_FALSE(camera->isDragging) << c.what;
        Drag(engine::GesturePhase::Ended, 0, c.start);
        c.reset();
    }
    PutAt(2000);
    Drag(engine::GesturePhase::Started, 12, {640, 160});
    Drag(engine::GesturePhase::Updated, 50);
    EXPECT_FLOAT_EQ(X(), 1950) << "on the line pans";

    // The end of a drag that began before the block is ignored too: the drag goes on.
    camera->BlockTouch(true);
    // The block swallows this end, so isDragging stays true until a message clears it further
    // down.
    Drag(engine::GesturePhase::Ended, 0);
    EXPECT_TRUE(camera->isDragging);
    int synced = 0;
    Controller::syncScreenBlockStatus = [&] { ++synced; };
    camera->ReleaseBlockStatus();
    EXPECT_FALSE(camera->blockTap());
    EXPECT_EQ(synced, 1) << "the HUD's record agrees";

    // The training battle drives the drag state and the limits by events.
    Messenger<bool>::Broadcast("MSG_UpdateDragingStatus", false);
    EXPECT_FALSE(camera->isDragging);
    // The right limit becomes 4000 + 100 - 640 = 3460; TeamA has not moved, so the left one stays.
    teamB->transform()->position({4000, 0, 0});
    Messenger<>::Broadcast("MSG_UpdateDragBoundary");
    EXPECT_FLOAT_EQ(camera->CameraMoveLimitRight().x, 3460);
    EXPECT_FLOAT_EQ(camera->CameraMoveLimitLeft().x, kLeft);

    // Once the battle is decided the field stays where it is.
    status->FinishBattle(BattleResult::Lose);
    PutAt(2000);
    DragBy({50});
    EXPECT_FLOAT_EQ(X(), 2000);
}

TEST_F(BattleCamera, OutsideALimitTheRubberBandPullsBackAFractionEachFrame) {
    Start();
    struct Case {
        const char* what;
        float from, firstFrame, limit;
    };
    // Each frame adds 5 % of the distance to a point 2 units inside the limit: 100 beyond gives
    // 0.05 x 102 = 5.1, and 60 short gives 0.05 x 62 = 3.1.
    const Case cases[] = {
        {"beyond the right limit", kRight + 100, kRight + 100 - 0.05f * 102, kRight},
        {"short of the left limit", kLeft - 60, kLeft - 60 + 0.05f * 62, kLeft},
    };
    for (const Case& c : cases) {
        PutAt(c.from);
        camera->smoothDragDelta = {30, 0, 0};
        Frames(1);
        EXPECT_NEAR(X(), c.firstFrame, 1e-3f) << c.what;
        EXPECT_EQ(camera->smoothDragDelta, (engine::Vector3{})) << c.what << ": no inertia while returning";
        // Frame-counted, not timed: the same pull whatever the frame's length.
        world_->Frame(0.5);
        const float second =
            c.firstFrame + 0.05f * ((c.limit - c.firstFrame) + (c.limit > c.firstFrame ? 2 : -2));
        EXPECT_NEAR(X(), second, 1e-3f) << c.what;
        Frames(300);
        // Aiming 2 units inside makes the camera cross the limit instead of creeping towards it
        // for ever. The last step before that is little more than 0.05 x 2 = 0.1, which bounds how
        // far inside it rests.
        EXPECT_NEAR(X(), c.limit, 0.11f) << c.what << ": at rest slightly inside";
        EXPECT_TRUE(c.limit > c.from ? X() >= c.limit : X() <= c.limit) << c.what;
    }
}

TEST_F(BattleCamera, AfterReleaseInsideItCoastsLosingSixPercentAFrame) {
    Start();
    PutAt(2000);
    DragBy({-10});
    // The drag itself moves 10 at once. Its delta is then kept as speed, so the frames add 10 and
    // 9.4.
    EXPECT_FLOAT_EQ(X(), 2010);
    Frames(1);
    EXPECT_NEAR(X(), 2020, 1e-3f);
    Frames(1);
    EXPECT_NEAR(X(), 2029.4f, 1e-3f);
    // 10 × 0.94^k px a frame while its square is above 0.1: k = 0..55.
    Frames(54);
    const float stopped = X();
    // The sum of the 56 steps, 10 x (1 - 0.94^56) / (1 - 0.94), is about 161.
    EXPECT_NEAR(stopped, 2010 + 10 * (1 - std::pow(0.94, 56)) / 0.06, 0.01);
    EXPECT_LE(camera->smoothDragDelta.SqrMagnitude(), 0.1f);
    Frames(20);
    EXPECT_FLOAT_EQ(X(), stopped);
}

TEST_F(BattleCamera, ATouchMoreThanAFifthOfASecondAfterTheDragStopsTheCoasting) {
    Start();
    for (bool late : {false, true}) {
        PutAt(2000);
        DragBy({-20});
        // 7/30 s is about 0.23 s and over the limit of 0.2 s. Without these frames the touch comes
        // one frame after the release, and the coasting goes on.
        if (late) Frames(7);  // 7/30 s
        engine::Input::Queue(engine::Time::frameCount() + 1,
                             engine::InputEvent::Pointer(engine::InputEventType::PointerDown, 0, {640, 500}));
        Frames(1);
        EXPECT_EQ(camera->smoothDragDelta.SqrMagnitude() == 0, late) << (late ? "late touch" : "early touch");
        // The finger is lifted again so that no touch is still held when the next round begins.
        engine::Input::Queue(engine::Time::frameCount() + 1,
                             engine::InputEvent::Pointer(engine::InputEventType::PointerUp, 0, {640, 500}));
        Frames(1);
        camera->smoothDragDelta = {};
    }
}

TEST_F(BattleCamera, WhilePausedDragsAreIgnoredButReturningGoesOn) {
    Start();
    PutAt(kRight + 100);
    TimeEx::PauseTime();
    // The pause blocks this drag, but the pull counts frames and not time, so the next frame still
    // moves the camera by 5.1.
    DragBy({-30});
    EXPECT_FLOAT_EQ(X(), kRight + 100);
    Frames(1);
    EXPECT_NEAR(X(), kRight + 100 - 0.05f * 102, 1e-3f);
}

TEST_F(BattleCamera, EqualLimitsGiveProgressZeroNotNaN) {
    Start();
    // A field exactly one view wide: both limits at 1040.
    teamB->transform()->position({1580, 0, 0});
    Messenger<>::Broadcast("MSG_UpdateDragBoundary");
    ASSERT_FLOAT_EQ(camera->CameraMoveLimitRight().x, camera->CameraMoveLimitLeft().x);
    PutAt(kLeft);
    Frames(1);
    EXPECT_EQ(Controller::RelativePositionProgress(), 0);
    PutAt(1500);
    Frames(1);
    EXPECT_FALSE(std::isnan(Controller::RelativePositionProgress()));

    // 300 + 100 and 500 - 100 are both 400, so the field's ends coincide and its width cannot
    // serve as a divisor.
    teamB->transform()->position({300, 0, 0});  // no field width at all
    Messenger<>::Broadcast("MSG_UpdateDragBoundary");
    EXPECT_EQ(camera->CaclPosOffsetProgress(700), 0);

    teamB->transform()->position({3000, 0, 0});
    Messenger<>::Broadcast("MSG_UpdateDragBoundary");
    // The way between the limits is 1420 long, and 1750 is 710 along it: half way.
    PutAt(1750);
    Frames(1);
    EXPECT_NEAR(Controller::RelativePositionProgress(), (1750 - kLeft) / (kRight - kLeft), 1e-4f);
}

TEST_F(BattleCamera, TheBackgroundFollowsTheRootAndIsShiftedOutsideTraining) {
    for (GameMode mode : {GameMode::Normal, GameMode::Train}) {
        Controller* cam = Start(mode);
        const char* what = mode == GameMode::Train ? "training" : "normal";
        ASSERT_TRUE(cam->bgMgr) << what;
        EXPECT_EQ(cam->bgMgr->transform()->parent(), cam->camRoot.get()) << what << ": shakes leave it alone";
        // Made under the camera at its start, then shifted so its layers' left edge meets the view's.
        const float shift = mode == GameMode::Train ? 0 : -(1280 * 0.5f - 1920);
        EXPECT_FLOAT_EQ(cam->bgMgr->transform()->position().x, kLeft + shift) << what;
        // The first frame's offset covers the jump from where the camera was made.
        const BattlefieldBGCfg& layer = cam->bgMgr->backgrounds[0];
        EXPECT_FLOAT_EQ(layer.textureOffsetCache.x, 0.5f * (kLeft - 960) / 1000) << what;
        const float before = layer.textureOffsetCache.x;
        DragBy({-100});
        Frames(1);
        // After the release the camera coasts on during the frame, so the distance travelled is
        // read back from X() and not taken from the drag.
        EXPECT_NEAR(cam->bgMgr->backgrounds[0].textureOffsetCache.x - before, 0.5f * (X() - kLeft) / 1000,
                    1e-5f)
            << what;
        // The rig goes with its root, background included. Both teams must go as well, because a
        // second TeamA or TeamB removes itself while the first exists.
        engine::World::Destroy(cam->camRoot->gameObject());
        engine::World::Destroy(teamA->gameObject());
        engine::World::Destroy(teamB->gameObject());
        Frames(1);
    }
}

// Touching a player unit puts every unit of its class in the control area under the player's
// control (stopped); touching it again, or nothing, lets them all go.
TEST_F(BattleCamera, ATouchedUnitSelectsEveryUnitOfItsClassInTheControlArea) {
    Start();  // the view shows 250..1830 with its margin; the control area starts at TeamA's 500
    // Puts a unit under TeamA without moving it in the world and registers it, since the selection
    // works on the team's registered units.
    const auto unitAt = [&](auto* u) {
        u->transform()->SetParent(teamA->transform(), true);
        registry->AddBaseBody(u);
        return static_cast<BaseBody*>(u);
    };
    BaseBody* near = unitAt(Spawn<battle_test::TestE1>(1, 700));
    BaseBody* ahead = unitAt(Spawn<battle_test::TestE1>(1, 900));
    BaseBody* tank = unitAt(Spawn<battle_test::TestT1>(1, 800));
    BaseBody* far = unitAt(Spawn<battle_test::TestE1>(1, 2500));
    BaseBody* behind = unitAt(Spawn<battle_test::TestE1>(1, 450));
    const auto controlled = [&] {
        std::vector<BaseBody*> out;
        for (BaseBody* u : {near, ahead, tank, far, behind})
            if (u->isInControl) out.push_back(u);
        return out;
    };
    using Units = std::vector<BaseBody*>;

    // The touch is about 7 units from the nearest soldier. The soldiers at 700 and 900 lie between
    // TeamA's 500 and the view's 1830; 2500 and 450 do not, and the tank is of another class.
    camera->DetectTouchFromPos({705, 5, 0});
    EXPECT_EQ(controlled(), (Units{near, ahead})) << "out of view and behind the team stay free";
    EXPECT_TRUE(near->isForceStop);
    EXPECT_EQ(camera->enemyName, "TestE1");
    camera->DetectTouchFromPos({700, 0, 0});
    EXPECT_EQ(controlled(), Units{}) << "a second touch lets go";
    EXPECT_EQ(camera->enemyName, "All");

    camera->DetectTouchFromPos({705, 5, 0});
    camera->DetectTouchFromPos({1500, 300, 0});  // more than 80 from every unit
    EXPECT_EQ(controlled(), Units{});

    // A listener may put another unit in the touched one's place.
    camera->baseBodyHit.Add(Callback<BaseBody**>([&](BaseBody** touched) { *touched = tank; }));
    camera->DetectTouchFromPos({705, 5, 0});
    EXPECT_EQ(controlled(), Units{tank});

    camera->CancelSelect();
    // The stop flags are cleared by hand, so that a later true could come only from the selection
    // by name.
    near->isForceStop = tank->isForceStop = false;
    Controller::ResetControlEnemy("All");  // a code's class: "All" is every unit
    EXPECT_EQ(controlled(), (Units{near, ahead, tank}));
    EXPECT_EQ(camera->enemyName, "BaseBody");
    EXPECT_FALSE(near->isForceStop || tank->isForceStop) << "taken by name, not stopped";
    // Both calls work on the units already controlled, although their first arguments differ; the
    // soldier at 2500 is not controlled and keeps its state.
    camera->ResetMoveDirection("Any", 0);
    EXPECT_TRUE(near->isForceStop && tank->isForceStop) << "direction 0 stops the controlled units";
    EXPECT_FALSE(far->isForceStop);
    camera->ResetMoveDirection("None", 1);
    EXPECT_FALSE(near->isForceStop || tank->isForceStop) << "a direction sets them going";
}

}  // namespace
