/*
 * Launches bullet lines, muzzle flashes and flames through BulletManager and reads the outcome
 * from its pools, where an active game object means an entry in use. SetUp fetches the manager
 * once, and the tests launch with SparkOne, SparkMany or MakeGunFire and step time with Frames, so
 * a flight or a burst is checked at a known frame. Lines are picked out by searching for the first
 * active entry, so a test that launches in a loop has to end its line before the next launch.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/battle/units/weapons/Bullet.h"
#include "game/battle/units/weapons/BulletManager.h"
#include "game/battle/units/weapons/GunFireAnimCtrl.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/weapons/WeaponsFixture.h"

using namespace battle_test;

namespace {

using engine::Quaternion;
using engine::Vector3;

class Bullets : public WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        mgr = BulletManager::_instance();
        ASSERT_NE(mgr, nullptr);
    }
    // Pools keep their finished entries as inactive objects, so this count is the number of
    // effects in use, not the size of the pool.
    template <typename T>
    static int Active(const std::vector<engine::Ref<T>>& pool) {
        int n = 0;
        for (const auto& b : pool) n += b->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // Searches one pool in order and gives null when none of its lines is flying. The pool keeps
    // ownership, so the pointer can still be read after the line has ended and gone inactive.
    Bullet* FirstActive(bool shortLines) const {
        for (const auto& b : shortLines ? mgr->shortBullets() : mgr->longBullets())
            if (b->gameObject()->activeSelf()) return b.get();
        return nullptr;
    }
    // Borrowed, not owned. A test that destroys the manager's object must fetch the instance again
    // instead of using this pointer.
    BulletManager* mgr = nullptr;
};

TEST_F(Bullets, ThePoolsAreMadeOnceFromTheShippedTemplates) {
    EXPECT_EQ(mgr->longBullets().size(), 10u);
    EXPECT_EQ(mgr->shortBullets().size(), 10u);
    EXPECT_EQ(mgr->gunFires().size(), 10u);
    // The entries are made up front but inactive, so nothing shows before the first launch.
    EXPECT_EQ(Active(mgr->longBullets()) + Active(mgr->shortBullets()) + Active(mgr->gunFires()), 0);
    EXPECT_EQ(mgr->longBullets()[0]->gameObject()->layer(), LayerMgr::Inst().Layer_Missile());
    EXPECT_EQ(BulletManager::_instance(), mgr);
    // A handle, not the address: a new manager may well be allocated where the old one was.
    const engine::Ref<BulletManager> old(mgr);
    engine::World::Destroy(mgr->gameObject());
    // A frame is run so that the destruction has taken effect before the handle is tested.
    Frames(1);
    EXPECT_FALSE(old);
    BulletManager* again = BulletManager::_instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->longBullets().size(), 10u);
}

// A line starts 150 units from the muzzle on the way to its end. Targets at 120 and 149 lie inside
// that offset and leave nothing to fly, while 800 leaves about 650. With equal x there is neither
// a left nor a right to fly to, so the expected direction is 0.
TEST_F(Bullets, LaunchEdges) {
    struct Case {
        const char* name;
        Vector3 start, end;
        bool flies;
        int direction;
    } cases[] = {
        {"equal x shows nothing", {100, 50, 0}, {100, 300, 0}, false, 0},
        {"target inside the muzzle offset ends at once", {0, 0, 0}, {120, 0, 0}, false, 1},
        {"one unit inside the offset ends at once", {0, 0, 0}, {149, 0, 0}, false, 1},
        {"rightwards", {0, 0, 0}, {800, 0, 0}, true, 1},
        {"leftwards and up", {0, 0, 0}, {-800, 400, 0}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->SparkOne(false, nullptr, c.start, c.end, Quaternion::Identity(), 1);
        Bullet* b = FirstActive(false);
        ASSERT_EQ(b != nullptr, c.flies);
        // Rows that do not fly stop here, so their direction column is never compared.
        if (!b) continue;
        EXPECT_TRUE(b->isMoving);
        EXPECT_EQ(b->direction, c.direction);
        EXPECT_EQ(b->transform()->localScale().x, static_cast<float>(c.direction));
        // 150 from the muzzle, on the line towards the (jittered) end point.
        const Vector3 p = b->transform()->position();
        EXPECT_NEAR(Vector3::Distance(p, c.start), 150, 0.01);
        // A leftward line is mirrored by its x scale of -1, so its right axis points backwards.
        // Multiplying by the direction turns the axis into the true heading.
        const Vector3 heading = b->transform()->right() * static_cast<float>(c.direction);
        // The heading is compared with the line's own endPos, not with c.end: two units of height
        // jitter over 800 already turn it by about 0.14 degrees, more than the 0.05 allowed.
        EXPECT_NEAR(Vector3::Angle(heading, b->endPos - c.start), 0, 0.05);
        // Ends the line now, so that FirstActive cannot return it for the next row.
        b->DestroyBullet();
    }
}

TEST_F(Bullets, ALineEndsAfterItsDistanceOverTheSpeed) {
    mgr->SparkOne(true, nullptr, {0, 0, 0}, {1950, 0, 0}, Quaternion::Identity(), 1);
    Bullet* b = FirstActive(true);
    ASSERT_NE(b, nullptr);
    // The position already includes the 150 offset, so 1950 - 150 = 1800 units remain to be flown.
    const float flight = Vector3::Distance(b->transform()->position(), b->endPos) / Bullet::MoveSpeed();
    EXPECT_NEAR(flight, 1800.0 / 1600.0, 0.001);
    // 1.125 s at 30 frames a second: still flying on frame 33, gone on frame 34.
    Frames(33);
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // 33 frames are 1.1 s, or 1760 units, which puts the line at x 1910, 40 short of its end.
    EXPECT_NEAR(b->transform()->position().x, 150 + 1600 * 33 / 30.0, 0.5);
    Frames(1);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(b->isMoving);
}

TEST_F(Bullets, TheEndHeightIsJitteredByMinusTwoToPlusOne) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        mgr->SparkOne(false, nullptr, {0, 0, 0}, {900, 40, 0}, Quaternion::Identity(), 1);
        Bullet* b = FirstActive(false);
        ASSERT_NE(b, nullptr);
        // The cast cuts towards zero, so it suits whole offsets only: an offset of -1.5 would be
        // recorded as -1.
        seen.insert(static_cast<int>(b->endPos.y - 40));
        // Without this the ten entries would be used up, later launches dropped, and FirstActive
        // would keep returning an old line.
        b->DestroyBullet();
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
}

TEST_F(Bullets, AnEleventhLineOfAKindIsDropped) {
    // All eleven launches fall in the same frame, so no line can finish and free its entry in
    // between.
    for (int i = 0; i < 11; ++i)
        mgr->SparkOne(true, nullptr, {0, 0, 0}, {1500, 0, 0}, Quaternion::Identity(), 1);
    EXPECT_EQ(Active(mgr->shortBullets()), 10);
    EXPECT_EQ(Active(mgr->longBullets()), 0);  // the other kind has its own ten
    mgr->SparkOne(false, nullptr, {0, 0, 0}, {1500, 0, 0}, Quaternion::Identity(), 1);
    EXPECT_EQ(Active(mgr->longBullets()), 1);
}

TEST_F(Bullets, BurstsRunTheirLinesUntilTheUnitGoesOrStartsANewerOne) {
    struct Case {
        const char* name;
        int n;
        bool destroyAfterFirst;
        int lines;
    } cases[] = {{"n 0 shows no line", 0, false, 0},
                 {"a burst runs in full", 4, false, 4},
                 {"a destroyed unit ends it quietly", 4, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestT2* unit = Spawn<TestT2>(1, 0);
        // The round number is raised before each burst, as a firing unit would do. The next test
        // raises it again while a burst is running, to mark that burst as overtaken.
        ++unit->FireBulletRoundIdx;
        mgr->SparkMany(true, unit->gameObject(), {0, 0, 0}, {2000, 0, 0}, Quaternion::Identity(), c.n,
                       unit->attack_ / 4, unit);
        // The expected count is then 1: the first line flies on without its unit and the other
        // three are not sent.
        if (c.destroyAfterFirst) engine::World::Destroy(unit->gameObject());
        Frames(30);  // 4 lines need at most 0.6 s; each flies 1.1 s
        EXPECT_EQ(Active(mgr->shortBullets()), c.lines);
        // Two more seconds outlast even a line sent at 0.6 s, so the pool is empty again for the
        // next case.
        Frames(60);
        EXPECT_EQ(Active(mgr->shortBullets()), 0);
    }
}

TEST_F(Bullets, ANewerBurstEndsTheOlderAfterItsLineInProgress) {
    TestT2* unit = Spawn<TestT2>(1, 0);
    ++unit->FireBulletRoundIdx;
    mgr->SparkMany(true, unit->gameObject(), {0, 0, 0}, {2000, 0, 0}, Quaternion::Identity(), 5, 25, unit);
    Frames(1);  // the first line is out, the burst waits
    ++unit->FireBulletRoundIdx;
    // This burst aims 300 higher, so endPos.y tells the two apart: older lines end near 0 and
    // newer ones near 300, with the jitter far too small to cross the limit of 100 used below.
    mgr->SparkMany(true, unit->gameObject(), {0, 0, 0}, {2000, 300, 0}, Quaternion::Identity(), 3, 25, unit);
    Frames(30);
    int older = 0, newer = 0;
    for (const auto& b : mgr->shortBullets()) {
        if (!b->gameObject()->activeSelf()) continue;
        (b->endPos.y > 100 ? newer : older) += 1;
    }
    EXPECT_EQ(older, 1);
    EXPECT_EQ(newer, 3);
}

TEST_F(Bullets, FlashesPlayTheirStateAndFreeThemselvesAtFinish) {
    for (const std::string& state :
         {GunFireAnimCtrl::StateCommon, GunFireAnimCtrl::StateF1, GunFireAnimCtrl::StateT2}) {
        SCOPED_TRACE(state);
        mgr->MakeGunFire(state, {10, 20, 0}, Quaternion::Euler(0, 0, 30), 2, -1);
        // Entry 0 is the right one in every round only because the flash before has already freed
        // itself.
        GunFireAnimCtrl* flash = mgr->gunFires()[0].get();
        ASSERT_TRUE(flash->gameObject()->activeSelf());
        // Size 2 with direction -1 mirrors x alone, giving -2 across and 2 in height.
        EXPECT_EQ(flash->transform()->localScale().x, -2);
        EXPECT_EQ(flash->transform()->localScale().y, 2);
        EXPECT_NEAR(flash->transform()->eulerAngles().z, 30, 0.01);
        EXPECT_TRUE(flash->MyAnimator()->IsPlaying(state));
        // Half a second is enough for the state to finish. Nothing here ends the flash by hand, so
        // it must have done so itself.
        Frames(15);
        EXPECT_FALSE(flash->gameObject()->activeSelf());
    }
}

TEST_F(Bullets, TheEffectFactoryShowsVisibleFlashesUntilThePoolIsFull) {
    // Visibility is judged through the main camera, so the test has to supply one. It looks at the
    // origin, which leaves a flash at x 5000 out of view.
    engine::SceneObject* cam = world_->CreateObject("Main Camera");
    cam->tag("MainCamera");
    cam->transform()->position({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    ExplosionManager::MakeGunFire(GunFireAnimCtrl::StateCommon, {5000, 0, 0}, Quaternion::Identity(), 1, 1);
    EXPECT_EQ(Active(mgr->gunFires()), 0);  // off screen
    for (int i = 0; i < 11; ++i)
        ExplosionManager::MakeGunFire(GunFireAnimCtrl::StateCommon, {0, 0, 0}, Quaternion::Identity(), 1, 1);
    EXPECT_EQ(Active(mgr->gunFires()), 10);
    // The off-screen request and the eleventh one are dropped without an error in the log.
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
}

TEST_F(Bullets, AFlameComesFromTheSharedPools) {
    engine::ParticleSystem* flame = mgr->MakeFlame({40, 10, 0}, Quaternion::Identity());
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->transform()->position().x, 40);
    // The flame's object belongs to a pool of ObjectPoolManager, unlike the lines and flashes,
    // which the manager keeps itself.
    EXPECT_NE(ObjectPoolManager::registered()->poolOfInstance(flame->gameObject()), nullptr);
}

TEST_F(Bullets, AMissingTemplateLeavesTheManagerWithoutPools) {
    // The old manager must be gone before _instance() is called below, or that call would return
    // it with its pools already filled.
    engine::World::DestroyImmediate(mgr->gameObject());
    engine::Resources::SetContentDir((dir_ / "content").string());
    BulletManager* empty = BulletManager::_instance();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->longBullets().empty());
    EXPECT_TRUE(empty->gunFires().empty());
    EXPECT_EQ(TakeErrors().size(), 1u);
    // Launches on a manager without pools must pass without a crash, and a flame request answers
    // null.
    empty->SparkOne(false, nullptr, {0, 0, 0}, {800, 0, 0}, Quaternion::Identity(), 1);
    empty->MakeGunFire(GunFireAnimCtrl::StateCommon, {0, 0, 0}, Quaternion::Identity(), 1, 1);
    EXPECT_EQ(empty->MakeFlame({0, 0, 0}, Quaternion::Identity()), nullptr);
}

}  // namespace
