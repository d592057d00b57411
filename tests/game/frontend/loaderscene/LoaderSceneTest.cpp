// The loader scene between the main menu and a battle: its timeline on the headless clock, with
// the game clock paused or not, and what it leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/core/base/Callback.h"
#include "game/core/sound/BGMController.h"
#include "game/core/sound/SoundSettings.h"
#include "game/frontend/loader/LoadingModel.h"
#include "game/frontend/loaderscene/Level3.h"
#include "game/frontend/loaderscene/LoadingPage.h"
#include "game/frontend/startup/SceneChain.h"
#include "tests/game/core/support/ContentFixture.h"

namespace {

// Frames (1/30 s each, counted from the one that opens "Level3") at which the loader's steps show.
struct Timeline {
    int uncovered = 0;    // BgAlpha first 0
    int coverBegins = 0;  // BgAlpha first above 0 again
    int covered = 0;      // BgAlpha back at 1
    int activated = 0;    // the next scene is the active one
    bool operator==(const Timeline&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Timeline& t) {
    return o << "{" << t.uncovered << ", " << t.coverBegins << ", " << t.covered << ", " << t.activated
             << "}";
}

class LoaderScene : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        WriteResource("Audio/AudioConfig.json",
                      R"({"Music_Main": "Music/Main", "Music_Ingame": "Music/Ingame"})");
        WriteWav("Music/Main", 1);
        WriteWav("Music/Ingame", 1);
        engine::SceneObject* music = world->CreateObject("BGM");
        engine::World::DontDestroyOnLoad(music);
        source = music->AddComponent<engine::AudioSource>();
        music->AddComponent<BGMController>();
        SoundSettings::Install([] { return true; }, [] { return true; });
        world->RegisterScene(KV::SceneSwitch::Level3, [this](engine::World& w) {
            loader = w.CreateObject("Loader")->AddComponent<Level3>();
        });
        // Every other scene comes from the loader, prepared in as many frames as `prepareFrames` says.
        world->SetSceneLoader([](engine::World& w, const std::string& name) {
            w.CreateObject("from " + name);
            return true;
        });
        world->SetScenePreparationSteps(1);
        world->SetScenePreparer([this](const std::string& name) -> engine::ScenePreparation {
            const int steps = prepareFrames.count(name) ? prepareFrames[name] : 1;
            return [steps, done = 0]() mutable {
                return static_cast<float>(++done) / static_cast<float>(steps);
            };
        });
        Frame();
    }

    // Opens the loader towards `next` and follows it until the next scene is active.
    Timeline Run(const std::string& next, float timeScale) {
        engine::Time::timeScale(timeScale);
        KV::SceneSwitch::NextLevel(next);
        world->LoadScene(KV::SceneSwitch::Level3);
        Timeline t;
        engine::Ref<Level3> alive;
        for (int f = 1; f <= 400 && !t.activated; ++f) {
            Frame();
            if (f == 1) alive = loader;
            if (world->activeScene() == next) {
                t.activated = f;
                break;
            }
            // The step that covers the screen also ends the loader: gone at the end of that frame.
            const float a = alive ? alive->loadingModel().BgAlpha() : 1.0f;
            if (!t.uncovered && a == 0) t.uncovered = f;
            if (t.uncovered && !t.coverBegins && a > 0) t.coverBegins = f;
            if (t.coverBegins && !t.covered && a == 1) {
                t.covered = f;
                downForceWhenCovered = BaseBody::DOWN_FORCE();
                EXPECT_FALSE(alive) << "the loader ends in the frame that covers its screen";
            }
        }
        engine::Time::timeScale(1);
        return t;
    }
    std::string Track() const { return source->clip() ? source->clip()->path() : std::string(); }

    engine::AudioSource* source = nullptr;
    Level3* loader = nullptr;
    std::map<std::string, int> prepareFrames;
    int downForceWhenCovered = 0;
};

TEST_F(LoaderScene, MinimumTimesFadesAndSlowLoads) {
    struct Row {
        const char* name;
        std::string next;
        float timeScale;
        int prepare;
        Timeline want;
    };
    // Start is frame 1 (1/30 s): the screen uncovers over 0.5 s (15 frames after a frame's wait);
    // the cover fades in over 15 frames after the wait, the switch comes in the frame after.
    const Row rows[] = {
        {"main menu: 4 s", KV::SceneSwitch::Level2, 1, 1, {17, 123, 137, 138}},
        {"main menu, game paused", KV::SceneSwitch::Level2, 0.00001f, 1, {17, 123, 137, 138}},
        {"battle: 2 s", "Battle", 1, 1, {17, 63, 77, 78}},
        {"battle at double game speed", "Battle", 2, 1, {17, 63, 77, 78}},
        {"battle that loads in 0.5 s", "Battle", 1, 15, {17, 63, 77, 78}},
        // Prepared in frame 201: covered 0.5 s after the frame that sees it.
        {"main menu slower than 4 s", KV::SceneSwitch::Level2, 1, 200, {17, 204, 218, 219}},
        {"battle slower than 2 s", "Battle", 1, 100, {17, 104, 118, 119}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prepareFrames[r.next] = r.prepare;
        EXPECT_EQ(Run(r.next, r.timeScale), r.want);
        EXPECT_EQ(world->Find("Loader"), nullptr);
        EXPECT_NE(world->Find("from " + r.next), nullptr);
    }
}

TEST_F(LoaderScene, MusicAndDownForceFollowTheNextScene) {
    BaseBody::DOWN_FORCE() = 40;
    Run("Battle", 1);
    EXPECT_EQ(downForceWhenCovered, BaseBody::DOWN_FORCE_BACK);
    EXPECT_EQ(Track(), "Music/Ingame");
    BaseBody::DOWN_FORCE() = 40;
    Run(KV::SceneSwitch::Level2, 1);
    EXPECT_EQ(BaseBody::DOWN_FORCE(), 40);  // only a battle resets it
    EXPECT_EQ(Track(), "Music/Main");
    EXPECT_TRUE(source->isPlaying());
    // The loader marks its scene while it is up; the next scene keeps NextLevel.
    EXPECT_EQ(KV::SceneSwitch::NextLevel(), KV::SceneSwitch::Level2);
}

TEST_F(LoaderScene, CompletionEventsRunOnceBeforeTheSwitch) {
    KV::SceneSwitch::NextLevel("Battle");
    world->LoadScene(KV::SceneSwitch::Level3);
    Frame();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(LevelManager::IsInLevel3());
    EXPECT_FLOAT_EQ(loader->loadingModel().BgAlpha(), 1);
    std::vector<std::string> order;
    struct Recorder {
        std::vector<std::string>* out;
        void Complete() { out->push_back("loadComplete:" + engine::World::Current().activeScene()); }
        void Fade() { out->push_back("FadeOn"); }
    } rec{&order};
    loader->loadComplete += Callback<>(&rec, &Recorder::Complete);
    loader->FadeOn += Callback<>(&rec, &Recorder::Fade);
    Frame(90);
    EXPECT_EQ(order, (std::vector<std::string>{"loadComplete:Level3", "FadeOn"}));
    EXPECT_EQ(world->activeScene(), "Battle");
    EXPECT_TRUE(LevelManager::IsInLevel3());  // a battle does not set the current level
}

}  // namespace

namespace {

TEST_F(LoaderScene, LoadingPageBarRunsOnTheFixedStepClockThenOpensTheMainMenu) {
    world->RegisterScene(KV::SceneSwitch::Level2, [](engine::World& w) { w.CreateObject("menu"); });
    auto* page = world->CreateObject("LoadingPage")->AddComponent<LoadingPage>();
    Frame();
    EXPECT_EQ(page->titleSprite(), LoadingModel::LogoEN);
    EXPECT_FLOAT_EQ(page->loadingVal(), 0);
    engine::TaskHandle off = page->StartTask(page->UpdateProcessBar(0.1f, false));
    EXPECT_TRUE(off->finished());   // without the fixed clock it does nothing
    engine::Time::timeScale(0.5f);  // game time, and with it the fixed steps, at half speed
    page->StartTask(page->UpdateProcessBar(0.1f, true));
    // 0.02 s steps in frames of 1/60 s of game time: 1, 1, 0, 1, 1, 1 of them (the full-speed frames
    // before left 1/150 s over), so the bar moves by fifths and stands still once.
    std::vector<float> bar{page->loadingVal()};
    for (int f = 0; f < 6; ++f) {
        Frame();
        bar.push_back(page->loadingVal());
    }
    engine::Time::timeScale(1);
    const std::vector<float> want{0, 0.2f, 0.4f, 0.4f, 0.6f, 0.8f, 1};
    ASSERT_EQ(bar.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(bar[i], want[i], 1e-5) << i;
    Frame();
    EXPECT_EQ(world->activeScene(), KV::SceneSwitch::Level2);
}

}  // namespace
