/*
 * Runs the start-up from the first loading bar to the menu, the training or a battle, frame by
 * frame, and compares the bar and the cover with worked-out timelines. Level0 fills its bar,
 * leaves the value and the tip on the blackboard and loads Level1, which takes the bar from there,
 * signs in and loads the next scene at the first profile update. The timelines hold for frames of
 * 1/30 s. The clock's scale, the platform and the blackboard are shared state, so the order of
 * setting them and making a scene matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/ChannelSdk.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"
#include "game/core/blackboard/SGData.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/core/events/Messenger.h"
#include "game/core/pools/ObbManager.h"
#include "game/data/local/Identifys.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/seams/PageController.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/startup/Level0.h"
#include "game/frontend/startup/Level1.h"
#include "game/frontend/startup/SceneChain.h"
#include "game/online/accounts/SocialManager.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using Timeline = std::vector<float>;

class Startup : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The scenes are registered with empty builders: a load succeeds and shows in
        // activeScene() without creating anything. The loader scene, Level3, is registered just by
        // the test that needs it.
        for (const char* scene : {"Level1", "Level2", "Train", "Scene1"})
            world_->RegisterScene(scene, [](engine::World&) {});
    }
    void TearDown() override {
        engine::Platform::Reset();
        // Several tests slow the clock almost to a stop or speed it up, and the scale would
        // otherwise carry over to the next test.
        engine::Time::timeScale(1);
        RecordsTest::TearDown();
    }
    // The value after each of `frames` frames of 1/30 s real time, the first entry before any.
    template <typename Read>
    Timeline Record(int frames, Read read) {
        // Running n frames gives n + 1 values, so a list of 12 expected values needs 11 frames.
        Timeline t{read()};
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            t.push_back(read());
        }
        return t;
    }
    static void ExpectTimeline(const Timeline& got, const Timeline& want) {
        // Keeps the loop from reading past the shorter list. A failed assertion leaves this helper
        // only, so the caller still runs its own clean-up. The tolerance below allows for floats
        // summed over many frames.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "frame " << i;
    }
};

// Bar steps count game time, fades real time: each on a fixed 1/30 s frame, at full speed and
// with the game clock paused.
TEST_F(Startup, BarStepsFollowGameTimeAndFadesRealTime) {
    struct Case {
        const char* what;
        float timeScale;
        bool fade;  // else the bar step +0.3 over 0.25 s from `from`
        float from;
        Timeline want;
    };
    // Parentheses are needed here: twelve values of 0.5. With braces it would be a list of the two
    // values 12 and 0.5.
    const Timeline still(12, 0.5f);
    // The bar moves 0.3 / 0.25 × 1/30 = 0.04 a frame, so from 0 it reaches 0.28 after seven frames
    // and is cut to 0.3 on the eighth. The clock counts as paused at 0.00001 and not at 0: eleven
    // frames then add about 0.000004, well inside the tolerance.
    const std::vector<Case> cases = {
        {"a step from 0", 1, false, 0, {0, .04f, .08f, .12f, .16f, .2f, .24f, .28f, .3f, .3f, .3f, .3f}},
        {"a step from 0.9 stops at a full bar", 1, false, 0.9f, {.9f, .94f, .98f, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"a step with the game paused stands still", 0.00001f, false, 0.5f, still},
        {"the fade in over 0.5 s: a frame's wait, then 1/15 a frame",
         1,
         true,
         0,
         {0, 0, 1 / 15.f, 2 / 15.f, 3 / 15.f, 4 / 15.f, 5 / 15.f, 6 / 15.f, 7 / 15.f, 8 / 15.f, 9 / 15.f,
          10 / 15.f}},
        {"the fade runs on with the game paused",
         0.00001f,
         true,
         0,
         {0, 0, 1 / 15.f, 2 / 15.f, 3 / 15.f, 4 / 15.f, 5 / 15.f, 6 / 15.f, 7 / 15.f, 8 / 15.f, 9 / 15.f,
          10 / 15.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Time::timeScale(c.timeScale);
        LoadingModel model;
        model.LoadingProgress(c.from);
        // Starting a task runs it up to its first wait at once, so the first recorded value is
        // taken after that step and must still be the starting value. For the fade, false means
        // towards a closed cover, from 0 to 1.
        engine::TaskHandle task =
            c.fade ? engine::Task::Start(model.FadeBgAlpha(false, 0.5f))
                   : engine::Task::Start(LoadingModel::LoadingProgressEffect(&model, 0.25f, 0.3f));
        ExpectTimeline(Record(11, [&] { return c.fade ? model.BgAlpha() : model.LoadingProgress(); }),
                       c.want);
        // The task works on the model of this round, and a fade of 0.5 s is not finished after 11
        // frames. Left running, it would go on using a model that no longer exists.
        task->Stop();
    }
}

TEST_F(Startup, TheFadeEndsAtItsEndValueAndAZeroFadeOnItsSecondStep) {
    LoadingModel model;
    engine::TaskHandle out = engine::Task::Start(model.FadeBgAlpha(true, 0.5f));
    // One frame of waiting and 15 frames of 1/15 each. The comparison below is exact, so the fade
    // has to end on its end value itself and not on a rounded sum.
    Frames(16);
    EXPECT_EQ(model.BgAlpha(), 0.0f);
    EXPECT_TRUE(out->done());
    // Starts from the 0 left by the fade above. Without a duration there is nothing to spread out,
    // yet the wait of the first step remains.
    engine::TaskHandle zero = engine::Task::Start(model.FadeBgAlpha(false, 0));
    EXPECT_EQ(model.BgAlpha(), 0.0f) << "the first step only waits";
    Frames(1);
    EXPECT_EQ(model.BgAlpha(), 1.0f);
    EXPECT_TRUE(zero->done());
}

// The first scene's bar to its hand-over: +0.3 over 0.25 s, one frame for the expansion file,
// +0.082 over 0.068 s, then the blackboard and the sign-in scene.
TEST_F(Startup, TheFirstSceneHandsItsBarOverAt0382) {
    Level0* level0 = world_->CreateObject("Level0")->AddComponent<Level0>();
    EXPECT_TRUE(LevelManager::IsInLevel0());
    Frames(1);
    const std::string tip = level0->loadingModel().LoadingTip();
    EXPECT_FALSE(tip.empty());
    // It starts in the first frame; each step ends a frame after its last value.
    const float second = .082f / .068f / 30;
    const Timeline want = {0,     0,     .04f, .08f, .12f, .16f,         .2f,
                           .24f,  .28f,  .3f,  .3f,  .3f,  .3f + second, .3f + 2 * second,
                           .382f, .382f, .382f};
    // One frame has already run, so the list is compared from its second entry on: 16 values for
    // 15 further frames.
    ExpectTimeline(Record(15, [&] { return level0->loadingModel().LoadingProgress(); }),
                   Timeline(want.begin() + 1, want.end()));
    // The blackboard is read before the scene changes, which the next frame brings. The tip handed
    // over must be the one shown at the start, so it is not drawn a second time.
    Frames(2);
    EXPECT_FLOAT_EQ(SGData::GetFloat(Level0::ProgressKey, -1, SGData::DataScope::Game), 0.382f);
    EXPECT_EQ(SGData::GetString(Level0::TipKey, "?", SGData::DataScope::Game), tip);
    Frames(1);
    EXPECT_EQ(world_->activeScene(), "Level1");
}

TEST_F(Startup, AnExpansionStepOfASecondOrMoreSkipsTheSecondBarStep) {
    Level0* level0 = world_->CreateObject("Level0")->AddComponent<Level0>();
    Frames(10);  // the first step and the frame after it: the expansion step waits its frame
    engine::Time::timeScale(3);
    // A third of a second at three times the speed is one second of game time, just enough for the
    // second bar step to be left out.
    world_->Frame(1.0 / 3.0);  // that frame lasts a second of game time
    // Back to normal before the remaining frames, so that only the expansion step sees the long
    // frame.
    engine::Time::timeScale(1);
    Frames(3);
    // The hand-over carries 0.3 instead of 0.382: skipping the step does not make up for its share
    // of the bar.
    EXPECT_NEAR(SGData::GetFloat(Level0::ProgressKey, -1, SGData::DataScope::Game), 0.3f, 1e-6);
    EXPECT_EQ(level0->loadingModel().LoadingProgress(), 0.3f);
}

TEST_F(Startup, DebugSettingsAreCopiedWhenTheFirstSceneWakes) {
    {
        // While this scope is open the new component does not wake, which leaves time to set its
        // fields. It wakes at the closing brace and copies them into the static settings, so
        // reading those inside the block still gives the old values.
        engine::World::CreationScope scope;
        Level0* level0 = world_->CreateObject("Level0")->AddComponent<Level0>();
        level0->isDebug = true;
        level0->gameMode = GameMode::Dare;
        level0->levID = "CL4";
        level0->supperUnits = {"M4"};
        EXPECT_FALSE(Level0::IsDebug()) << "not before the wake";
    }
    EXPECT_TRUE(Level0::IsDebug());
    EXPECT_EQ(Level0::GameMode(), GameMode::Dare);
    EXPECT_EQ(Level0::LevID(), "CL4");
    // Not set above, so these are the component's own default units; the copy covers fields that
    // were left alone too.
    EXPECT_EQ(Level0::NormalUnits(), (std::vector<std::string>{"E1", "E1", "E3"}));
    EXPECT_EQ(Level0::SupperUnits(), std::vector<std::string>{"M4"});
}

// The version check clears what an older version fetched, once per version.
TEST_F(Startup, TheVersionCheckClearsOncePerVersion) {
    struct Step {
        const char* what;
        std::string stored;  // "" none
        bool clears;
    };
    // Has to equal what DetectVersion takes as the running version in the tests; the second step
    // depends on it.
    const std::string current = "1.0.0";
    const std::vector<Step> steps = {
        {"a first run", "", true}, {"the same version", current, false}, {"another version", "0.9.0", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.stored.empty())
            engine::Prefs::DeleteKey(Level0::VersionKey);
        else
            engine::Prefs::SetString(Level0::VersionKey, s.stored);
        // Planted anew for each step. Only its presence is checked afterwards, not what it holds.
        engine::Prefs::SetString(Level0::UpdateListKey, "[]");
        Level0::DetectVersion();
        EXPECT_EQ(engine::Prefs::HasKey(Level0::UpdateListKey), !s.clears);
        // The running version is stored in all three cases, which is what makes the next start
        // with the same version clear nothing.
        EXPECT_EQ(engine::Prefs::GetString(Level0::VersionKey), current);
    }
}

TEST_F(Startup, TheSignInPicksTheDebugBattleTheMenuOrTheTraining) {
    struct Case {
        const char* what;
        bool debug;
        bool trained;
        std::string scene;
        GameMode mode;
        std::string levID;
    };
    // The debug launch is decided before the training record is looked at: the first two rows
    // differ in that record and end in the same scene.
    const std::vector<Case> cases = {
        {"a debug launch, trained or not", true, true, "Scene1", GameMode::Normal, "1"},
        {"a debug launch of a new player", true, false, "Scene1", GameMode::Normal, "1"},
        {"a trained player", false, true, "Level2", GameMode::Normal, "1"},
        {"a new player: the training with level 1", false, false, "Train", GameMode::Train, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level0::IsDebug(c.debug);
        Level0::GameMode(GameMode::Normal);
        Level0::LevID("1");
        // A record that holds "st_0" counts as trained here and an empty one does not. The key
        // must be spelled as it stands, since that is the name the record is read by.
        TSRecordMgr::inst().LoadTSData(c.trained ? R"({"Toturial": ["st_0"]})" : "{}");
        // Each row starts from a normal battle at level 1, so the Train mode in the last row can
        // only have been set by ChooseNextScene.
        LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "1");
        EXPECT_EQ(Level1::ChooseNextScene(), c.scene);
        EXPECT_EQ(LocalUserProfile::inst()->GameMode, c.mode);
        EXPECT_EQ(LocalUserProfile::inst()->LevID, c.levID);
    }
}

TEST_F(Startup, TheUtcOffsetIsWholeSecondsWithHalvesToEven) {
    // 0.5 goes to 0, 1.5 to 2 and -2.5 to -2, each to the even neighbour. -0.4 must give "0" and
    // not "-0", so the result cannot simply be the rounded double printed with its sign.
    const std::vector<std::pair<double, std::string>> cases = {
        {19800, "19800"}, {-10800, "-10800"}, {28800.4, "28800"}, {0.5, "0"},
        {1.5, "2"},       {-2.5, "-2"},       {-0.4, "0"},        {0, "0"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Level1::UtcOffsetText(seconds), text) << seconds;
}

TEST_F(Startup, LevelManagerNamesTheFixedSceneExactly) {
    const std::vector<std::pair<std::string, int>> cases = {{"Level0", 0}, {"Level1", 1}, {"Level2", 2},
                                                            {"Level3", 3}, {"Level4", 4}, {"level3", -1},
                                                            {"Scene1", -1}};
    // Has to stand before the loop, as the first SetCurrentLevel gives the value for good.
    EXPECT_FALSE(LevelManager::currentLevel().has_value()) << "null until the first scene wakes";
    for (const auto& [name, index] : cases) {
        LevelManager::SetCurrentLevel(name);
        const std::vector<bool> got = {LevelManager::IsInLevel0(), LevelManager::IsInLevel1(),
                                       LevelManager::IsInLevel2(), LevelManager::IsInLevel3(),
                                       LevelManager::IsInLevel4()};
        // With index -1 no i matches and all five must be false. This covers "level3", which
        // differs from a real name in case alone.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], i == index) << name << " as Level" << i;
    }
}

TEST_F(Startup, TheSceneSwitchesGoThroughTheLoaderExceptTheWayBackToSignIn) {
    world_->RegisterScene("Level3", [](engine::World&) {});
    // The chosen level id picks the battle scene: "2" leads to "Scene2".
    LocalUserProfile::inst()->ChooseGame(GameMode::Normal, "2");
    KV::SceneSwitch::LoadBattleScene();
    Frames(1);
    // Two names are in play: NextLevel() is the scene the player is meant to reach, while the
    // active scene is the loader, Level3, which stands in between.
    EXPECT_EQ(KV::SceneSwitch::NextLevel(), "Scene2");
    EXPECT_EQ(world_->activeScene(), "Level3");
    KV::SceneSwitch::LoadLevel2();
    Frames(1);
    EXPECT_EQ(KV::SceneSwitch::NextLevel(), "Level2");
    EXPECT_EQ(world_->activeScene(), "Level3");
    // The way back to sign-in may start from a paused game, so the switch itself must set the
    // clock to full speed again.
    engine::Time::timeScale(0.00001f);
    KV::SceneSwitch::LoadToLevel1();
    Frames(1);
    EXPECT_EQ(world_->activeScene(), "Level1");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(KV::SceneSwitch::NextLevel(), "Level2") << "kept until the next switch sets it";
}

}  // namespace

namespace {

// Adds the sign-in scene to the start-up fixture, with short readers for its bar and cover.
class SignIn : public Startup {
protected:
    Level1* Make() {
        level1 = world_->CreateObject("Level1")->AddComponent<Level1>();
        return level1;
    }
    // Before Make() the value is -1, which lies outside the bar's range and fails any timeline.
    // The pointer is not cleared when the scene goes, so do not read it after a switch.
    float Bar() const { return level1 ? level1->loadingModel().LoadingProgress() : -1; }
    float Cover() const { return level1 ? level1->loadingModel().BgAlpha() : -1; }
    Level1* level1 = nullptr;
};

// Without a hand-over the bar grows by the frame's game time until it has passed 0.382; the test
// comes before the addition.
TEST_F(SignIn, WithoutAHandOverTheBarGrowsToJustPast0382) {
    struct Case {
        const char* what;
        std::optional<Json> handOver;
        float from;
    };
    // Only a float is accepted as a handed-over bar. Text and a whole number both count as
    // nothing, so the bar starts from 0.
    const std::vector<Case> cases = {
        {"nothing handed over", std::nullopt, 0},
        {"a value of another kind", Json("0.9"), 0},
        {"a whole number is no float", Json(1), 0},
        {"a float", Json(0.2f), 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.handOver) SGData::Put(Level0::ProgressKey, *c.handOver, SGData::DataScope::Game);
        Make();
        Frames(1);
        // The value is removed from the blackboard whatever its kind, so a later visit to the
        // scene cannot pick it up again.
        EXPECT_FALSE(SGData::HasKey(Level0::ProgressKey, SGData::DataScope::Game)) << "taken";
        Timeline want;
        // From 0 the eleventh frame gives 0.367, still below the limit, so one more is added and
        // the bar stops at 0.4. From 0.2 it stops at 0.4 too, after six frames.
        for (float v = c.from + 1 / 30.f;; v += 1 / 30.f) {
            want.push_back(v);
            if (v >= Level1::SelfGrowth) break;
        }
        // The last value once more, to show that the bar then stands still.
        want.push_back(want.back());
        ExpectTimeline(Record(static_cast<int>(want.size()) - 1, [&] { return Bar(); }), want);
        engine::World::Destroy(level1->gameObject());
        Frames(1);
    }
}

// The first profile update loads the next scene behind the bar: towards 0.382 + 0.618 × 0.9 at a
// unit a second, on to 1, the cover closed over 0.5 s of real time, then the switch. A second
// update meanwhile changes nothing.
TEST_F(SignIn, TheFirstProfileUpdateFillsTheBarFadesAndSwitches) {
    // Both rounds expect the same timelines, so the second update must neither restart the fade
    // nor load the scene twice.
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "with a second update" : "one update");
        SGData::Put(Level0::ProgressKey, Json(0.382f), SGData::DataScope::Game);
        Make();
        Frames(1);
        ASSERT_FLOAT_EQ(Bar(), 0.382f);
        Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
        // The component is switched off within the broadcast, before any frame has run.
        EXPECT_FALSE(level1->enabled());
        Timeline bar{Bar()}, cover{Cover()};
        for (int frame = 1; world_->activeScene() != "Train"; ++frame) {
            // Ends the test if the switch never comes, instead of looping for ever.
            ASSERT_LT(frame, 60);
            // By then the bar is on its way up, at about 0.482, so the extra update falls in the
            // middle of the sequence.
            if (second && frame == 5) Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
            Frames(1);
            // Checked before reading, because the frame that switches scenes ends the use of this
            // Level1 object.
            if (world_->activeScene() == "Train") break;
            bar.push_back(Bar());
            cover.push_back(Cover());
        }
        // A frame's wait; the load is held at 0.9 from the next frame, so the bar climbs at a unit
        // a second straight on to 1; a frame, the fade's own frame, 15 frames of fade, the switch.
        Timeline wantBar{0.382f, 0.382f};
        for (float v = 0.382f + 1 / 30.f; v < 1; v += 1 / 30.f) wantBar.push_back(v);
        // Two values of 0.382 and 18 climbing ones, the last 0.982, then 18 at a full bar: 38
        // values, as many as the 23 zeros and 15 fade steps of the cover. The cover begins to
        // close three frames after the bar is full.
        wantBar.resize(38, 1);
        ExpectTimeline(bar, wantBar);
        Timeline wantCover(23, 0);
        for (int i = 1; i <= 15; ++i) wantCover.push_back(i / 15.f);
        ExpectTimeline(cover, wantCover);
        EXPECT_EQ(LocalUserProfile::inst()->GameMode, GameMode::Train);
        // Goes back to the sign-in scene, since the next round's loop ends as soon as it sees
        // "Train" active.
        world_->LoadScene("Level1");
        Frames(1);
    }
}

TEST_F(SignIn, ConnectAsksForTheProfileWithChannelLanguageAndOffset) {
    Make();
    UserProfile::inst().Medal(7);
    level1->Connect();
    ASSERT_FALSE(sent.empty());
    const records_test::Sent& login = sent.back();
    EXPECT_EQ(login.method, "LoginWithChannel");
    EXPECT_FALSE(login.withMask);
    ASSERT_EQ(login.values.size(), 3u);
    // The language is sent by its name in the code. The value before it is the channel, which the
    // refused sign-in test checks with a known id.
    EXPECT_EQ(login.values[1], "English");
    // Worked out with the code's own functions because the offset depends on the machine's time
    // zone.
    EXPECT_EQ(login.values[2], Level1::UtcOffsetText(Level1::LocalUtcOffset()));
}

}  // namespace

namespace {

// The blocking dialog as the scenes ask for it.
void ExpectBlockingDialog(const DialogFront::Dialog& d, const char* title, const char* message,
                          const char* button) {
    EXPECT_EQ(d.title, title);
    EXPECT_EQ(d.message, message);
    ASSERT_EQ(d.buttons.size(), 1u);
    EXPECT_EQ(d.buttons[0].text, button);
    // Compares the options as a whole, so an additional option fails as well as a missing one.
    EXPECT_EQ(d.options, (Json{{"block", true}}));
}

// Without network each "Ok" runs the start again, its 0.3 step added from where the bar stands and
// the bar kept within 1; with the network back the full bar is handed over.
TEST_F(Startup, WithoutNetworkEachOkRunsTheStartAgainWithinAFullBar) {
    engine::Platform::SetNetworkReachable(false);
    Level0* level0 = world_->CreateObject("Level0")->AddComponent<Level0>();
    Timeline bars;
    for (size_t shown = 1; shown <= 5; ++shown) {
        // Enough for the bar step of eight frames and what follows it up to the dialog.
        Frames(12);
        ASSERT_EQ(DialogFront::shown->size(), shown);
        ExpectBlockingDialog(DialogFront::shown->back(), "Error", "NotReachable", "Ok");
        bars.push_back(level0->loadingModel().LoadingProgress());
        EXPECT_FALSE(ObbManager::ObbLoaded()) << "the sequence ends at the dialog";
        // The fifth dialog is left open on purpose: it is pressed below, once the network is back.
        if (shown < 5) {
            ASSERT_TRUE(DialogFront::Press());
        }
    }
    // The fourth run would reach 1.2 and is kept at 1, and the fifth adds nothing more.
    ExpectTimeline(bars, {.3f, .6f, .9f, 1, 1});
    engine::Platform::SetNetworkReachable(true);
    ASSERT_TRUE(DialogFront::Press());
    Frames(20);
    EXPECT_EQ(DialogFront::shown->size(), 5u);
    // The bar was already full, so 1 is handed over and not the usual 0.382. No further dialog may
    // have appeared on the way.
    EXPECT_EQ(SGData::GetFloat(Level0::ProgressKey, -1, SGData::DataScope::Game), 1.0f);
    EXPECT_EQ(world_->activeScene(), "Level1");
}

// The SDK as these tests drive it: its answers come when the test sends them.
struct ScriptedSdk : engine::ChannelSdk {
    int logins = 0;
    bool logined = false;
    // Whoever registers for sign-in news ends up here, and the test sends an answer by calling it
    // directly.
    Listener user;
    void Init(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void SetUserListener(Listener l) override { user = std::move(l); }
    void SetShareListener(Listener) override {}
    void Login() override { ++logins; }
    bool IsLogined() const override { return logined; }
    // There is an id only while signed in, so a test has to set `logined` before it sends the
    // success answer.
    std::string GetUserID() const override { return logined ? "player-7" : ""; }
    bool IsFunctionSupported(const std::string&) const override { return false; }
    void CallFuncWithParam(const std::string&) override {}
    void CallFuncWithParam(const std::string&, int) override {}
    void CallFuncWithParam(const std::string&, const Pairs&) override {}
    std::string GetChannelId() const override { return "000255"; }
    // Nothing is delivered from here, which leaves the timing of the answers entirely to the test.
    void Pump() override {}
};

// A refused sign-in shows the blocking "Retry" dialog, without limit; a sign-in that succeeds
// stores the user and asks for the profile.
TEST_F(SignIn, ARefusedSignInIsRetriedFromItsDialog) {
    auto owned = std::make_unique<ScriptedSdk>();
    // Kept before the move, as the installed SDK is owned elsewhere from then on.
    ScriptedSdk* sdk = owned.get();
    engine::ChannelSdk::Install(std::move(owned));
    // Made after the SDK is installed and before its first answer, since the listener must be set
    // by the time `user` is called.
    world_->CreateObject("sdk")->AddComponent<AnySDKSocialManager>();
    sdk->user(R"({"code": "0", "msg": "init success"})");
    Make()->Login();
    for (int refused = 1; refused <= 3; ++refused) {
        // The request reaches the SDK some frames after the tap, so the count is read after two
        // frames. It rises by exactly one a round.
        Frames(2);
        ASSERT_EQ(sdk->logins, refused);
        sdk->user(R"({"code": "3", "msg": "no"})");
        ASSERT_EQ(DialogFront::shown->size(), static_cast<size_t>(refused));
        ExpectBlockingDialog(DialogFront::shown->back(), "Tip", "LoginFailed", "Retry");
        ASSERT_TRUE(DialogFront::Press());
    }
    Frames(2);
    // Set before the answer goes out, because the user id is read in response to it and would be
    // empty otherwise.
    sdk->logined = true;
    sdk->user(R"({"code": "2", "msg": "login success"})");
    // The stored user is the MD5 sum of the SDK's id, not the id itself.
    EXPECT_EQ(Identifys::UserId(), EncryptionUtils::Md5Sum("player-7"));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "LoginWithChannel");
    EXPECT_EQ(sent.back().values[0], "000255");
    // The SDK is shared by the process, so it is taken out again for later tests; `sdk` must not
    // be used after this.
    engine::ChannelSdk::Install(nullptr);
}

}  // namespace
