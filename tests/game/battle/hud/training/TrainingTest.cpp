/*
 * Checks the training battle's controller, its talking soldiers and its hold on the HUD's unit
 * bar. Start() builds the scene by hand; a test then enters a step with EnterNext or broadcasts
 * the battle's messages, runs frames up to a moment of real or game time, and reads the
 * controller's fields. Effects outside the controller are read from the screen's recorded calls,
 * the recorded requests and the list of fired superweapons. Delays are often checked from both
 * sides, shortly before and shortly after the moment they should end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/Gestures.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UISprite.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/UIBuildItem.h"
#include "game/battle/hud/training/TrainBehaviourCtrl.h"
#include "game/battle/hud/training/TrainSolider.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/units/super/SuperEvents.h"
#include "game/core/events/Messenger.h"
#include "game/core/time/TimeEx.h"
#include "game/ui/widgets/GestureEventHub.h"
#include "tests/game/battle/field/teams/TeamsFixture.h"

using Ctrl = Hud::TrainBehaviourCtrl;
using Hud::TrainSolider;
using Hud::TrainTourial;

namespace {

// Differs from its base only in the unit code. The E2 template written in SetUp names this type,
// which is why it is registered at the end of the file.
class TestE2 : public battle_test::TestUnit {
    SK_COMPONENT(TestE2, battle_test::TestUnit)
public:
    std::string Code() const override { return "E2"; }
};

// A training battle: the two teams (towers at 880 and 2620), the controller with its trigger zone,
// three talking soldiers (the last the leader) and a "Pause" mask, and the screen's calls recorded
// with the time they came, in seconds of real time.
class Training : public teams_test::TeamsFixture {
protected:
    void SetUp() override {
        TeamsFixture::SetUp();
        WriteTemplate("Prefab/Units/E2", "E2", "TestE2");
        // E2 as the package has it beside the fixture's E1.
        auto tables = battle_test::kBattleTables;
        // This text has to match the fixture's table exactly. If find missed it, npos plus the
        // length would wrap round and the E2 row would go in at a wrong offset.
        const std::string e1 = R"("E1": "1,1,3,5,1,0,1,4,0,240,180,90,100,1,0.5,0.6,0.5",)";
        std::string& units = tables[0].second;
        units.insert(units.find(e1) + e1.size(),
                     R"("E2": "1,1,3,8,1,0,1,3,0,260,180,80,120,1,0.5,0.6,0.5",)");
        // Added only after the edit through units, since growing the list may move its entries and
        // leave that reference dangling.
        tables.push_back({"levelCfgData", R"({"L": {"sc": "1", "mtLev": 2, "ftLv": 1}})"});
        Repack(tables);
        // Drops whatever was logged while the tables were being set up, so a test that looks at
        // errors sees its own.
        TakeErrors();
        Messenger<std::string>::AddListener(
            SuperEvents::FireSuperWeapon,
            Callback<std::string>([this](std::string c) { fired.push_back(c + "@" + Now()); }));
    }
    // A test may end with the game still paused, as the one for the battle's end does, so the
    // pause is lifted before the base fixture is taken down.
    void TearDown() override {
        if (TimeEx::IsPaused()) TimeEx::ResumeTime();
        TeamsFixture::TearDown();
    }

    // Each call makes a new sprite, so poses can be told apart by comparing pointers, even though
    // the pictures have the same size.
    static std::shared_ptr<const engine::Sprite> Picture(const std::string& name) {
        return std::make_shared<engine::Sprite>(nullptr, engine::Rect{0, 0, 32, 48}, engine::Vector2{0.5f, 0},
                                                1.0f, name);
    }
    // Rounds to a tenth of a second: 13.04 becomes 130.4, then 130, then 13.
    std::string Now() const {
        return field_test::RecordingScreen::Num(std::round(engine::Time::realtimeSinceStartup() * 10) / 10);
    }

    // Puts the soldiers under the controller's object and the mask under the layer that becomes
    // layerRoot. Only the third soldier gets a danger bubble, so a test that needs one must ask
    // for at least three; with 0 the controller runs without any talkers.
    Ctrl* Start(int soldiers = 3) {
        StartBattle(GameMode::Train);
        engine::World::CreationScope scope;
        engine::SceneObject* o = world_->CreateObject("TrainBehaviourCtrl");
        o->transform()->position({2510, 0, 0});
        o->AddComponent<engine::BoxCollider2D>()->isTrigger(true);
        for (int i = 0; i < soldiers; ++i) {
            engine::SceneObject* s = world_->CreateObject("Train_E1_" + std::to_string(i));
            s->transform()->SetParent(o->transform(), false);
            engine::SceneObject* body = world_->CreateObject("Body");
            body->transform()->SetParent(s->transform(), false);
            body->AddComponent<engine::SpriteRenderer>()->sprite(Picture("stand"));
            auto* soldier = s->AddComponent<TrainSolider>();
            soldier->fightAction = engine::SpriteRef(Picture("fight"));
            if (i == 2) {
                engine::SceneObject* danger = world_->CreateObject("Danger");
                danger->transform()->SetParent(s->transform(), false);
                soldier->dangerBubble = danger->AddComponent<engine::SpriteRenderer>();
                danger->SetActive(false);
            }
        }
        engine::SceneObject* layer = world_->CreateObject("TrainLayer");
        engine::SceneObject* pause = world_->CreateObject("Pause");
        pause->transform()->SetParent(layer->transform(), false);
        pauseMask = pause->AddComponent<engine::UICollider>();
        // The controller goes on after its collider, the soldiers and the mask have been made, and
        // all of it happens inside the one creation scope.
        ctrl = o->AddComponent<Ctrl>();
        ctrl->layerRoot = layer->transform();
        return ctrl;
    }
    // Runs frames until `seconds` of real time have passed since the start of the run.
    void RunTo(float seconds) {
        while (engine::Time::realtimeSinceStartup() < seconds - 1e-4) Frames(1);
    }
    // Keeps the calls that begin with the twelve characters of "ShowEtcInfo " and cuts them off,
    // so "ShowEtcInfo Guide_1" comes out as "Guide_1". The order and any repeats are kept, so a
    // test can compare the whole sequence.
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const std::string& c : screen->calls)
            if (c.rfind("ShowEtcInfo ", 0) == 0) out.push_back(c.substr(12));
        return out;
    }
    bool Shows(const std::string& key) const {
        const auto s = Shown();
        return std::find(s.begin(), s.end(), key) != s.end();
    }
    // Goes straight to the gesture hub, with no touch input involved. Start and current position
    // are equal, so the drag covers no distance, and the gesture lives on the stack and is valid
    // only during Invoke.
    static void Drag(engine::GesturePhase phase, engine::Vector2 at = {640, 500}) {
        engine::DragGesture g;
        g.phase = phase;
        g.startPosition = at;
        g.position = at;
        GestureEventHub::OnDragEvt().Invoke(&g);
    }
    // The space after the name makes the whole method name count, so a longer name with the same
    // beginning is not matched.
    int Requests(const std::string& method) const {
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const std::string& r) {
            return r.rfind(method + " ", 0) == 0;
        }));
    }
    template <typename T>
    BaseBody* Created(int dir) {
        BaseBody* u = Spawn<T>(dir, 0);
        // The controller reacts to this message, so the helper sends it by hand once the unit
        // exists. A dir of -1 makes an enemy, 1 a unit of the player.
        Messenger<BaseBody*>::Broadcast(BattleEvents::CreateUnit, u);
        return u;
    }

    // Null until Start() has run; the same goes for pauseMask.
    Ctrl* ctrl = nullptr;
    engine::UICollider* pauseMask = nullptr;
    std::vector<std::string> fired;
};

TEST_F(Training, EnemyTowersTakeTheirTrainingHealthWhateverTheirLevel) {
    Start();
    Frames(1);
    struct Case {
        // Enemy main towers get 600 at level 1 and at level 9 alike, and the secondary one gets
        // 525. The player's two towers carry -1, which below means that their health must stay as
        // it was.
        int dir;
        bool secondary;
        int level;
        float health;  // below 0: its own
    } cases[] = {
        {-1, false, 1, 600}, {-1, false, 9, 600}, {-1, true, 3, 525}, {1, false, 1, -1}, {1, true, 1, -1}};
    for (const Case& c : cases) {
        BaseBody* u = c.secondary ? static_cast<BaseBody*>(Spawn<battle_test::TestC4>(c.dir, 0, c.level))
                                  : Spawn<battle_test::TestC0>(c.dir, 0, c.level);
        // Read before the broadcast, because the handler may overwrite health_ and the tower's own
        // value would be lost.
        const float own = u->health_;
        Messenger<BaseBody*>::Broadcast(BattleEvents::CreateUnit, u);
        const float want = c.health < 0 ? own : c.health;
        SCOPED_TRACE(u->UnitCode() + " dir " + std::to_string(c.dir) + " level " + std::to_string(c.level));
        EXPECT_FLOAT_EQ(u->health_, want);
        // The initial health has to change along with the current one, or the tower would not
        // count as full.
        EXPECT_FLOAT_EQ(u->initHealth_, want);
    }
}

TEST_F(Training, CreateEnemysLinesTheSoldiersUpStoppedAndTheListHoldsEachCodeOnce) {
    Start();
    Frames(1);
    // The empty entries are skipped and take no place in the row: E1 stands at 3000 and E2 at 3000
    // + 200 = 3200, not at 3400.
    ctrl->CreateEnemys({3000, 200, 0}, 200, "E1,,E2,");
    std::vector<BaseBody*> row;
    // The enemy's tower is among the alive units too, so the row is picked out by unit code.
    for (BaseBody* u : registry->GetAliveUnits(false))
        if (u->UnitCode() == "E1" || u->UnitCode() == "E2") row.push_back(u);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_FLOAT_EQ(row[0]->transform()->position().x, 3000);
    EXPECT_FLOAT_EQ(row[1]->transform()->position().x, 3200);
    EXPECT_FLOAT_EQ(row[1]->transform()->position().y, 200);
    EXPECT_TRUE(row[0]->isForceStop && row[1]->isForceStop);
    EXPECT_EQ(ctrl->_enemyList, (std::vector<std::string>{"E1", "E2"}));

    ctrl->CreateEnemys({0, 0, 0}, 100, "");
    EXPECT_EQ(registry->GetAliveUnits(false).size(), 3u) << "an empty list makes nothing (tower + two)";

    // A second enemy E1 adds nothing; the first E1 death takes it out; a player's E2 is no enemy.
    BaseBody* second = Created<battle_test::TestE1>(-1);
    Created<TestE2>(1);
    EXPECT_EQ(ctrl->_enemyList, (std::vector<std::string>{"E1", "E2"}));
    // The list holds codes, not units. E1 leaves it on this one message although the first E1 of
    // the row is still alive.
    Messenger<BaseBody*>::Broadcast(BattleEvents::UnitBeKilled, second);
    EXPECT_EQ(ctrl->_enemyList, (std::vector<std::string>{"E2"}));
}

TEST_F(Training, TheBattlesEndShowsGuideOverAndOpensTheResultOnRealTimeWhilePaused) {
    Start();
    Frames(1);
    // Game time stands still from here on, so the guide and the result page can only arrive
    // through timers that run on real time.
    TimeEx::PauseTime();
    const float t0 = engine::Time::realtimeSinceStartup();
    Ctrl::TrainOver(BattleResult::Win, 4);
    RunTo(t0 + 3.9f);
    EXPECT_FALSE(Shows("Guide_Over"));
    RunTo(t0 + 4.1f);
    EXPECT_TRUE(Shows("Guide_Over"));
    RunTo(t0 + 7.9f);
    // The guide comes after the 4 s passed in, and the result page 4 s later. The screen is then
    // given a delay of 0, since the controller has already done the waiting.
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "FinishGameInTime Train Win 0"), 0);
    RunTo(t0 + 8.1f);
    EXPECT_EQ(std::count(screen->calls.begin(), screen->calls.end(), "FinishGameInTime Train Win 0"), 1);

    // Without a controller the result page still comes, after the battle's own delay.
    engine::World::DestroyImmediate(ctrl->gameObject());
    // With no controller to wait, the delay of 4 is handed on to the screen at once, so the call
    // is there without running a frame.
    Ctrl::TrainOver(BattleResult::Lose, 4);
    EXPECT_EQ(screen->calls.back(), "FinishGameInTime Train Lose 4");
}

TEST_F(Training, FreeFightMakesThreeSoldiersAndRecordsTheStageOnce) {
    Start(0);
    Frames(1);
    ctrl->EnterNext(TrainTourial::FreeFight_08);
    EXPECT_EQ(ctrl->MakeCount, 1) << "the first at once";
    // The soldiers are made on game time, so this loop watches time() and not the real clock. A
    // hundred seconds is long enough for all three, and the count must then stay at 3 with the
    // repeating call ended.
    const float t0 = engine::Time::time();
    while (engine::Time::time() < t0 + 100) Frames(1);
    EXPECT_EQ(ctrl->MakeCount, 3);
    EXPECT_FALSE(ctrl->IsInvoking(Ctrl::MakerCall));
    EXPECT_EQ(Requests("HandleToturialStageData"), 1);
    // A late entry of the step does not record it again.
    ctrl->EnterNext(TrainTourial::FreeFight_08);
    EXPECT_EQ(Requests("HandleToturialStageData"), 1);
}

TEST_F(Training, GameOverStopsTheSoldierMaker) {
    Start(0);
    Frames(1);
    ctrl->EnterNext(TrainTourial::FreeFight_08);
    const float t0 = engine::Time::time();
    while (engine::Time::time() < t0 + 20) Frames(1);
    // The second soldier has come by 20 s. The test before shows that a third would follow within
    // the 100 s, so a count still at 2 means the message stopped the maker.
    EXPECT_EQ(ctrl->MakeCount, 2);
    Messenger<BattleResult>::Broadcast(BattleEvents::GameOver, BattleResult::Lose);
    while (engine::Time::time() < t0 + 100) Frames(1);
    EXPECT_EQ(ctrl->MakeCount, 2);
    EXPECT_FALSE(ctrl->IsInvoking(Ctrl::MakerCall));
}

TEST_F(Training, StepZeroHintsAtOneAndAHalfAndSixAndAHalfSecondsAndTheSoldiersComeAtElevenAndAHalf) {
    Start();
    // The controller starts in the scene's first frame, whose time runs from here.
    const float t0 = engine::Time::realtimeSinceStartup();
    Frames(1);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::FirstEnterCameraSide_01);
    // Each moment is bracketed by 0.05 s on either side. At thirty frames a second that window is
    // three frames wide, enough to take up the rounding to whole frames.
    RunTo(t0 + 1.45f);
    EXPECT_TRUE(Shown().empty());
    RunTo(t0 + 1.55f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Guide_Msg_1"}));
    RunTo(t0 + 6.45f);
    EXPECT_EQ(Shown().size(), 1u);
    RunTo(t0 + 6.55f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Guide_Msg_1", "Guide_Msg_2"}));
    RunTo(t0 + 11.45f);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::FirstEnterCameraSide_01);
    RunTo(t0 + 11.55f);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::SoldierTalk_02);
}

TEST_F(Training, TheLeaderClosesTheLastBubbleSpotsDangerPosesEveryoneAndCallsTheStrike) {
    Start();
    Frames(1);
    ASSERT_EQ(ctrl->soldierList.size(), 3u);
    TrainSolider* leader = ctrl->soldierList[2].get();
    EXPECT_EQ(TrainSolider::Leader(), leader);
    const float t0 = engine::Time::realtimeSinceStartup();
    ctrl->EnterNext(TrainTourial::SoldierTalk_02);
    // The first and third soldiers' lines are checked here, to show that entering the step gives
    // each soldier its own text by its place in the list.
    EXPECT_EQ(ctrl->soldierList[0]->content(), "Guide_Talk_1");
    EXPECT_EQ(ctrl->soldierList[2]->content(), "Guide_Talk_3");
    // A non-leader's closing does nothing: no danger, no strike.
    ctrl->soldierList[0]->CloseTalk();
    // The rows bracket three changes, in seconds after the step begins: the danger bubble appears
    // at 11.5, gives way to the fight pose at 12.5, and the strike is fired at 13. RunTo only
    // moves forward, so the rows must stay in rising order.
    struct Mark {
        float at;
        bool danger, posed, fired;
    } marks[] = {{11.4f, false, false, false}, {11.6f, true, false, false}, {12.4f, true, false, false},
                 {12.6f, false, true, false},  {12.9f, false, true, false}, {13.1f, false, true, true}};
    for (const Mark& m : marks) {
        RunTo(t0 + m.at);
        SCOPED_TRACE(m.at);
        EXPECT_EQ(leader->dangerBubble->gameObject()->activeSelf(), m.danger);
        EXPECT_EQ(leader->selfSprite->sprite() == leader->fightAction.get(), m.posed);
        EXPECT_EQ(!fired.empty(), m.fired);
    }
    ASSERT_FALSE(fired.empty());
    // Only the code and the separator are compared, because the rest of the entry is the time of
    // firing.
    EXPECT_EQ(fired.front().substr(0, 3), "M4@");
    TakeErrors();  // the strike has no templates here
}

TEST_F(Training, TheFightPoseReachesEnabledSoldiersOnly) {
    Start();
    Frames(1);
    TrainSolider* off = ctrl->soldierList[1].get();
    // Disables the component alone; its object stays active. The broadcast must pass it by while
    // the other two soldiers change their picture.
    off->enabled(false);
    Messenger<>::Broadcast(TrainSolider::MSG_EnterFightStatus);
    EXPECT_EQ(ctrl->soldierList[0]->selfSprite->sprite(), ctrl->soldierList[0]->fightAction.get());
    EXPECT_EQ(ctrl->soldierList[2]->selfSprite->sprite(), ctrl->soldierList[2]->fightAction.get());
    EXPECT_NE(off->selfSprite->sprite(), off->fightAction.get());
}

TEST_F(Training, TheLeaderAndTheCameraReadEmptyOnceTheirObjectsGo) {
    // The camera is made and tagged before Start(), so it is already in the scene when the
    // soldiers begin.
    engine::SceneObject* cam = world_->CreateObject("Main Camera");
    cam->tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    Start();
    Frames(1);
    EXPECT_EQ(TrainSolider::mainCamera(), cam->GetComponent<engine::Camera>());
    ASSERT_NE(TrainSolider::Leader(), nullptr);
    engine::World::Destroy(TrainSolider::Leader()->gameObject());
    engine::World::Destroy(cam);
    // Read before the next frame runs: both must be null as soon as the destruction has been asked
    // for, not only once it has been carried out.
    EXPECT_EQ(TrainSolider::Leader(), nullptr);
    EXPECT_EQ(TrainSolider::mainCamera(), nullptr);
    Frames(1);
    // The next training's soldiers take the places again.
    engine::World::Destroy(ctrl->gameObject());
    Frames(1);
    engine::SceneObject* next = world_->CreateObject("Main Camera");
    next->tag("MainCamera");
    next->AddComponent<engine::Camera>();
    // The name ends in "_2" like that of the third soldier from Start(), and this soldier becomes
    // the leader with no controller above it.
    engine::SceneObject* s = world_->CreateObject("Again_Train_E1_2");
    s->AddComponent<TrainSolider>();
    EXPECT_EQ(TrainSolider::Leader(), s->GetComponent<TrainSolider>());
    EXPECT_EQ(TrainSolider::mainCamera(), next->GetComponent<engine::Camera>());
}

TEST_F(Training, EveryFifthContactKillsASoldierAndTheFifteenthEndsTheStep) {
    Start();
    Frames(1);
    ctrl->EnterNext(TrainTourial::SoldierTalk_02);
    // A copy of the references, because the controller empties its own list when the step ends. A
    // reference to a destroyed soldier turns false, which is how the deaths are counted.
    std::vector<engine::Ref<TrainSolider>> soldiers = ctrl->soldierList;
    // The contacts are made by calling the handler directly with null, so it has to work without
    // looking at the collider. Fourteen contacts hold two full fives, so two soldiers die and one
    // is left.
    for (int k = 1; k <= 14; ++k) ctrl->OnTriggerEnter2D(nullptr);
    Frames(1);
    EXPECT_EQ(std::count_if(soldiers.begin(), soldiers.end(), [](auto& s) { return bool(s); }), 1);
    EXPECT_FALSE(soldiers[2].get() == nullptr) << "the leader dies last";
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::SoldierTalk_02);
    ctrl->OnTriggerEnter2D(nullptr);
    Frames(1);
    EXPECT_FALSE(soldiers[2]);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::EnemyView_03);
    EXPECT_TRUE(ctrl->soldierList.empty());
    // The trigger zone goes with the last soldier. The sixteenth call below still raises hitCount
    // but has no further effect.
    EXPECT_EQ(ctrl->gameObject()->GetComponent<engine::BoxCollider2D>(), nullptr);
    ctrl->OnTriggerEnter2D(nullptr);
    EXPECT_EQ(ctrl->hitCount, 16) << "later contacts are ignored";
}

TEST_F(Training, ADragBeforeTheFingerHintDoesNothingTheFirstAfterItMovesOnFiveSecondsLater) {
    Start();
    Frames(1);
    ctrl->EnterNext(TrainTourial::TipSlideScene_05);
    const float t0 = engine::Time::realtimeSinceStartup();
    RunTo(t0 + 5.9f);
    // The finger hint comes 6 s into the step. This drag, at 5.9 s, must not be remembered and
    // count once the hint is there.
    Drag(engine::GesturePhase::Started);
    EXPECT_FALSE(ctrl->isPlayerSlideScene);
    RunTo(t0 + 6.1f);
    EXPECT_TRUE(ctrl->isCanSlideScene);
    EXPECT_TRUE(Shows("Guide_1"));
    TimeEx::PauseTime();
    Drag(engine::GesturePhase::Started);
    EXPECT_TRUE(ctrl->isPlayerSlideScene);
    EXPECT_FALSE(TimeEx::IsPaused()) << "the drag resumes game time";
    const float dragged = engine::Time::realtimeSinceStartup();
    // Later drags must not restart the wait. If each one did, the step would end 5 s after the
    // last, at 8 s, and not at 5 s after the first.
    for (float at : {1.0f, 2.0f, 3.0f}) {
        RunTo(dragged + at);
        Drag(engine::GesturePhase::Started);
    }
    RunTo(dragged + 4.9f);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::TipSlideScene_05);
    EXPECT_TRUE(Shows("Guide_2"));
    RunTo(dragged + 5.1f);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::TipKillEnemy_06);
}

// The HUD's bar as the training finds it: E1, E2 and M1 under the grid, 144 wide, 144 apart.
class TrainingHud : public Training {
protected:
    // Lays the items out at x -144, 0 and 144. The sprite height of 144 matters as well: the
    // controller takes its buildItemHeight from the bar, and hidden items are lowered by that
    // much.
    BattleUIPanel* MakeHud() {
        engine::SceneObject* o = world_->CreateObject("BattleUIPanel");
        hud = o->AddComponent<BattleUIPanel>();
        engine::SceneObject* grid = world_->CreateObject("Grid");
        grid->transform()->SetParent(o->transform(), false);
        hud->buildItemsGrid = grid->AddComponent<engine::UIGrid>();
        float x = -144;
        for (const char* code : {"E1", "E2", "M1"}) {
            engine::SceneObject* item = world_->CreateObject(code);
            item->transform()->SetParent(grid->transform(), false);
            item->transform()->localPosition({x, 0, 0});
            x += 144;
            auto* sprite = item->AddComponent<engine::UISprite>();
            sprite->width(144);
            sprite->height(144);
            item->AddComponent<engine::UICollider>()->size({144, 144});
            item->AddComponent<Hud::UIBuildItem>();
        }
        return hud;
    }
    // Looks the item up by object name and gives null if there is none. Items that have been
    // hidden must be found too, since the tests read their positions.
    engine::Transform* Item(const std::string& code) {
        for (engine::Transform* t : hud->buildItemsGrid->transform()->children())
            if (t->gameObject()->name() == code) return t;
        return nullptr;
    }
    BattleUIPanel* hud = nullptr;
};

TEST_F(TrainingHud, TheFirstRevealLeavesOnlyM1AndTheSecondCentresThreeItems) {
    Start();
    MakeHud();
    Frames(1);
    hud->gameObject()->SetActive(true);
    // Taken before the reveal, so the check below compares M1 with the place the bar gave it.
    const engine::Vector3 m1 = Item("M1")->localPosition();
    ctrl->SetBuildItemVisible("M1");
    EXPECT_FLOAT_EQ(ctrl->buildItemHeight, 144);
    for (const char* code : {"E1", "E2"}) {
        EXPECT_FALSE(Item(code)->gameObject()->activeSelf()) << code;
        // Hidden items wait one item height below the bar, at 0 - 144, ready to rise into it.
        EXPECT_FLOAT_EQ(Item(code)->localPosition().y, -144) << code;
    }
    EXPECT_TRUE(Item("M1")->gameObject()->activeSelf());
    EXPECT_EQ(Item("M1")->localPosition(), m1) << "M1 stays where the bar put it";

    ctrl->SetBuildItemVisible("E1,E2");
    const float t0 = engine::Time::realtimeSinceStartup();
    // At 0.2 s the items are still waiting out their delay; by 0.7 s the rise is over and all
    // three are in their final places.
    RunTo(t0 + 0.2f);
    EXPECT_FALSE(Item("E1")->gameObject()->activeSelf()) << "they rise after 0.3 s";
    RunTo(t0 + 0.7f);
    // Three items 144 apart, centred on 0, give -144, 0 and 144, with the new ones to the left of
    // M1.
    struct Want {
        const char* code;
        float x;
    } wants[] = {{"E1", -144}, {"E2", 0}, {"M1", 144}};
    for (const Want& w : wants) {
        engine::Transform* t = Item(w.code);
        EXPECT_TRUE(t->gameObject()->activeSelf()) << w.code;
        EXPECT_NEAR(t->localPosition().x, w.x, 1e-3) << w.code;
        EXPECT_NEAR(t->localPosition().y, 0, 1e-3) << w.code;
    }
    TakeErrors();
}

TEST_F(TrainingHud, DeployingE2KeepsTheStepTheFirstE1StartsFreeFightAndFreesThePause) {
    Start();
    Frames(1);
    ctrl->EnterNext(TrainTourial::SlideLeft_07);
    // The mask is on while this step waits for the player to deploy, and must go off as soon as
    // the first E1 is down.
    EXPECT_TRUE(pauseMask->enabled());
    Created<TestE2>(1);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::SlideLeft_07);
    Created<battle_test::TestE1>(-1);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::SlideLeft_07) << "an enemy E1 is not the player's deploy";
    Created<battle_test::TestE1>(1);
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::FreeFight_08);
    EXPECT_FALSE(pauseMask->enabled());
    // Thirty frames are one second, so more than half a second on the fight clock shows that it is
    // no longer held.
    Frames(30);
    EXPECT_GT(FightTimeMgr::Inst()->TotalFightTime(), 0.5f) << "the clock runs";
    // Another E1 in the free fight must not record the stage a second time.
    Created<battle_test::TestE1>(1);
    EXPECT_EQ(Requests("HandleToturialStageData"), 1);
    TakeErrors();
}

TEST_F(TrainingHud, InTheStrikeStepOnlyADragFromM1IsTakenAndItsReleaseBringsTheHintBack) {
    Start();
    MakeHud();
    Frames(1);
    ctrl->EnterNext(TrainTourial::TipKillEnemy_06);
    // The camera's move (1.5 s) and the bar's rise (0.8 s of game time).
    const float t0 = engine::Time::realtimeSinceStartup();
    // The two moves take 1.5 + 0.8 = 2.3 s, so at 2.5 s the step is ready to take the drag.
    RunTo(t0 + 2.5f);
    ASSERT_TRUE(ctrl->isCanFirMissle_06);
    EXPECT_TRUE(Shows("Guide_3_1") && Shows("Guide_3_2"));
    // Without a UI camera the UI and the screen are one.
    const auto screenOf = [](engine::Transform* t) {
        const engine::Vector3 p = t->position();
        return engine::Vector2{p.x, p.y};
    };
    ctrl->uiViewCamera.reset();
    // E1 and E2 are hidden in this step, but their positions can still be read. A drag that starts
    // on one of them must not be taken for a drag of M1.
    for (const char* hidden : {"E1", "E2"}) {
        Drag(engine::GesturePhase::Started, screenOf(Item(hidden)));
        EXPECT_FALSE(ctrl->isDragM1) << hidden;
    }
    Drag(engine::GesturePhase::Started, screenOf(Item("M1")));
    EXPECT_TRUE(ctrl->isDragM1);
    EXPECT_TRUE(hud->isCanFireweapon);
    // The release comes at a point away from the item. It ends the drag and starts the delayed
    // return of the hint, which can be seen as a running tween under its id.
    Drag(engine::GesturePhase::Ended, {640, 500});
    EXPECT_FALSE(ctrl->isDragM1);
    EXPECT_TRUE(engine::Tweens::IsTweening(Ctrl::ID_ReTipFireMissle));
    // A fired M1 cancels the return; one released without firing keeps it.
    Messenger<std::string>::Broadcast(SuperEvents::FireSuperWeapon, std::string("M1"));
    EXPECT_FALSE(engine::Tweens::IsTweening(Ctrl::ID_ReTipFireMissle));

    // One soldier down with one left: "Guide_3_3" half a second later; both down: "Guide_4"
    // 1.5 s after the second death, then the next step.
    std::vector<BaseBody*> enemies;
    // The step has put two enemy soldiers on the field. The tower, C0, is alive as well and is
    // left out.
    for (BaseBody* u : registry->GetAliveUnits(false))
        if (u->UnitCode() != "C0") enemies.push_back(u);
    ASSERT_EQ(enemies.size(), 2u);
    // Only the message is sent and nothing fights, so the test decides the exact moment of each
    // death.
    Messenger<BaseBody*>::Broadcast(BattleEvents::UnitBeKilled, enemies[0]);
    const float died = engine::Time::realtimeSinceStartup();
    RunTo(died + 0.6f);
    EXPECT_TRUE(Shows("Guide_3_3"));
    Messenger<BaseBody*>::Broadcast(BattleEvents::UnitBeKilled, enemies[1]);
    const float last = engine::Time::realtimeSinceStartup();
    RunTo(last + 1.4f);
    EXPECT_FALSE(Shows("Guide_4"));
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::TipKillEnemy_06);
    RunTo(last + 1.6f);
    EXPECT_TRUE(Shows("Guide_4"));
    EXPECT_EQ(ctrl->_trainStep, TrainTourial::SlideLeft_07);
    TakeErrors();
}

}  // namespace

// The registrations stand outside the unnamed namespace. TestE2 is needed by the E2 template and
// TestC4 by the secondary tower test.
SK_REGISTER(TestE2) {}
SK_REGISTER(battle_test::TestC4) {}
