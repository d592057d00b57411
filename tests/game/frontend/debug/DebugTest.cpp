/*
 * Runs the debug behaviours in a world that moves 1/30 s a frame and checks what they log, build
 * or move. The fixture resets the clock before it makes the world; Press then queues key events
 * for coming frame numbers and runs those frames itself, so a test can read the result straight
 * after it. The mesh test needs no frame, as it calls a static builder directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "game/frontend/debug/DebugBehaviours.h"
#include "tests/support/TestSupport.h"

namespace {

class Debug : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override { world.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 30.0);
    }
    // Pressed in the next frame, released in the one after.
    void Press(engine::KeyCode key) {
        // An event is tied to a frame number, so it must lie ahead of the current count. Called at
        // frame 5, the key goes down in frame 6 and up in frame 7, and both have run on return.
        engine::Input::Queue(engine::Time::frameCount() + 1,
                             engine::InputEvent::Key(engine::InputEventType::KeyDown, key));
        engine::Input::Queue(engine::Time::frameCount() + 2,
                             engine::InputEvent::Key(engine::InputEventType::KeyUp, key));
        Frames(2);
    }
    std::unique_ptr<engine::World> world;
    test_support::LogEntries log;
};

TEST_F(Debug, TheHotfixTestAddsBroadcastsAndIsPatchable) {
    world->CreateObject("t")->AddComponent<KV_TestHotfix>();
    Frames(1);
    Press(engine::KeyCode::P);
    EXPECT_EQ(log.Count(engine::LogKind::Info, "11"), 1);
    Press(engine::KeyCode::M);
    EXPECT_EQ(log.Count(engine::LogKind::Info, "new Msg :Hello"), 1);
    EXPECT_EQ(log.Count(engine::LogKind::Info, "msg:Hello  iMsg:20"), 1);

    auto& lua = engine::LuaHost::Instance();
    // From here the script answers for Add with a product, so the key that logged 11 now logs 30.
    lua.Run(R"(patch.set("KV.Calc", "Add", function(self, a, b) return a * b end))", "test");
    Press(engine::KeyCode::P);
    EXPECT_EQ(log.Count(engine::LogKind::Info, "30"), 1) << "the script's Add";
    // Cleared while the host still exists; `lua` must not be used after Destroy.
    lua.Run(R"(patch.clear("KV.Calc", "Add"))", "test");
    engine::LuaHost::Destroy();
}

// Squares and wide rectangles of the two teams, base triangles coloured by their y.
TEST_F(Debug, TheMeshOfThePointLists) {
    const MeshTest::Mesh m =
        MeshTest::Build({{0, 0}}, {{10, 0}}, {{0, 5}}, {}, {{20, -1}, {30, 0}, {40, 1}}, 7);
    // Three quads of 4 vertices and three triangles of 3 make 21; the empty fourth list adds
    // nothing.
    ASSERT_EQ(m.vertices.size(), 3u * 4 + 3 * 3);
    EXPECT_EQ(m.triangles.size(), 3u * 6 + 3 * 3);
    EXPECT_EQ(m.vertices[0], (engine::Vector3{-1, -1, 0}));
    EXPECT_EQ(m.vertices[10], (engine::Vector3{3, 6, 0})) << "the wide one: three point widths each side";
    EXPECT_EQ(m.colors[4], MeshTest::teamBcolor);
    // The first base triangle follows the 12 quad vertices. Its x comes from the point (20, -1),
    // its height from the last argument: apex at y 7, base corners 5 lower and 5 to each side.
    const std::vector<engine::Vector3> apexAndBase = {m.vertices[12], m.vertices[13], m.vertices[14]};
    EXPECT_EQ(apexAndBase, (std::vector<engine::Vector3>{{20, 7, 0}, {25, 2, 0}, {15, 2, 0}}));
    // The points' y of -1, 0 and 1 picks camp colours 0, 1 and 2.
    for (int camp = 0; camp < 3; ++camp) EXPECT_EQ(m.colors[12 + 3 * camp], MeshTest::campColors()[camp]);
}

TEST_F(Debug, OnlyTheLatestMeshTestStays) {
    MeshTest* first = world->CreateObject("a")->AddComponent<MeshTest>();
    MeshTest* second = world->CreateObject("b")->AddComponent<MeshTest>();
    // The newer one takes over at once; the older goes within the next frame, so `first` must not
    // be used after it.
    EXPECT_EQ(MeshTest::instance(), second);
    Frames(1);
    EXPECT_EQ(world->FindObjectsOfType<MeshTest>().size(), 1u);
    (void)first;
}

TEST_F(Debug, MoversAndTheTurnAbout) {
    engine::SceneObject* o = world->CreateObject("mover");
    engine::SceneObject* gun = world->CreateObject("gun");
    gun->transform()->SetParent(o->transform(), false);
    world->CreateObject("firePos")->transform()->SetParent(gun->transform(), false);
    o->AddComponent<JustMove>();
    engine::SceneObject* m = world->CreateObject("mov");
    m->AddComponent<Mov>();
    engine::SceneObject* around = world->CreateObject("around");
    around->AddComponent<TestAround>();
    Frames(30);
    EXPECT_NEAR(o->transform()->position().x, -100, 1e-3) << "a second at 100 units, direction -1";
    EXPECT_NEAR(m->transform()->position().x, 200, 1e-3);
    EXPECT_NEAR(gun->transform()->localPosition().x, -0.4308624f, 1e-6);
    EXPECT_NEAR(gun->transform()->Find("firePos")->localPosition().x, -7.370132f, 1e-5);
    const std::vector<float> scales = {-1, 1, -1};
    for (float x : scales) {
        // One flip a press, although Press runs two frames.
        Press(engine::KeyCode::Space);
        EXPECT_EQ(around->transform()->localScale().x, x);
    }
}

TEST_F(Debug, TheBoxBreathesBetween01And15) {
    Box* box = world->CreateObject("box")->AddComponent<Box>();
    std::vector<float> alpha;
    for (int i = 0; i < 4; ++i) {
        Frames(9);  // 0.3 s: 0.6 of the ping-pong each time
        alpha.push_back(box->currentColor.a);
    }
    // The ping-pong spans 1.4 above a floor of 0.1. At 0.6, 1.2, 1.8 and 2.4 it stands at 0.6,
    // 1.2, 1.0 (2.8 - 1.8) and 0.4, and the floor is added to each.
    const std::vector<float> want = {0.7f, 1.3f, 1.1f, 0.5f};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(alpha[i], want[i], 1e-4) << i;
    box->StopInTime(0.5f, Box::yellowCol);
    // 0.5 s is 15 frames; one more lets the removal show.
    Frames(16);
    EXPECT_TRUE(world->FindObjectsOfType<Box>().empty());
}

}  // namespace
