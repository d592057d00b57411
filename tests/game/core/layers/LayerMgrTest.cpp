/*
 * Feeds small JSON tables to PhysicsLayerTable, installs them, and reads the layer numbers and bit
 * masks back through LayerMgr. LayerMgr looks the names up once and keeps the numbers, so a test
 * has to install its table before its first Inst() call. The last tests leave LayerMgr out and
 * question the table itself: which layers collide, and which tables or files it refuses with which
 * exception.
 */
#include "game/core/layers/LayerMgr.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/scene/World.h"
#include "game/core/layers/PhysicsLayerTable.h"
#include "tests/support/HostileJson.h"
#include "tests/support/TestSupport.h"

namespace {

class LayerMgrTest : public ::testing::Test {
protected:
    engine::World world;  // the table and the numbers read from it live as long as it
    static void Install(const char* json) {
        PhysicsLayerTable::Install(PhysicsLayerTable::FromJson(Json::parse(json)));
    }
};

TEST_F(LayerMgrTest, NumbersAndMasksComeFromTheTable) {
    Install(
        R"({"layers": [{"number": 8, "name": "A"}, {"number": 9, "name": "B"}, {"number": 0, "name": "Terrain"},
                           {"number": 31, "name": "MineA"}, {"number": 3, "name": "Camp"}]})");
    const LayerMgr& m = LayerMgr::Inst();
    EXPECT_EQ(m.Layer_A(), 8);
    EXPECT_EQ(m.Layer_B(), 9);
    // A mask is 1 shifted left by the layer number: 1 << 8 is 256, 1 << 9 is 512, and layer 0
    // gives 1.
    EXPECT_EQ(m.LayerMask_A(), 256);
    EXPECT_EQ(m.LayerMask_B(), 512);
    EXPECT_EQ(m.LayerMaks_Terrain(), 1);
    EXPECT_EQ(m.LayerMask_MineA(), INT_MIN);
    EXPECT_EQ(m.Layer_Camp(), 3);
    // Missing names read -1; a missing mask layer gives bit 31.
    EXPECT_EQ(m.Layer_Missile(), -1);
    EXPECT_EQ(m.Layer_Carrier(), -1);
    EXPECT_EQ(m.Layer_MineB(), -1);
    // The same value as the real layer 31 above: a mask can't show that its name was missing, only
    // the number -1 can.
    EXPECT_EQ(m.LayerMask_MineB(), INT_MIN);
}

// A lost name would aim masks at layer 31 without a word: each one is reported once.
TEST_F(LayerMgrTest, EachMissingNameIsLoggedOnce) {
    // Leaves out MineB and Carrier, which accounts for the two errors expected below.
    Install(
        R"({"layers": [{"number": 8, "name": "A"}, {"number": 9, "name": "B"}, {"number": 10, "name": "Terrain"},
                           {"number": 11, "name": "Missile"}, {"number": 12, "name": "Camp"}, {"number": 13, "name": "GUI"},
                           {"number": 5, "name": "UI"}, {"number": 14, "name": "MineA"}]})");
    test_support::LogEntries log;
    LayerMgr::Inst();
    LayerMgr::Inst();
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "no layer"), 2);
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "\"MineB\""), 1);
    EXPECT_EQ(log.CountContaining(engine::LogKind::Error, "\"Carrier\""), 1);
    EXPECT_EQ(LayerMgr::Inst().Layer_MineB(), -1);
}

TEST_F(LayerMgrTest, LooksTheNamesUpOnlyOnce) {
    Install(R"({"layers": [{"number": 8, "name": "A"}]})");
    const LayerMgr& m = LayerMgr::Inst();
    // Moves A from 8 to 20 after the first lookup; the manager stays the same object and goes on
    // answering 8.
    Install(R"({"layers": [{"number": 20, "name": "A"}]})");
    EXPECT_EQ(&LayerMgr::Inst(), &m);
    EXPECT_EQ(LayerMgr::Inst().Layer_A(), 8);
}

// The game's own settings define every layer the battle code names, on distinct numbers.
TEST_F(LayerMgrTest, TheGameSettingsDefineEveryLayer) {
    PhysicsLayerTable t =
        PhysicsLayerTable::Load(std::string(SK_SOURCE_DIR) + "/content/" + PhysicsLayerTable::kSettingsPath);
    PhysicsLayerTable::Install(t);
    const LayerMgr& m = LayerMgr::Inst();
    int layers[] = {m.Layer_Camp(), m.Layer_A(),  m.Layer_B(),     m.Layer_Terrain(), m.Layer_Missile(),
                    m.Layer_GUI(),  m.Layer_UI(), m.Layer_MineA(), m.Layer_MineB(),   m.Layer_Carrier()};
    // One bit per layer number already met: layer 8 sets 256, and a second name on 8 would find
    // that bit set.
    unsigned seen = 0;
    for (int l : layers) {
        // Stops the test on a missing name, since shifting by -1 below would be undefined
        // behaviour.
        ASSERT_GE(l, 0);
        EXPECT_FALSE(seen & (1u << l)) << "layer " << l << " named twice";
        seen |= 1u << l;
    }
    // What the battle relies on: units stand on the ground, shots hit units, mines react to the
    // other side only.
    EXPECT_TRUE(t.Collides(m.Layer_A(), m.Layer_Terrain()));
    EXPECT_TRUE(t.Collides(m.Layer_Missile(), m.Layer_B()));
    EXPECT_TRUE(t.Collides(m.Layer_MineA(), m.Layer_B()));
    EXPECT_FALSE(t.Collides(m.Layer_MineA(), m.Layer_A()));
    EXPECT_TRUE(t.Collides(m.Layer_Carrier(), m.Layer_Terrain()));
}

TEST_F(LayerMgrTest, CollisionMatrixIsSymmetric) {
    auto t = PhysicsLayerTable::FromJson(Json::parse(
        R"({"layers": [{"number": 1, "name": "X"}, {"number": 2, "name": "Y"}, {"number": 3, "name": "Z"}],
            "collisions": [["X", "Y"], ["Z", "Z"]]})"));
    EXPECT_TRUE(t.Collides(1, 2));
    EXPECT_TRUE(t.Collides(2, 1));
    EXPECT_TRUE(t.Collides(3, 3));
    EXPECT_FALSE(t.Collides(1, 3));
    // A layer meets itself only when a pair names it twice, as Z does.
    EXPECT_FALSE(t.Collides(1, 1));
    // Numbers outside 0 to 31 collide with nothing.
    EXPECT_FALSE(t.Collides(-1, 2));
    EXPECT_FALSE(t.Collides(1, 32));
    EXPECT_EQ(t.CollisionMask(1), 1u << 2);
    EXPECT_EQ(t.LayerToName(2), "Y");
    EXPECT_EQ(t.LayerToName(40), "");
    EXPECT_EQ(t.NameToLayer("x"), -1);
}

TEST_F(LayerMgrTest, MalformedTablesAreRefused) {
    for (const char* json : {
             R"([])",
             R"({"collisions": []})",
             R"({"layers": [{"number": 32, "name": "A"}]})",
             R"({"layers": [{"number": -1, "name": "A"}]})",
             R"({"layers": [{"number": 1.5, "name": "A"}]})",
             R"({"layers": [{"number": 1, "name": ""}]})",
             R"({"layers": [{"number": 1, "name": "A"}, {"number": 1, "name": "B"}]})",
             R"({"layers": [{"number": 1, "name": "A"}, {"number": 2, "name": "A"}]})",
             R"({"layers": [{"number": 1, "name": "A"}], "collisions": [["A", "Q"]]})",
             R"({"layers": [{"number": 1, "name": "A"}], "collisions": [["A"]]})",
             R"({"layers": [], "gravity": [0]})",
             R"({"layers": [], "gravity": "down"})",
         }) {
        // All the texts are valid JSON, so the refusal comes from the table's own rules: numbers
        // are whole, unique and from 0 to 31, names are unique and not empty, and a collision is a
        // pair of known names.
        EXPECT_THROW(PhysicsLayerTable::FromJson(Json::parse(json)), std::invalid_argument) << json;
    }
    // A missing file gives runtime_error, which a handler for invalid_argument doesn't catch.
    EXPECT_THROW(PhysicsLayerTable::Load("/nonexistent/physics_layers.json"), std::runtime_error);
    // A table built from the game's own reader may hold bytes that are no UTF-8.
    EXPECT_THROW(PhysicsLayerTable::FromJson(Json{{"layers", Json::array({Json{{"number", "\xff"}}})}}),
                 std::invalid_argument);
}

TEST_F(LayerMgrTest, HostileFilesAreRefusedWithTheirName) {
    test_support::TempDir dir;
    for (const std::string& text : test_support::HostileJsonTexts()) {
        const auto path = (dir / "physics_layers.json").string();
        // The temporary stream closes at the end of this statement, so the text is written out
        // before Load reads it; each round overwrites the same file.
        std::ofstream(path, std::ios::binary) << text;
        try {
            PhysicsLayerTable::Load(path);
            ADD_FAILURE() << "taken: " << text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            // rfind from position 0 can only match at the very start, so the message must begin
            // with the path. An invalid_argument let out by Load would miss this handler and fail
            // the test.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
