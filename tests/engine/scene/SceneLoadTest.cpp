// Scenes loaded asynchronously: preparation over frames, the hold at 0.9, activation on request,
// and the loading scene that ends itself as it lets the next one in.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/time/Task.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace engine;
using sktest::Probe;

namespace {

// Each test starts with the scene "old" active and its probe updated once. Unregistered names go
// through a loader that accepts anything and a preparer whose length the test can set.
class SceneLoadTest : public sktest::WorldTest {
protected:
    SceneLoadTest() {
        world.RegisterScene("old", [](World& w) { w.CreateObject("fromOld")->AddComponent<Probe>(); });
        world.SetSceneLoader([](World& w, const std::string& name) {
            w.CreateObject("from " + name);
            return true;
        });
        // A scene of the loader prepares in `steps` steps.
        world.SetScenePreparer([this](const std::string& name) -> ScenePreparation {
            asked.push_back(name);
            // The counter lives in the closure, so every load counts its own steps from zero. The
            // result is the finished share, and reaching 1 ends the preparation. steps is read on
            // each call, so it must be set before the load starts.
            return [this, done = 0]() mutable {
                ++done;
                ++stepsRun;
                return static_cast<float>(done) / static_cast<float>(steps);
            };
        });
        world.SetScenePreparationSteps(1);
        world.LoadScene("old");
        Step(1);
    }
    int steps = 4;
    int stepsRun = 0;
    std::vector<std::string> asked;
};

TEST_F(SceneLoadTest, PreparationSpreadsOverFramesAndProgressStopsAtNinetyPercent) {
    struct Row {
        const char* name;
        int steps, perFrame;
        bool allow;
        std::vector<float> progress;  // after each frame
        int activatedAfter;           // frames; 0: still held at the end
    };
    // Preparation fills the first 0.9 of the progress: one step of four gives 0.25 * 0.9 = 0.225.
    // When the last step finishes and activation is allowed, the scene switches in the same frame
    // and progress jumps to 1.
    const Row rows[] = {
        {"one step a frame", 4, 1, true, {0.225f, 0.45f, 0.675f, 1}, 4},
        {"held back", 4, 1, false, {0.225f, 0.45f, 0.675f, 0.9f, 0.9f}, 0},
        {"two steps a frame", 4, 2, true, {0.45f, 1}, 2},
        {"budget larger than the work", 3, 8, false, {0.9f, 0.9f}, 0},
        {"nothing left after the first step", 1, 1, true, {1}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every row needs "fromOld" back. After a held row this plain load also replaces the load
        // that is still waiting.
        world.LoadScene("old");
        Step(1);
        steps = r.steps;
        stepsRun = 0;
        world.SetScenePreparationSteps(r.perFrame);
        auto load = world.LoadSceneAsync("next");
        load->allowSceneActivation = r.allow;
        EXPECT_EQ(stepsRun, 0);  // nothing before the next frame
        for (size_t f = 0; f < r.progress.size(); ++f) {
            Step(1);
            EXPECT_FLOAT_EQ(load->progress, r.progress[f]) << "frame " << f + 1;
            // A zero in activatedAfter makes this false for every frame, which is what the held
            // rows expect. In the first row it turns true at f = 3, the fourth frame.
            const bool active = r.activatedAfter && static_cast<int>(f) + 1 >= r.activatedAfter;
            EXPECT_EQ(load->isDone, active) << "frame " << f + 1;
            EXPECT_EQ(world.Find("fromOld") == nullptr, active) << "frame " << f + 1;
            EXPECT_EQ(world.Find("from next") != nullptr, active) << "frame " << f + 1;
        }
        EXPECT_EQ(stepsRun, r.steps);  // each step once, none after the preparation ended
    }
}

TEST_F(SceneLoadTest, HeldLoadActivatesInTheFrameAfterItIsAllowed) {
    auto load = world.LoadSceneAsync("next");
    load->allowSceneActivation = false;
    Step(6);
    Probe* old = world.Find("fromOld")->GetComponent<Probe>();
    // One update from the fixture's frame and six from here: four frames of preparation and two of
    // waiting.
    EXPECT_EQ(old->updates, 7);  // the old scene runs on while the load waits
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    load->allowSceneActivation = true;
    // Setting the flag does nothing by itself. The world looks at it in the next frame.
    EXPECT_FALSE(load->isDone);
    Step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1);
    EXPECT_EQ(world.activeScene(), "next");
    EXPECT_EQ(stepsRun, 4);
}

TEST_F(SceneLoadTest, LoadingSceneLetsTheNextInAndDestroysItselfInTheSameStep) {
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "loader kept across loads" : "loader in its scene");
        world.LoadScene("old");
        Step(1);
        Ref<SceneObject> loader(world.CreateObject("loader"));
        if (persistent) World::DontDestroyOnLoad(loader.get());
        Probe* p = loader->AddComponent<Probe>();
        std::shared_ptr<SceneLoad> load = world.LoadSceneAsync("next");
        load->allowSceneActivation = false;
        // The task takes its pointers as parameters, which the coroutine keeps, instead of
        // capturing them. The load handle in the test keeps the SceneLoad alive meanwhile.
        auto run = [](Probe* self, SceneLoad* l) -> Task {
            WaitUntil prepared([l] { return l->progress >= 0.9f; });
            co_await prepared;
            l->allowSceneActivation = true;
            // The order matters to the test: the load is released first, then its owner goes away
            // at the end of that frame, and the switch in the next frame must still happen without
            // it.
            World::Destroy(self->gameObject());
        };
        TaskHandle task = p->StartTask(run(p, load.get()));
        Step(4);  // prepared in frame 4; the task sees it in the same frame
        EXPECT_FALSE(loader);
        EXPECT_FALSE(load->isDone);
        EXPECT_TRUE(task->finished());
        Step(1);
        EXPECT_TRUE(load->isDone);
        EXPECT_EQ(world.activeScene(), "next");
        EXPECT_EQ(world.Find("loader"), nullptr);
        EXPECT_EQ(Count(LogKind::Exception) + Count(LogKind::Error), 0u);
    }
    auto& j = sktest::Journal();
    // One destruction per round. A kept loader is not destroyed by the switch, so in the second
    // round the line can come only from its own Destroy call.
    EXPECT_EQ(std::count(j.begin(), j.end(), "loader.OnDestroy"), 2);
}

TEST_F(SceneLoadTest, LaterLoadSupersedesAPendingOne) {
    auto first = world.LoadSceneAsync("first");
    first->allowSceneActivation = false;
    Step(5);
    auto second = world.LoadSceneAsync("second");
    // The earlier load is marked as soon as the second one is requested, with no frame in between.
    EXPECT_TRUE(first->superseded);
    EXPECT_FALSE(second->superseded);
    Step(4);
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(first->isDone);
    // Allowing a superseded load must not bring it back.
    first->allowSceneActivation = true;
    Step(2);
    EXPECT_EQ(world.activeScene(), "second");
    EXPECT_EQ(world.Find("from first"), nullptr);
    // A plain load also takes the place of a pending one.
    auto third = world.LoadSceneAsync("third");
    world.LoadScene("old");
    // Six frames are more than the four the third load would have needed, so it would show up if
    // it were still pending.
    Step(6);
    EXPECT_TRUE(third->superseded);
    EXPECT_FALSE(third->isDone);
    EXPECT_EQ(world.activeScene(), "old");
    // "third" is listed although it was replaced before any frame ran: the preparer is asked at
    // the request itself, and only its steps wait for frames.
    EXPECT_EQ(asked, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(SceneLoadTest, BuilderScenesNeedNoPreparationAndAFailingStepEndsIt) {
    world.RegisterScene("built", [](World& w) { w.CreateObject("fromBuilt"); });
    auto load = world.LoadSceneAsync("built");
    Step(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(asked.empty());

    world.SetScenePreparer([](const std::string&) -> ScenePreparation {
        // The exception is logged and ends the preparation instead of the load. Activation follows
        // in the same frame, and the loader still builds the scene.
        return []() -> float { throw std::runtime_error("disk gone"); };
    });
    load = world.LoadSceneAsync("broken");
    Step(1);
    EXPECT_TRUE(Logged(LogKind::Exception, "disk gone"));
    EXPECT_TRUE(load->isDone);  // the activation does what the preparation did not
    EXPECT_NE(world.Find("from broken"), nullptr);
}

// The sign-in scene switches its component off and lets the same component's task carry the load.
TEST_F(SceneLoadTest, TaskOfADisabledComponentKeepsWaitingOnItsLoad) {
    Probe* p = world.CreateObject("signin")->AddComponent<Probe>();
    std::vector<std::string> seen;
    auto run = [](Probe* self, std::vector<std::string>* out) -> Task {
        self->enabled(false);
        co_await WaitRealSeconds(0.1f);
        out->push_back("waited");
        auto l = World::Current().LoadSceneAsync("next");
        l->allowSceneActivation = false;
        // The shared pointer stays in the coroutine's frame, so the raw pointer used by the
        // condition is valid for as long as the task lives.
        SceneLoad* raw = l.get();
        WaitUntil prepared([raw] { return raw->progress >= 0.9f; });
        co_await prepared;
        out->push_back("prepared");
        raw->allowSceneActivation = true;
        // The switch comes at the start of the next frame and destroys this object, so the task is
        // stopped before the wait can resume it.
        co_await NextFrame();
        out->push_back("unreached: the scene switch stops the task");
    };
    TaskHandle task = p->StartTask(run(p, &seen));
    // The task's body runs up to its first wait inside StartTask, so the component is already off
    // before any frame.
    EXPECT_FALSE(p->enabled());
    // At 1/30 s a frame, three frames cover the 0.1 s wait. The load requested then needs four
    // more for its steps, and one last frame makes the switch.
    Step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"waited"}));
    EXPECT_EQ(p->updates, 0);
    Step(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"waited", "prepared"}));
    Step(1);
    EXPECT_EQ(world.activeScene(), "next");
    // A task stopped from outside also reports itself as finished.
    EXPECT_TRUE(task->finished());
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
