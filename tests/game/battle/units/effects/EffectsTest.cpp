/*
 * Checks the battle's visual effects: smokes, pooled bursts, shell spray, gun flashes, camera
 * shake and animated explosions. Most requests pass a visibility test against the main camera
 * first, and an off-screen one is dropped before anything is made or moved. What is made is then
 * kept for reuse, either as one shared instance or in a pool, and timers driven by the game clock
 * hide it. The manager's state is static to callers but tied to the current world, so the tests
 * also replace the scene and the world. Time moves only when a test runs frames, which makes the
 * exact moments of hiding testable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/script/LuaHost.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/battle/units/anim/SimpleAnimEvtHandle.h"
#include "game/battle/units/effects/ExplosionEffectAnimCtrl.h"
#include "game/battle/units/effects/ExplosionManager.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/support/BattleFixture.h"
#include "tests/game/battle/support/ScreenDouble.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Away from 0, so a test of visibility that forgot the camera's position would fail. With the half
// width below, the visible strip runs from -140 to 1140.
constexpr float kCamX = 500;
constexpr float kHalf = 640;  // half of 1280 world units: orthographic size 360 on a 16:9 screen

// The fixture's battle with the shipped effect templates and a main camera at x 500.
class Effects : public battle_test::BattleFixture {
protected:
    // The content folder has to be set before the first effect is asked for, since templates are
    // loaded from it on demand.
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");
        camera = MakeCamera(kCamX);
    }

    engine::Camera* MakeCamera(float x) {
        SceneObject* o = world_->CreateObject("Main Camera");
        // The tag, not the object's name, marks this as a main camera. An enabled one must exist,
        // or every visibility test answers false.
        o->tag("MainCamera");
        o->transform()->position({x, 0, -10});
        return o->AddComponent<engine::Camera>();
    }

    // Quarter-second frames keep the game clock on exact binary fractions.
    void Seconds(float s) {
        // Time is rounded to whole quarter frames: 3 gives 12 frames, while 0.1 gives none at all.
        // Pass multiples of 0.25.
        for (int i = 0; i < static_cast<int>(std::lround(s * 4)); ++i) world_->Frame(0.25);
    }

    std::vector<SceneObject*> Active(const std::string& name) {
        std::vector<SceneObject*> out;
        // Objects are found through their particle system, so an effect without one is not counted
        // here, and neither is one hidden by itself or by a parent.
        for (engine::ParticleSystem* p : world_->FindObjectsOfType<engine::ParticleSystem>())
            if (p->gameObject()->name() == name && p->gameObject()->activeInHierarchy())
                out.push_back(p->gameObject());
        return out;
    }

    engine::Camera* camera = nullptr;
};

TEST_F(Effects, VisibleStripIsInclusiveAndIgnoresHeight) {
    struct Case {
        Vector3 pos;
        bool visible;
    } cases[] = {
        {{kCamX - kHalf, 0, 0}, true},         {{kCamX + kHalf, 0, 0}, true},
        {{kCamX - kHalf - 0.5f, 0, 0}, false}, {{kCamX + kHalf + 0.5f, 0, 0}, false},
        {{kCamX, 1e6f, -300}, true},  // far above the screen, inside the strip
    };
    // Only x counts. The edges -140 and 1140 are visible, while -140.5 and 1140.5 are not.
    for (const Case& c : cases) EXPECT_EQ(ExplosionManager::IsPosVisable(c.pos), c.visible) << c.pos.x;
    EXPECT_FLOAT_EQ(*ExplosionManager::xOffset, kHalf);
    EXPECT_FLOAT_EQ(ExplosionManager::camCenterPos->x, kCamX);
}

TEST_F(Effects, FollowsTheMainCameraAndItsWidthOnlyWhenRecalculated) {
    ASSERT_TRUE(ExplosionManager::IsPosVisable({kCamX, 0, 0}));
    camera->transform()->position({3000, 0, -10});  // moves are read at every test
    EXPECT_TRUE(ExplosionManager::IsPosVisable({3000 + kHalf, 0, 0}));

    camera->orthographicSize(720);  // twice as wide, not noticed until asked
    // The point is 1000 from the camera, beyond the remembered half width of 640. After the
    // recalculation the half width is 1280 and the same point is inside.
    EXPECT_FALSE(ExplosionManager::IsPosVisable({3000 + 1000, 0, 0}));
    ExplosionManager::ReCalcVisibleArea();
    EXPECT_TRUE(ExplosionManager::IsPosVisable({3000 + 1000, 0, 0}));

    camera->enabled(false);  // a new main camera is noticed at once, with its own width
    engine::Camera* other = MakeCamera(-5000);
    EXPECT_TRUE(ExplosionManager::IsPosVisable({-5000 - kHalf, 0, 0}));
    // The old camera still stands at 3000, but it is disabled and no longer counts.
    EXPECT_FALSE(ExplosionManager::IsPosVisable({3000, 0, 0}));
    EXPECT_EQ(ExplosionManager::cam->get(), other);

    other->enabled(false);  // no main camera: nothing is made anywhere
    // The point lies right at the last camera's position, so a manager that kept using the
    // remembered camera would wrongly answer true.
    EXPECT_FALSE(ExplosionManager::IsPosVisable({-5000, 0, 0}));
}

TEST_F(Effects, OneSmokeAtTheLatestPointGoneThreeSecondsAfterIt) {
    // The two requests come at 1 s and 2 s. A timer that kept running from the first would hide
    // the smoke after 4 s, while the right one shows it through 5 s and hides it by 5.25 s.
    Seconds(1);
    ExplosionManager::MakeFireSmoke_T({100, 10, 0}, Quaternion::Identity());
    Seconds(1);
    const float second = engine::Time::time();
    ExplosionManager::MakeFireSmoke_T({300, 20, 5}, Quaternion::Euler(0, 0, 45));
    std::vector<SceneObject*> shown = Active("Smoke_T");
    // The second request moved and turned the first smoke instead of making another.
    ASSERT_EQ(shown.size(), 1u);
    SceneObject* smoke = shown[0];
    const Vector3 at = smoke->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 300);
    EXPECT_FLOAT_EQ(at.y, 20);
    // The depth is the manager's own; the 5 passed in is dropped.
    EXPECT_FLOAT_EQ(at.z, ExplosionManager::ExploEffectZ);
    EXPECT_NEAR(smoke->transform()->eulerAngles().z, 45, 1e-3);
    EXPECT_TRUE(smoke->GetComponent<engine::ParticleSystem>()->isPlaying());

    Seconds(3);  // exactly 3 s after the latest request: still shown (the timer is strict)
    EXPECT_FLOAT_EQ(engine::Time::time(), second + 3);
    EXPECT_TRUE(smoke->activeSelf());
    Seconds(0.25f);
    EXPECT_FALSE(smoke->activeSelf());

    ExplosionManager::MakeFireSmoke_T({200, 0, 0}, Quaternion::Identity());  // the same instance again
    EXPECT_TRUE(smoke->activeSelf());
    ExplosionManager::MakeFireSmoke_E({200, 0, 0}, Quaternion::Identity());  // the soldiers' own
    EXPECT_EQ(Active("Smoke_E").size(), 1u);
    ExplosionManager::MakeFireSmoke_T({kCamX + kHalf + 1, 0, 0}, Quaternion::Identity());  // off-screen
    // The off-screen request must not drag the visible smoke away, so it stays at 200.
    EXPECT_FLOAT_EQ(smoke->transform()->position().x, 200);
}

TEST_F(Effects, SecondShakeIgnoredButDoShakeReplaces) {
    ExplosionManager::ShakeCameraIfNeed({kCamX, 0, 0}, 2, 4);  // no shake node: nothing, no fault
    SceneObject* rig = world_->CreateObject("rig");
    // The shake node is looked up through the screen, which had none until here. That is why the
    // first request did nothing.
    battle_test::ScreenDouble::Install()->shakeNode = engine::Ref<engine::Transform>(rig->transform());
    engine::Transform* node = rig->transform();

    ExplosionManager::ShakeCameraIfNeed({kCamX + kHalf + 1, 0, 0}, 2, 4);  // off-screen
    EXPECT_FALSE(engine::Tweens::IsTweening(node));

    ExplosionManager::ShakeCameraIfNeed({kCamX, 0, 0}, 2, 4);
    ASSERT_TRUE(engine::Tweens::IsTweening(node));
    ExplosionManager::ShakeCameraIfNeed({kCamX, 0, 0}, 2, 0.5f);  // ignored: the 4 s shake goes on
    // One second is longer than the ignored 0.5 s shake and shorter than the 4 s one, so a tween
    // still running proves which of the two is in force.
    Seconds(1);
    EXPECT_TRUE(engine::Tweens::IsTweening(node));

    ExplosionManager::DoShakeCamera(3, 1, 0.5f);  // replaces it at once
    // The first shake would have about 3 s left, so a still node after this second shows that it
    // was really stopped, not just joined by the short one.
    Seconds(1);
    EXPECT_FALSE(engine::Tweens::IsTweening(node));
    ExplosionManager::DoShakeCamera(3, 1, 0.5f);  // and needs no visible point
    EXPECT_TRUE(engine::Tweens::IsTweening(node));
}

TEST_F(Effects, BurstsArePooledPlacedAndReturned) {
    using Op = void (*)(Vector3);
    struct Case {
        const char* name;
        Op make;
        float lifetime;
        float angle;  // z of the instance
        bool shownOffScreen;
    } cases[] = {
        {"Burst_Hit", [](Vector3 p) { ExplosionManager::MakeExplosionAtPoint(p); }, 5, 0, false},
        {"Burst_E",
         [](Vector3 p) { ExplosionManager::MakeE_DieEmitterAtPoint(p, Quaternion::Euler(0, 0, 90)); }, 3, 90,
         false},
        {"Burst_T",
         [](Vector3 p) { ExplosionManager::MakeT_DieEmitterAtPoint(p, Quaternion::Euler(0, 0, 90)); }, 5, 90,
         false},
        // Turned as its template is, whatever the caller passes.
        {"Burst_F", [](Vector3 p) { ExplosionManager::MakeBurstAtPoint_F(p, Quaternion::Euler(0, 0, 90)); },
         3, 330, false},
        {"Burst_M123", [](Vector3 p) { ExplosionManager::MakeBurstAtPoint_M123(p); }, 5, 0, false},
        {"Burst_M456", [](Vector3 p) { ExplosionManager::MakeBurstAtPoint_M456(p); }, 5, 0, false},
        {"Burst_White_C0", [](Vector3 p) { ExplosionManager::MakeBurstAtPoint_C0(p); }, 8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make({kCamX + kHalf + 10, 0, 0});
        EXPECT_EQ(Active(c.name).size(), c.shownOffScreen ? 1u : 0u);
        if (c.shownOffScreen) {
            // The one burst that ignores visibility has to run out first, or the count of one
            // below would include it.
            Seconds(c.lifetime + 0.25f);
            ASSERT_TRUE(Active(c.name).empty());
        }

        c.make({kCamX + 40, 30, 2});
        std::vector<SceneObject*> shown = Active(c.name);
        ASSERT_EQ(shown.size(), 1u);
        SceneObject* o = shown[0];
        const Vector3 at = o->transform()->position();
        EXPECT_FLOAT_EQ(at.x, kCamX + 40);
        EXPECT_FLOAT_EQ(at.y, 30);
        // The point's own z of 2 is replaced by a fixed depth.
        EXPECT_FLOAT_EQ(at.z, -6);
        // Brought into 0 to 360 first, so a turn read as -30 and one read as 330 compare equal.
        EXPECT_NEAR(std::fmod(o->transform()->eulerAngles().z + 360, 360), c.angle, 1e-2);
        EXPECT_TRUE(o->GetComponent<engine::ParticleSystem>()->isPlaying());

        // Checked a quarter second on either side of the lifetime: a burst of 5 s is still shown
        // at 4.75 s and gone at 5.25 s.
        Seconds(c.lifetime - 0.25f);
        EXPECT_TRUE(o->activeSelf());
        Seconds(0.5f);
        EXPECT_FALSE(o->activeSelf());
        // Being hidden is not enough. An instance that never went back to its pool would be hidden
        // for good, and the next request would make a new one.
        EXPECT_TRUE(ObjectPoolManager::instance()->IsIdle(o));
        c.make({kCamX, 0, 0});  // taken again from its pool
        // The very same object must come back, which also shows that no second one is active.
        EXPECT_EQ(Active(c.name), std::vector<SceneObject*>{o});
    }
}

TEST_F(Effects, ShellSprayKeepsTheLastSixArgumentVelocity) {
    ExplosionManager::MakeBulletEmitterAtPoint({kCamX + kHalf + 1, 0, 0}, 3, 3, 1,
                                               3);  // off-screen: none made
    // The shared emitter is made on the first visible request, so a dropped one leaves none
    // behind.
    EXPECT_FALSE(ExplosionManager::bulletEmitter->get());

    // The last argument, 20, becomes the sideways velocity. It is optional, and the next call
    // leaves it out.
    ExplosionManager::MakeBulletEmitterAtPoint({kCamX, 50, 0}, 3, 3, 1, 3, 20);
    engine::ParticleEmitter* e = ExplosionManager::bulletEmitter->get();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->localVelocity().x, 20);
    EXPECT_EQ(e->localVelocity().y, 30);

    // The number of particles is picked between 1 and 3, so the count is kept here and later
    // compared by difference.
    const int before = e->particleCount();
    EXPECT_GE(before, 1);
    EXPECT_LE(before, 3);
    // Equal bounds of 5 make the next count exact. No frame runs between the two calls, so no
    // earlier particle can expire and spoil the sum.
    ExplosionManager::MakeBulletEmitterAtPoint({kCamX + 10, 60, 7}, 2, 4, 5, 5);
    EXPECT_EQ(ExplosionManager::bulletEmitter->get(), e);  // one shared emitter
    // A call without the velocity argument leaves the last one in place; it does not reset it to
    // 0.
    EXPECT_EQ(e->localVelocity().x, 20);
    EXPECT_EQ(e->localVelocity().y, 30);
    EXPECT_EQ(e->minSize(), 2);
    EXPECT_EQ(e->maxSize(), 4);
    EXPECT_EQ(e->particleCount(), before + 5);
    const Vector3 at = e->transform()->position();
    EXPECT_FLOAT_EQ(at.x, kCamX + 10);
    EXPECT_FLOAT_EQ(at.y, 60);
    EXPECT_FLOAT_EQ(at.z, 0);  // its own depth (made at the origin), not the point's or the bursts'
}

TEST_F(Effects, FreshInstancesInANewSceneAndANewWorld) {
    ExplosionManager::MakeFireSmoke_E({kCamX, 0, 0}, Quaternion::Identity());
    ExplosionManager::MakeBurstAtPoint_Hit2({kCamX, 0, 0});
    ExplosionManager::MakeBulletEmitterAtPoint({kCamX, 0, 0}, 3, 3, 1, 1);
    // Ids are kept instead of pointers, because the old objects are gone by the time of the
    // comparison and a new one could get the same address.
    const int smokeId = ExplosionManager::smoke_E->get()->GetInstanceID();
    const int hitId = ExplosionManager::burst_Hit->get()->GetInstanceID();
    const int emitterId = ExplosionManager::bulletEmitter->get()->GetInstanceID();

    // The new scene must bring its own main camera. Without one no point is visible, and none of
    // the three effects would be made.
    world_->RegisterScene("NextBattle", [this](engine::World&) { MakeCamera(kCamX); });
    ASSERT_TRUE(world_->LoadScene("NextBattle"));
    Seconds(0.25f);
    ExplosionManager::MakeFireSmoke_E({kCamX, 0, 0}, Quaternion::Identity());
    ExplosionManager::MakeBurstAtPoint_Hit2({kCamX, 0, 0});
    ExplosionManager::MakeBulletEmitterAtPoint({kCamX, 0, 0}, 3, 3, 1, 1);
    ASSERT_TRUE(ExplosionManager::smoke_E->get());
    EXPECT_NE(ExplosionManager::smoke_E->get()->GetInstanceID(), smokeId);
    EXPECT_NE(ExplosionManager::burst_Hit->get()->GetInstanceID(), hitId);
    EXPECT_NE(ExplosionManager::bulletEmitter->get()->GetInstanceID(), emitterId);

    // The old world must be gone before the new one is built. A plain assignment would construct
    // the new one while the old one still lived.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    // The new world starts with no smoke, camera or cache, so nothing can point into the destroyed
    // one.
    EXPECT_FALSE(ExplosionManager::smoke_E.has());
    EXPECT_FALSE(ExplosionManager::cam.has());
    EXPECT_FALSE(ExplosionManager::templateDic.has());
}

TEST_F(Effects, GunFireReachesTheInstalledFlashesWhenVisible) {
    struct Call {
        std::string state;
        float x, size;
        int dir;
    };
    // Static, so the callback can reach it without a capture. It also outlives the test, hence the
    // clear before use in case the test is repeated.
    static std::vector<Call> calls;
    calls.clear();
    ExplosionManager::MakeGunFire("Explosion", {kCamX, 0, 0}, Quaternion::Identity(), 1,
                                  1);  // none installed
    ExplosionManager::InstallGunFire([](const std::string& s, Vector3 p, Quaternion, float size, int dir) {
        calls.push_back({s, p.x, size, dir});
    });
    ExplosionManager::MakeGunFire("Explosion_T2", {kCamX + 5, 0, 0}, Quaternion::Identity(), 1.5f, -1);
    ExplosionManager::MakeGunFire("Explosion", {kCamX - kHalf - 1, 0, 0}, Quaternion::Identity(), 1, 1);
    // Removed before the checks, since a failing ASSERT leaves the test at once and the callback
    // would stay installed.
    ExplosionManager::InstallGunFire(nullptr);
    // Of the three requests, the first had no receiver and the last lay at -141, just left of the
    // strip.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, "Explosion_T2");
    EXPECT_EQ(calls[0].x, kCamX + 5);
    EXPECT_EQ(calls[0].size, 1.5f);
    EXPECT_EQ(calls[0].dir, -1);
}

TEST_F(Effects, AnimatedExplosionHidesOrHandsOverOnFinish) {
    auto file = dir_ / "anim" / "resources" / "Prefab" / "Effect" / "Anim.json";
    std::filesystem::create_directories(file.parent_path());
    // The Explosion state runs at 10 frames a second, so its event on frame 1 comes after 0.1 s,
    // within one quarter-second step of the test clock. It does not loop, so the event can come
    // only once per play.
    std::ofstream(file) << R"({"name": "Anim", "components": [
        {"type": "SpriteRenderer"},
        {"type": "Animator", "states": [
            {"name": "Idle", "atlas": "Atlas/Burst", "frames": ["burst"], "frameRate": 1, "loop": true},
            {"name": "Explosion", "atlas": "Atlas/Burst", "frames": ["burst", "burst"], "frameRate": 10,
             "loop": false, "events": [{"frame": 1, "function": "OnEventTigger", "string": "Finish"}]}]},
        {"type": "SimpleAnimEvtHandle"},
        {"type": "ExplosionEffectAnimCtrl", "evtTrigger": {"ref": ""}}]})";
    // The folder is switched just for this load. The template stays usable afterwards because the
    // test holds it.
    engine::Resources::SetContentDir((dir_ / "anim").string());
    auto t = engine::Resources::Load<engine::Template>("Prefab/Effect/Anim");
    ASSERT_TRUE(t);
    engine::Resources::SetContentDir(std::string(SK_SOURCE_DIR) + "/content");  // its sprites

    SceneObject* hidden = engine::Instantiate(*t);
    hidden->SetActive(false);
    auto* ctrl = hidden->GetComponent<ExplosionEffectAnimCtrl>();
    // The first argument is the direction and the second the size: x gets -1 * 2 = -2, which
    // mirrors the picture, while y stays 2. Playing also shows the object again.
    ctrl->Play(-1, 2);
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(hidden->transform()->localScale().x, -2);
    EXPECT_EQ(hidden->transform()->localScale().y, 2);
    Seconds(0.25f);
    EXPECT_FALSE(hidden->activeSelf());

    SceneObject* handed = engine::Instantiate(*t);
    std::vector<SceneObject*> finished;
    handed->GetComponent<ExplosionEffectAnimCtrl>()->SetAnimCompleteDelegate(
        [&finished](SceneObject* o) { finished.push_back(o); });
    handed->GetComponent<ExplosionEffectAnimCtrl>()->Play();
    handed->GetComponent<SimpleAnimEvtHandle>()->OnEventTigger("Other");  // ignored
    Seconds(0.25f);
    EXPECT_EQ(finished, std::vector<SceneObject*>{handed});
    // With a delegate set, hiding is left to the receiver, so the object stays active. The single
    // entry above also proves that the event named Other finished nothing.
    EXPECT_TRUE(handed->activeSelf());
}

TEST_F(Effects, TemplatesAreCachedByPathAndAMissingOneStaysNull) {
    auto burst = ExplosionManager::GetEffectTemplate("Prefab/Effect/Burst_T");
    ASSERT_TRUE(burst);
    EXPECT_EQ(ExplosionManager::GetEffectTemplate("Prefab/Effect/Burst_T"), burst);
    EXPECT_FALSE(ExplosionManager::GetEffectTemplate("Prefab/Effect/Nothing"));
    EXPECT_FALSE(ExplosionManager::GetEffectTemplate("Prefab/Effect/Nothing"));
    EXPECT_EQ(Logged(engine::LogKind::Error, "Prefab/Effect/Nothing"), 1);  // remembered, not tried again
    // Both paths have an entry, the missing one with a null template. That entry is what keeps the
    // error at one line for two requests.
    EXPECT_EQ(ExplosionManager::templateDic->size(), 2u);

    ExplosionManager::MakeFireSmoke_T({kCamX, 0, 0}, Quaternion::Identity());
    ExplosionManager::Clear();  // forgets the cache, keeps the smokes
    EXPECT_TRUE(ExplosionManager::templateDic->empty());
    EXPECT_TRUE(ExplosionManager::smoke_T->get());
}

TEST_F(Effects, PatchesSeePositionsAndHandTemplatesBackAsPaths) {
    engine::LuaHost::Reset();
    // A destructor takes the patches away even when an ASSERT leaves the test early, so they can't
    // leak into later tests.
    struct Unpatch {
        ~Unpatch() { engine::LuaHost::Destroy(); }
    } unpatch;
    engine::LuaHost::Instance().Run(R"(
        patch.set("ExplosionManager", "IsPosVisable", function(pos) return pos.y > 100 end)
        patch.set("ExplosionManager", "GetEffectTemplate", function(path) return "Prefab/Effect/Burst_E" end)
    )",
                                    "test");
    // The point is far outside the strip, but the patch looks only at y, and 200 is above its
    // limit of 100.
    EXPECT_TRUE(ExplosionManager::IsPosVisable({1e5f, 200, 0}));
    ExplosionManager::MakeBurstAtPoint_M123({1e5f, 200, 0});  // off the camera, visible to the patch
    EXPECT_EQ(Active("Burst_M123").size(), 1u);
    ExplosionManager::MakeBurstAtPoint_M123({kCamX, 0, 0});
    // Still one: this point is right in front of the camera, but its y of 0 fails the patch. A
    // second burst would mean the maker had bypassed it.
    EXPECT_EQ(Active("Burst_M123").size(), 1u);

    auto t = ExplosionManager::GetEffectTemplate("Prefab/Fire/BulletFall");
    ASSERT_TRUE(t);
    // The script can only return a path, so the caller must receive the template loaded from it,
    // not the one it asked for.
    EXPECT_EQ(t->path(), "Prefab/Effect/Burst_E");
}

}  // namespace
