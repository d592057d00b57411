/*
 * Loads scene files into a World and checks the root objects that result, for direct and
 * asynchronous loads, scene switches and scenes that fail. A load call only makes a request; its
 * effect shows after Frame(), so the tests request, advance and then compare root names. An
 * asynchronous load returns a handle whose progress and isDone are read between frames and whose
 * allowSceneActivation holds the switch back. Content comes from the "good" fixtures unless a test
 * selects a temporary directory.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "TestSupport.h"
#include "engine/resources/Resources.h"
#include "engine/time/Task.h"

using namespace engine;
using restest::ErrorLog;
using restest::Fixture;
using restest::Gun;
using restest::Marker;

namespace {

class SceneFileTest : public restest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Comes after the base set-up, so the fixture directory is the one in force when a test
        // starts.
        Resources::Install(world, Fixture("good"));
    }
    // Skips roots that are no longer alive but still listed. The order of world.roots() is kept,
    // and the tests compare it.
    std::vector<std::string> RootNames() const {
        std::vector<std::string> out;
        for (SceneObject* r : world.roots())
            if (r->alive()) out.push_back(r->name());
        return out;
    }
};

TEST_F(SceneFileTest, SceneSwitchKeepsPersistentObjects) {
    world.LoadScene("Battle");
    EXPECT_TRUE(RootNames().empty());  // applied at the start of the next frame
    Frame();
    ASSERT_EQ(RootNames(), (std::vector<std::string>{"Field", "Camp", "Music"}));
    EXPECT_EQ(world.activeScene(), "Battle");
    // References between root objects of a scene, and to templates, resolve.
    SceneObject* camp = world.Find("Camp");
    auto* gun = camp->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    // The Gun sits on Camp but points below Field, so the reference crosses from one root object
    // to another.
    EXPECT_EQ(gun->barrel.get(), world.Find("Field/Ground"));
    EXPECT_EQ(gun->barrel->layer(), 8);
    ASSERT_TRUE(gun->bullet);
    EXPECT_EQ(gun->bullet->name(), "Gun");
    EXPECT_EQ(camp->scene(), "Battle");

    SceneObject* music = world.Find("Music");
    // Only Music is marked, so the next switch removes Field with its child Ground, and Camp too.
    World::DontDestroyOnLoad(music);
    // A Ref tests false once its object is gone, so these can still be examined after the switch,
    // when raw pointers would dangle.
    Ref<SceneObject> field(world.Find("Field")), ground(world.Find("Field/Ground"));
    world.LoadScene("Menu");  // a bare list of objects
    Frame();
    EXPECT_FALSE(field);
    EXPECT_FALSE(ground);
    // The surviving object stays ahead of those the new scene adds.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Music", "Menu"}));
    EXPECT_EQ(world.Find("Menu")->GetComponent<Marker>()->id, 3);
    EXPECT_EQ(world.activeScene(), "Menu");
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressAndWakesAWaitingTask) {
    auto load = world.LoadSceneAsync("Battle");
    EXPECT_EQ(load->progress, 0.0f);
    EXPECT_FALSE(load->isDone);
    bool sawScene = false;
    // Plain parameters: g++ 12 mishandles by-value class parameters of coroutine lambdas.
    auto waiter = [](const SceneLoad* l, bool& saw) -> Task {
        co_await WaitUntil([l] { return l->isDone; });
        saw = World::Current().Find("Camp") != nullptr;
    };
    // The task holds a raw pointer to the load and a reference to sawScene, so both must outlive
    // it.
    TaskHandle task = Task::Start(waiter(load.get(), sawScene));
    // One frame has to finish the load and also resume the task. Camp must exist by the time the
    // waiter sees isDone, or sawScene stays false.
    Frame();
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(sawScene);
    EXPECT_TRUE(task->done());
}

TEST_F(SceneFileTest, BrokenSceneCreatesNothingAndSaysWhere) {
    restest::TempContent broken;
    // The first object is sound and only the second has a bad reference, so an empty root list
    // proves that nothing of a broken scene is created, not even the objects before the problem.
    // Indices in the reported path count from zero: objects/1 is "Bad".
    const std::string file = broken.Write(
        "scenes/Broken.json", R"({"objects": [{"name": "Keep"}, {"name": "Bad", "components": [{"type": "Gun",
            "barrel": {"ref": "Nowhere"}}]}]})");
    Resources::SetContentDir(broken.dir());
    ErrorLog log;
    world.LoadScene("Broken");
    Frame();
    EXPECT_TRUE(RootNames().empty());
    EXPECT_TRUE(log.Mentions(file + ": /objects/1/components/0/barrel: no object at \"Nowhere\""))
        << log.All();
}

TEST_F(SceneFileTest, UnknownOrUnsafeSceneNamesLoadNothing) {
    // The second name leads back to an existing scene file, but by leaving the scenes folder, and
    // must fail just like a name with no file.
    for (const char* name : {"Nowhere", "../scenes/Battle", "/Battle"}) {
        SCOPED_TRACE(name);
        ErrorLog log;
        world.LoadScene(name);
        Frame();
        EXPECT_TRUE(RootNames().empty());
        EXPECT_TRUE(log.Mentions("couldn't be loaded")) << log.All();
    }
}

}  // namespace

TEST_F(SceneFileTest, AsyncLoadReadsTheFileThenWarmsEachTemplateAFrame) {
    restest::TempContent c;
    c.Write("resources/Prefab/A.json", R"({"name": "A", "components": []})");
    c.Write("resources/Prefab/B.json", R"({"name": "B", "components": []})");
    // Three objects name two different templates. "Again" repeats Prefab/A and adds no step, which
    // leaves three steps: the file, A and B.
    const std::string two = R"({"objects": [
        {"name": "One", "components": [{"type": "Gun", "bullet": {"template": "Prefab/A"}}]},
        {"name": "Two", "components": [{"type": "Gun", "bullet": {"template": "Prefab/B"}}]},
        {"name": "Again", "components": [{"type": "Gun", "bullet": {"template": "Prefab/A"}}]}]})";
    Resources::SetContentDir(c.dir());
    // With one step a frame, progress can be followed as 0.3, 0.6 and 0.9.
    world.SetScenePreparationSteps(1);
    for (bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "file changed after its preparation" : "file as prepared");
        c.Write("scenes/Two.json", two);
        auto load = world.LoadSceneAsync("Two");
        // Holds the finished preparation at 0.9, which is why the fourth frame below shows no
        // further progress and isDone stays false.
        load->allowSceneActivation = false;
        // One step for the file, one for each template it names.
        for (float want : {0.3f, 0.6f, 0.9f, 0.9f}) {
            Frame();
            EXPECT_FLOAT_EQ(load->progress, want);
        }
        EXPECT_FALSE(load->isDone);
        // Written after preparation has ended but before activation, so the scene must be built
        // from the file as it is now and not from what was prepared.
        if (changedMeanwhile) c.Write("scenes/Two.json", R"({"objects": [{"name": "Rewritten"}]})");
        load->allowSceneActivation = true;
        Frame();
        EXPECT_TRUE(load->isDone);
        using Names = std::vector<std::string>;
        const Names want = changedMeanwhile ? Names{"Rewritten"} : Names{"One", "Two", "Again"};
        EXPECT_EQ(RootNames(), want);
        if (!changedMeanwhile) {
            ASSERT_TRUE(world.Find("Two")->GetComponent<Gun>()->bullet);
            EXPECT_EQ(world.Find("Two")->GetComponent<Gun>()->bullet->name(), "B");
        }
    }
}
