/*
 * Checks the two-scope key-value store as a component living in an engine world. Scene values
 * belong to the registered SGData, which is found in the loaded scene or made as a temporary
 * object when the scene has none. Game values need no component and last until the world ends. The
 * fixture builds a new world for each test, so no value passes from one test to the next, and
 * Load() switches scenes where a test needs that.
 */
#include "game/core/blackboard/SGData.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

using Scope = SGData::DataScope;

class SGDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log level is shared by the whole program, so it is set here and not taken over from
        // whichever test ran before.
        MyDebug::Debug::logLevel(MyDebug::LogLevel::ALL);
        world = std::make_unique<engine::World>();
        // Each scene carries its own SGData, as the game's scenes do.
        for (const char* name : {"Level1", "Level2"})
            world->RegisterScene(name,
                                 [](engine::World& w) { w.CreateObject("data")->AddComponent<SGData>(); });
    }
    void TearDown() override { world.reset(); }
    // Runs one frame after asking for the scene, so the checks see it loaded and the scene before
    // it gone.
    void Load(const std::string& scene) {
        world->LoadScene(scene);
        world->Frame(1.0 / 30);
    }

    std::unique_ptr<engine::World> world;
};

TEST_F(SGDataTest, PutGetPopAndNullRemoves) {
    for (Scope scope : {Scope::Game, Scope::Scene}) {
        SCOPED_TRACE(static_cast<int>(scope));
        SGData::Put("absent", nullptr, scope);
        EXPECT_FALSE(SGData::HasKey("absent", scope));
        SGData::Put("k", 5, scope);
        SGData::Put("k", "replaced", scope);
        EXPECT_EQ(SGData::Get("k", scope), "replaced");
        SGData::Put("k", nullptr, scope);
        EXPECT_FALSE(SGData::HasKey("k", scope));
        EXPECT_TRUE(SGData::Get("k", scope).is_null());

        SGData::Put("list", Json::array({1, 2}), scope);
        EXPECT_EQ(SGData::Pop("list", scope), Json::array({1, 2}));
        EXPECT_TRUE(SGData::Pop("list", scope).is_null());
        EXPECT_FALSE(SGData::HasKey("", scope));
    }
}

TEST_F(SGDataTest, TypedReadsNeverConvert) {
    const Scope g = Scope::Game;
    SGData::Put("f", 0.5f, g);
    SGData::Put("i", 7, g);
    // 2^40 is beyond a 32-bit int, so GetInt must give its default and not the low 32 bits, which
    // are 0.
    SGData::Put("big", std::int64_t{1} << 40, g);
    SGData::Put("s", "text", g);
    SGData::Put("b", true, g);
    EXPECT_EQ(SGData::GetFloat("f", -1, g), 0.5f);
    EXPECT_EQ(SGData::GetInt("f", -1, g), -1);
    EXPECT_EQ(SGData::GetInt("i", -1, g), 7);
    EXPECT_EQ(SGData::GetFloat("i", -1, g), -1.0f);
    EXPECT_EQ(SGData::GetInt("big", -1, g), -1);
    EXPECT_EQ(SGData::GetString("i", "d", g), "d");
    EXPECT_EQ(SGData::GetString("s", "d", g), "text");
    EXPECT_EQ(SGData::GetBool("b", false, g), true);
    // A conversion would turn 7 into true; the default false shows that none took place.
    EXPECT_EQ(SGData::GetBool("i", false, g), false);
    EXPECT_EQ(SGData::GetBool("missing", true, g), true);

    // A pop of the wrong type still removes the key.
    EXPECT_EQ(SGData::PopInt("f", 5, g), 5);
    EXPECT_FALSE(SGData::HasKey("f", g));
    EXPECT_EQ(SGData::PopString("s", "d", g), "text");
    EXPECT_EQ(SGData::PopBool("b", false, g), true);
    EXPECT_EQ(SGData::PopFloat("i", 2, g), 2.0f);
    EXPECT_EQ(SGData::PopInt("big", 0, g), 0);
    EXPECT_FALSE(SGData::HasKey("i", g));
    EXPECT_FALSE(SGData::HasKey("big", g));
}

TEST_F(SGDataTest, SceneValuesEndWithTheirSceneGameValuesStay) {
    Load("Level1");
    // The Ref turns false once its object is destroyed, which lets the test ask about the first
    // SGData after Level1 is gone; a plain pointer would dangle.
    engine::Ref<SGData> first(SGData::inst());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name(), "data") << "the scene's own SGData, not a temporary one";
    SGData::Put("Level0LoadingTip", "tip", Scope::Scene);
    SGData::Put("Level0LoadingProgress", 0.9f, Scope::Game);

    Load("Level2");
    EXPECT_FALSE(SGData::HasKey("Level0LoadingTip", Scope::Scene));
    EXPECT_EQ(SGData::PopFloat("Level0LoadingProgress", 0, Scope::Game), 0.9f);
    EXPECT_FALSE(first) << "went with its scene";
    EXPECT_EQ(SGData::inst()->gameObject()->name(), "data");
}

TEST_F(SGDataTest, GameValuesEndWithTheWorld) {
    SGData::Put("RewardMedal", 4, Scope::Game);
    // The old world is ended first on its own: a plain assignment would build the new world while
    // the old one still lives.
    world.reset();
    world = std::make_unique<engine::World>();
    EXPECT_FALSE(SGData::HasKey("RewardMedal", Scope::Game)) << "a new run starts without them";
}

TEST_F(SGDataTest, DestroyingAnySGDataReleasesTheRegisteredOne) {
    // SGData::inst() is called before the second component is added, so the scene's own one is the
    // registered one.
    Load("Level1");
    SGData* registered = SGData::inst();
    SGData::Put("again", 1, Scope::Scene);
    // A second component does not take over, but destroying it releases the registered one.
    auto* extra = world->CreateObject("extra")->AddComponent<SGData>();
    EXPECT_EQ(SGData::inst(), registered);
    EXPECT_TRUE(SGData::HasKey("again", Scope::Scene));
    engine::World::Destroy(extra);
    // Carries out the pending destroy at once, without running a frame.
    world->FlushDestroys();
    // The registered component itself still lives; its values are lost because the registration
    // was released.
    EXPECT_FALSE(SGData::HasKey("again", Scope::Scene));
    EXPECT_EQ(SGData::inst(), registered) << "found again by the next use";
}

// No scene is loaded here, so the first use of the scene scope has to create its holder.
TEST_F(SGDataTest, WithoutAnSGDataInTheSceneATemporaryOneHoldsTheSceneValues) {
    SGData::Put("k", 1, Scope::Scene);
    ASSERT_TRUE(SGData::Exist());
    EXPECT_EQ(SGData::inst()->gameObject()->name(), "A Temp Instance of SGData");
    EXPECT_EQ(SGData::GetInt("k", 0, Scope::Scene), 1);
}

TEST_F(SGDataTest, WithoutAWorldSceneValuesAreNotKept) {
    // TearDown resets the pointer again, which does nothing on an empty one.
    world.reset();
    LogCapture log;
    SGData::Put("k", 1, Scope::Scene);
    EXPECT_FALSE(SGData::HasKey("k", Scope::Scene));
    EXPECT_TRUE(SGData::Pop("k", Scope::Scene).is_null());
    // At least one and not an exact number, since each of the three scene calls may try the
    // creation anew.
    EXPECT_GE(log.Count(engine::LogKind::Error, "Problem during the creation of SGData"), 1);
    SGData::Put("g", 2, Scope::Game);  // the game scope needs no component
    EXPECT_EQ(SGData::PopInt("g", 0, Scope::Game), 2);
}

}  // namespace
