/*
 * Checks the lifetime rules of two kinds of singletons: components that live on scene objects, and
 * plain objects and table managers that last as long as the current World. The test types count
 * their Init, Release and load calls, and the tests compare these counts after creating,
 * destroying, searching or reloading instances. Objects are destroyed in two steps, a Destroy call
 * and a later flush, so several tests look at the state on both sides of the flush. The release
 * list and the table inputs are globals shared by the tests, so they have to be reset before use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/core/singletons/DataMgrSingleton.h"
#include "game/core/singletons/DontDestroy.h"
#include "game/core/singletons/ServiceSingleton.h"
#include "game/core/singletons/Singleton.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

struct Counts {
    int inits = 0, releases = 0;
};
// Names of the objects whose component was released, in order (it may be gone when the test looks).
std::vector<std::string> released;

class TestComp : public ComponentSingleton<TestComp> {
    SK_COMPONENT(TestComp, ComponentSingleton<TestComp>)
public:
    Counts counts;
    bool awoken = false;
    void Release() override {
        ++counts.releases;
        released.push_back(gameObject()->name());
    }

protected:
    // This replaces the base's Awake, so the base's step has to be called by hand. The flag then
    // shows that the override itself ran during creation.
    void Awake() override {
        ComponentSingleton<TestComp>::Awake();
        awoken = true;
    }
};

class TestService : public ServiceSingleton<TestService> {
    SK_COMPONENT(TestService, ServiceSingleton<TestService>)
public:
    Counts counts;
    // Counted per instance, not per type, so a test can tell which of two services received the
    // call.
    void Init() override { ++counts.inits; }
    void Release() override {
        ++counts.releases;
        released.push_back(gameObject()->name());
    }
};

}  // namespace

SK_REGISTER(TestComp) {}
SK_REGISTER(TestService) {}

namespace {

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        MyDebug::Debug::logLevel(MyDebug::LogLevel::ALL);
        released.clear();
        world = std::make_unique<engine::World>();
    }
    // The world goes here rather than with the members: log is declared after world and would
    // otherwise be destroyed before it.
    void TearDown() override { world.reset(); }

    // Each component gets an object of its own, so a test can destroy one instance without
    // touching another and recognise it by name.
    template <typename T>
    T* Make(const std::string& name) {
        return world->CreateObject(name)->AddComponent<T>();
    }

    std::unique_ptr<engine::World> world;
    LogCapture log;
};

TEST_F(SingletonTest, InstCreatesATemporaryInstanceOnce) {
    struct Case {
        const char* type;
        std::function<engine::Component*()> inst;
        int warnings;
    };
    const std::string warning = "No instance of TestService, a temporary one is created.";
    for (const Case& c :
         {Case{"TestComp", [] { return static_cast<engine::Component*>(TestComp::inst()); }, 0},
          Case{"TestService", [] { return static_cast<engine::Component*>(TestService::inst()); }, 1}}) {
        engine::Component* first = c.inst();
        ASSERT_NE(first, nullptr) << c.type;
        EXPECT_EQ(first->gameObject()->name(), std::string("A Temp Instance of ") + c.type);
        EXPECT_EQ(c.inst(), first) << c.type;
        // The text names TestService, so the count is 0 in the first round and 1 in the second,
        // where two inst() calls still give one warning.
        EXPECT_EQ(log.Count(engine::LogKind::Warning, warning), c.warnings) << c.type;
    }
    EXPECT_EQ(TestService::inst()->counts.inits, 1);
    EXPECT_TRUE(TestComp::inst()->awoken);
    // One object for each of the two types; the repeated inst() calls added none.
    EXPECT_EQ(world->ObjectCount(), 2u);
}

TEST_F(SingletonTest, InstFindsALiveInstanceBeforeCreating) {
    auto* existing = Make<TestComp>("existing");
    EXPECT_TRUE(TestComp::Exist());  // registered by its creation step
    EXPECT_EQ(TestComp::inst(), existing);
    // Exist never searches or creates.
    EXPECT_FALSE(TestService::Exist());
    EXPECT_EQ(world->ObjectCount(), 1u);
}

TEST_F(SingletonTest, InitRunsOnTheRegisteredServiceForEveryCreation) {
    auto* first = Make<TestService>("first");
    auto* second = Make<TestService>("second");
    // One Init for its own creation and one for the creation of second: the call goes to the
    // registered instance, not to the new one.
    EXPECT_EQ(first->counts.inits, 2);
    EXPECT_EQ(second->counts.inits, 0);
    EXPECT_EQ(TestService::inst(), first);
}

TEST_F(SingletonTest, DestroyingAnyInstanceReleasesTheRegisteredOne) {
    struct Case {
        const char* what;
        const char* destroyed;
        std::vector<std::string> released;
        const char* foundNext;
    };
    // first is registered; destroying second releases first all the same.
    for (const Case& c : {Case{"other one goes", "second", {"first"}, "first"},
                          Case{"registered one goes", "first", {"first"}, "second"}}) {
        // Both rows record into the same global list, so the names of the previous round must go
        // first.
        released.clear();
        auto* first = Make<TestService>("first");
        auto* second = Make<TestService>("second");
        engine::World::Destroy(std::string(c.destroyed) == "first" ? first->gameObject()
                                                                   : second->gameObject());
        // Destroy only marks the object; the flush carries it out, so the list is compared after
        // it.
        world->FlushDestroys();
        EXPECT_EQ(released, c.released) << c.what;
        EXPECT_FALSE(TestService::Exist()) << c.what;
        // Found again, without another Init.
        TestService* next = TestService::inst();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->gameObject()->name(), c.foundNext) << c.what;
        // In the first row the survivor is first, which still has its two Inits from the two
        // creations. In the second row it is second, which never had one. A third Init on being
        // found again would show here.
        EXPECT_EQ(next->counts.inits, std::string(c.foundNext) == "first" ? 2 : 0) << c.what;
        // The survivor is removed too, so that the next round's first is again the one that
        // registers.
        engine::World::Destroy(next->gameObject());
        world->FlushDestroys();
    }
    // A live instance was found in both rounds, so no temporary one was needed.
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "No instance of TestService, a temporary one is created."),
              0);
}

TEST_F(SingletonTest, ADestroyedComponentCountsAsAbsentAtOnce) {
    auto* c = Make<TestComp>("c");
    engine::World::Destroy(c);
    // Checked before the flush: a component marked for destruction no longer counts, even though
    // it has not been torn down yet.
    EXPECT_FALSE(TestComp::Exist());
    world->FlushDestroys();
    EXPECT_EQ(released, std::vector<std::string>{"c"});
    EXPECT_EQ(TestComp::inst()->gameObject()->name(), "A Temp Instance of TestComp");
}

TEST_F(SingletonTest, ATemporaryInstanceMadeWhileCreationWaitsIsStillReturned) {
    TestService* made = nullptr;
    {
        // While this scope is open the creation steps of new components wait, so Init has not run
        // at line's end of inst() and runs when the scope closes.
        engine::World::CreationScope scope;
        made = TestService::inst();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->counts.inits, 0);
        // The waiting instance must be found by the second call as well; otherwise each call
        // inside the scope would make another object.
        EXPECT_EQ(TestService::inst(), made);
    }
    EXPECT_EQ(made->counts.inits, 1);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Problem during the creation of TestService"), 0);
}

TEST_F(SingletonTest, WithoutAWorldCreationFailsWithAnError) {
    // TearDown resets the pointer again, which does nothing on an empty unique_ptr.
    world.reset();
    EXPECT_EQ(TestComp::inst(), nullptr);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Problem during the creation of TestComp"), 1);
}

TEST_F(SingletonTest, DontDestroyKeepsItsObjectAcrossSceneLoads) {
    world->RegisterScene("Next", [](engine::World&) {});
    auto* kept = world->CreateObject("kept");
    kept->AddComponent<DontDestroy>();
    // Refs are used because a raw pointer to a destroyed object could not be tested afterwards.
    engine::Ref<engine::SceneObject> keptRef(kept);
    engine::Ref<engine::SceneObject> goneRef(world->CreateObject("gone"));
    world->LoadScene("Next");
    // The old scene's objects are checked only after a frame has run on the requested load.
    world->Frame(1.0 / 30);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
}

// ---- plain singletons and table managers ----

class Profile : public Singleton<Profile> {
public:
    int gold = 0;
};

// Input and counters for RowsMgr. They are globals because Inst() creates the manager and loads it
// in one go, leaving a test no moment to set up the object itself.
std::vector<std::string> tableRows;
int loads = 0;
bool failLoad = false;

class RowsMgr : public DataMgrSingleton<RowsMgr> {
public:
    std::vector<std::string> rows;
    bool sawSelf = false;

protected:
    void LoadConfig() override {
        ++loads;
        // A reload runs on the same instance, so without this the rows "a", "b" would stay in
        // front of a reloaded "c".
        rows.clear();
        // IsExist is asked first, so Inst() is called only when an instance is already registered
        // and cannot start another creation from inside the load.
        sawSelf = IsExist() && &Inst() == this;
        for (auto& r : tableRows) {
            // Thrown in the middle of the loop, so the rows before "bad" stay in the manager.
            if (failLoad && r == "bad") throw std::runtime_error("malformed row");
            rows.push_back(r);
        }
    }
};

class PlainSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        tableRows = {"a", "b"};
        loads = 0;
        failLoad = false;
    }
    engine::World world;  // plain singletons live as long as it
};

TEST_F(PlainSingletonTest, SingletonIsCreatedOnceOnFirstUse) {
    EXPECT_FALSE(Profile::IsExist());
    Profile::inst().gold = 5;
    EXPECT_TRUE(Profile::IsExist());
    EXPECT_EQ(&Profile::inst(), &Profile::inst());
    EXPECT_EQ(Profile::inst().gold, 5);
}

TEST_F(PlainSingletonTest, InstLoadsOnceAndSeesItself) {
    RowsMgr& m = RowsMgr::Inst();
    EXPECT_EQ(&RowsMgr::Inst(), &m);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(m.sawSelf);  // stored before loading: no recursion
    EXPECT_EQ(m.rows, (std::vector<std::string>{"a", "b"}));
}

TEST_F(PlainSingletonTest, ManualReloadLoadsExactlyOnce) {
    // With no instance yet, the call creates one and loads it; creation and reload together must
    // not load twice.
    RowsMgr::ManualReload();  // never used before
    EXPECT_EQ(loads, 1);

    RowsMgr& held = RowsMgr::Inst();
    tableRows = {"c"};
    RowsMgr::ManualReload();
    EXPECT_EQ(loads, 2);
    // The reload fills the existing object, so references held by callers stay valid and see the
    // new rows.
    EXPECT_EQ(&RowsMgr::Inst(), &held);
    EXPECT_EQ(held.rows, std::vector<std::string>{"c"});
}

TEST_F(PlainSingletonTest, AFailedLoadStaysRegisteredAndIsNotRetried) {
    tableRows = {"a", "bad", "b"};
    failLoad = true;
    // The exception passes through Inst() to the first caller.
    EXPECT_THROW(RowsMgr::Inst(), std::runtime_error);
    EXPECT_TRUE(RowsMgr::IsExist());
    // failLoad is still set, yet this call does not throw: it returns the half-filled instance,
    // with "a" from before the bad row.
    EXPECT_EQ(RowsMgr::Inst().rows, std::vector<std::string>{"a"});
    EXPECT_EQ(loads, 1);
}

TEST_F(PlainSingletonTest, InstancesOutliveSceneLoadsButNotTheWorld) {
    world.RegisterScene("Other", [](engine::World&) {});
    Profile* p = &Profile::inst();
    RowsMgr* m = &RowsMgr::Inst();
    world.LoadScene("Other");
    world.Frame(1.0 / 30);
    EXPECT_EQ(&Profile::inst(), p);
    EXPECT_EQ(&RowsMgr::Inst(), m);
    EXPECT_EQ(loads, 1);
}

// A new World is a new run: nothing of the last one's singletons or tables is left.
TEST(PlainSingletonWorlds, ANewWorldStartsWithoutTheOldInstances) {
    loads = 0;
    tableRows = {"a"};
    {
        engine::World first;
        RowsMgr::Inst();
        Profile::inst();
        EXPECT_TRUE(RowsMgr::IsExist());
    }
    EXPECT_FALSE(RowsMgr::IsExist());
    EXPECT_FALSE(Profile::IsExist());
    engine::World second;
    EXPECT_FALSE(RowsMgr::IsExist());
    RowsMgr::Inst();
    // One load for each world: the second world's first Inst() loads afresh instead of reusing the
    // first world's table.
    EXPECT_EQ(loads, 2);
}

}  // namespace
