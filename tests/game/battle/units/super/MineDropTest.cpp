#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/RigidBody2D.h"
#include "game/battle/units/super/M3.h"
#include "game/battle/units/super/Mine.h"
#include "game/battle/units/super/SuperWeaponMaker.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

using MineDrops = SuperFixture;

// The row is centred on the target: 3 mines at -100, 0, 100, 4 at -150 .. 150, 5 at -200 .. 200.
TEST_F(MineDrops, TheMineRowIsCentredOnTheTarget) {
    struct Case {
        int n;
        std::vector<float> at;
    } cases[] = {{1, {0}}, {3, {-100, 0, 100}}, {4, {-150, -50, 50, 150}}, {5, {-200, -100, 0, 100, 200}}};
    for (const Case& c : cases)
        for (int i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(M3::MineOffset(i, c.n), c.at[static_cast<size_t>(i)]);
}

// Level 1 lays 5 mines, level 2 none, level 3 one: one a frame from the left, each within -25..24 of
// its place and 500..599 high, the M3 gone one frame after its last.
TEST_F(MineDrops, TheMineDropLaysOneMineAFrameAndRemovesItself) {
    struct Case {
        int level, mines;
    } cases[] = {{1, 5}, {2, 0}, {3, 1}};
    float tx = -3000;
    std::shared_ptr<const engine::Template> mineTemplate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        tx += 1500;
        fired.clear();
        SuperWeaponMaker::MakeSuperWeaponByName("M3", c.level, 1, {tx, 0, 0});
        EXPECT_EQ(fired, std::vector<std::string>{"M3"});
        auto drops = world_->FindObjectsOfType<M3>();
        ASSERT_EQ(drops.size(), 1u);
        engine::Ref<M3> drop(drops[0]);
        EXPECT_EQ(drop->transform()->position(), Vector3(tx, M3::kHeight, 0));
        std::vector<Mine*> seen;
        for (int f = 0; f < c.mines; ++f) {
            Frames(1);
            auto mines = world_->FindObjectsOfType<Mine>();
            std::erase_if(mines, [&](Mine* m) {
                return std::find(seen.begin(), seen.end(), m) != seen.end() ||
                       std::abs(m->transform()->position().x - tx) > 400;
            });
            ASSERT_EQ(mines.size(), 1u) << "frame " << f;
            Mine* m = mines[0];
            const Vector3 p = m->transform()->position();
            const float place = tx + M3::MineOffset(f, c.mines);
            EXPECT_GE(p.x, place - 25);
            EXPECT_LT(p.x, place + 25);
            EXPECT_GE(p.y, 500 - 4);
            EXPECT_LT(p.y, 600);
            EXPECT_EQ(m->matrix.get(), drop.get());
            EXPECT_EQ(m->Direction(), 1);
            seen.push_back(m);
            ASSERT_TRUE(drop);
        }
        Frames(1);
        EXPECT_FALSE(drop);
        // Every drop lays the one mine template the first loaded.
        if (!mineTemplate) mineTemplate = M3::mineRef.get();
        EXPECT_EQ(M3::mineRef.get(), mineTemplate);
    }
    EXPECT_TRUE(TakeErrors().empty());
}

// The player's M3 into three enemies walking in from the right: the first mine they reach kills two
// (hit count 2.5, 100 against 100 health), the third dies on the next mine, three mines stay.
TEST_F(MineDrops, HeadlessAMineRowStopsAnAdvancingGroup) {
    // The dead leave the field, as a soldier's death returns it to its pool.
    Messenger<BaseBody*>::AddListener(
        "UnitBeKilled", Callback<BaseBody*>([](BaseBody* b) { b->gameObject()->SetActive(false); }));
    SuperWeaponMaker::MakeSuperWeaponByName("M3", 1, 1, {0, 0, 0});
    std::vector<TestE1*> group = Row<TestE1>(400, 25, 3);
    for (TestE1* u : group) {
        auto* body = u->gameObject()->AddComponent<engine::RigidBody2D>();
        body->freezeRotation(true);
    }
    Seconds(7);  // laid, landed (599 high at most: 6.6 s) and armed
    auto mines = world_->FindObjectsOfType<Mine>();
    ASSERT_EQ(mines.size(), 5u);
    for (Mine* m : mines) EXPECT_TRUE(m->isWorking);
    for (int f = 0; f < 30 * 15 && Alive(group) > 0; ++f) {
        for (TestE1* u : group)
            if (u->health_ > 0) u->mRigidbody()->velocity({-90, u->mRigidbody()->velocity().y});
        Frames(1);
        if (Alive(group) == 1) {
            EXPECT_EQ(world_->FindObjectsOfType<Mine>().size(), 4u);
        }
    }
    EXPECT_EQ(Alive(group), 0);
    EXPECT_EQ(killed.size(), 3u);
    EXPECT_EQ(world_->FindObjectsOfType<Mine>().size(), 3u);
    EXPECT_EQ(status->uKills, 3);
}

}  // namespace
