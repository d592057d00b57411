/*
 * Checks a key-value store with two scopes, one that lasts and one that ends with the registered
 * SGData object. The tests create and destroy SGData objects directly to stand in for scenes being
 * loaded and unloaded. Game values are shared by all tests of the program, so each test removes
 * the ones it puts.
 */
#include "game/core/SGData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Scope = SGData::DataScope;

TEST(SGData, PutGetPopAndNullRemoves) {
    for (Scope scope : {Scope::Game, Scope::Scene}) {
        SCOPED_TRACE(static_cast<int>(scope));
        SGData::Put("absent", nullptr, scope);
        EXPECT_FALSE(SGData::HasKey("absent", scope));
        SGData::Put("k", 5, scope);
        // The second put changes the value's type as well, from number to text.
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

// A typed read gives the stored value when its type matches and the caller's default otherwise.
// The defaults are picked to expose a conversion: 7 read as a bool would be true, so the default
// there is false.
TEST(SGData, TypedReadsNeverConvert) {
    const Scope g = Scope::Game;
    SGData::Put("f", 0.5f, g);
    SGData::Put("i", 7, g);
    // 2^40 does not fit a 32-bit int; cut down to 32 bits it would read as 0, not as the default
    // -1.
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
    EXPECT_EQ(SGData::GetBool("i", false, g), false);
    EXPECT_EQ(SGData::GetBool("missing", true, g), true);

    // A pop of the wrong type still removes the key.
    EXPECT_EQ(SGData::PopInt("f", 5, g), 5);
    EXPECT_FALSE(SGData::HasKey("f", g));
    EXPECT_EQ(SGData::PopString("s", "d", g), "text");
    EXPECT_EQ(SGData::PopBool("b", false, g), true);
    // The 2 is the default, as the stored 7 is an integer and not a float.
    EXPECT_EQ(SGData::PopFloat("i", 2, g), 2.0f);
    EXPECT_EQ(SGData::PopInt("big", 0, g), 0);
    EXPECT_FALSE(SGData::HasKey("i", g));
    EXPECT_FALSE(SGData::HasKey("big", g));
}

TEST(SGData, SceneValuesEndWithTheirSceneGameValuesStay) {
    // End whatever scene earlier uses of the scene scope stood in for.
    std::make_unique<SGData>().reset();
    auto scene1 = std::make_unique<SGData>();
    EXPECT_EQ(&SGData::inst(), scene1.get());
    SGData::Put("Level0LoadingTip", "tip", Scope::Scene);
    SGData::Put("Level0LoadingProgress", 0.9f, Scope::Game);
    scene1.reset();  // the scene is unloaded

    auto scene2 = std::make_unique<SGData>();
    EXPECT_EQ(&SGData::inst(), scene2.get());
    EXPECT_FALSE(SGData::HasKey("Level0LoadingTip", Scope::Scene));
    EXPECT_EQ(SGData::PopFloat("Level0LoadingProgress", 0, Scope::Game), 0.9f);
    SGData::Put("again", 1, Scope::Scene);

    // A second component does not take over, but destroying it releases the registered one.
    auto extra = std::make_unique<SGData>();
    EXPECT_EQ(&SGData::inst(), scene2.get());
    EXPECT_TRUE(SGData::HasKey("again", Scope::Scene));
    extra.reset();
    // scene2 is still alive here, so a different address proves that it lost its registration, and
    // its values went with it.
    EXPECT_NE(&SGData::inst(), scene2.get());
    EXPECT_FALSE(SGData::HasKey("again", Scope::Scene));
}

}  // namespace
