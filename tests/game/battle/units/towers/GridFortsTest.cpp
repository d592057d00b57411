#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/battle/units/common/BaseBodyMaker.h"
#include "game/battle/units/towers/GridForts.h"
#include "game/core/layers/LayerMgr.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/towers/TowersFixture.h"

using namespace battle_test;

namespace {

class GridForts : public TowersFixture {
protected:
    template <typename T>
    T* Make(const std::string& code, int dir, float x = 0) {
        engine::SceneObject* o = BaseBodyMaker::inst().CreateUnit(code, "", 1, dir, {x, 50, 0});
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST_F(GridForts, TakeTheirSideFromTheirTemplates) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        const char* code;
        int dir;
        int layer;
        std::vector<std::string> born;
    } cases[] = {{"C2", 1, layers.Layer_A(), {"ui C2_Born"}},
                 {"C2", -1, layers.Layer_B(), {}},
                 {"C3", 1, layers.Layer_A(), {"ui C3_Born"}},
                 {"C3", -1, layers.Layer_B(), {}}};
    for (const Case& c : cases) {
        heard.clear();
        BaseFort* fort = Make<BaseFort>(c.code, c.dir);
        ASSERT_NE(fort, nullptr) << c.code;
        EXPECT_EQ(fort->gameObject()->layer(), c.layer) << c.code << " " << c.dir;
        EXPECT_EQ(fort->enermyLayerMask_, c.dir == 1 ? layers.LayerMask_B() : layers.LayerMask_A());
        EXPECT_EQ(fort->transform()->localScale().x, static_cast<float>(c.dir));
        EXPECT_EQ(Heard("ui"), c.born);
        const auto& side = c.dir == 1 ? registry->GetTeamATrans2() : registry->GetTeamBTrans2();
        EXPECT_EQ(side.count(fort->gameObject()->GetInstanceID()), 1u);
        engine::World::DestroyImmediate(fort->gameObject());
    }
    C2_1* gun = Make<C2_1>("C2", 1);
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->gunTrans && gun->firePos);
    C3_3* launcher = Make<C3_3>("C3", 1);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->missleCnt, 4);
    EXPECT_EQ(launcher->attack_, 30);  // one missile's share of 120
    ASSERT_EQ(launcher->missleTransArr.size(), 4u);
    for (const auto& m : launcher->missleTransArr) EXPECT_TRUE(m && m->parent() == launcher->gunTrans.get());
}

TEST_F(GridForts, EachMissileFortTakesItsOwnMissileFromThePools) {
    engine::Resources::SetContentDir((dir_ / "content").string());
    struct Case {
        BaseC3* (*make)(engine::SceneObject*);
        std::string path;
    } cases[] = {
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_1>(); },
         "Prefab/Missle/C3/C3_1_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_2>(); },
         "Prefab/Missle/C3/C3_2_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_3>(); },
         "Prefab/Missle/C3_Missle"},
        {[](engine::SceneObject* o) -> BaseC3* { return o->AddComponent<C3_4>(); },
         "Prefab/Missle/C3/C3_4_Missle"},
    };
    for (const Case& c : cases) {
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        WriteTemplate(c.path, name, "SpriteRenderer");
    }
    for (const Case& c : cases) {
        BaseC3* fort = c.make(world_->CreateObject("fort"));
        engine::SceneObject* m = fort->CreateMissle({10, 20, 0}, engine::Quaternion::Euler(0, 0, 30));
        ASSERT_NE(m, nullptr) << c.path;
        EXPECT_EQ(m->name(), c.path.substr(c.path.rfind('/') + 1));
        EXPECT_TRUE(m->activeInHierarchy());
        EXPECT_EQ(m->transform()->position().y, 20);
        EXPECT_NEAR(m->transform()->eulerAngles().z, 30, 1e-3);
        EXPECT_NE(ObjectPoolManager::instance()->poolOfInstance(m), nullptr);

        ObjectPoolManager::destroyPooled(m);
        EXPECT_EQ(fort->CreateMissle({}, engine::Quaternion::Identity()), m) << "the pooled one again";
    }
    EXPECT_NE(C3_1::_missleRef.get(), nullptr) << "loaded once, kept for the run";
    EXPECT_NE(C3_1::_missleRef.get(), C3_4::_missleRef.get());
}

}  // namespace
