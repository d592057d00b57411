#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/super/BasicSuperWeapon.h"
#include "game/battle/units/super/Mine.h"
#include "game/core/layers/LayerMgr.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

// A weapon that only takes its attributes.
class TestWeapon : public BasicSuperWeapon {
    SK_COMPONENT(TestWeapon, BasicSuperWeapon)
public:
    std::string code = "M1";
    void Init(int level, int dir, engine::Vector3 targetPosition) override {
        InitBasicAttr(code, level, dir, targetPosition);
    }
};

// Remembers what each hit came with.
class HitProbe : public TestE1 {
    SK_COMPONENT(HitProbe, TestE1)
public:
    void BeHit(float power, BeHitInfo* info) override {
        powers.push_back(power);
        lastRecord = info;
        superRecord = info && info->IsAttackerIsSuperWeapon();
        attacker = info ? info->Attacker() : nullptr;
        TestE1::BeHit(power, info);
    }
    std::vector<float> powers;
    BeHitInfo* lastRecord = nullptr;
    bool superRecord = false;
    engine::SceneObject* attacker = nullptr;
};

// The laying weapon of the mines under test, without the M3's own laying.
class TestLayer : public BasicSuperWeapon {
    SK_COMPONENT(TestLayer, BasicSuperWeapon)
public:
    void Init(int level, int dir, engine::Vector3 targetPosition) override {
        InitBasicAttr("M3", level, dir, targetPosition);
    }
};

// Takes what a bomb trigger forwards.
class BombReceiver : public engine::Behaviour {
    SK_COMPONENT(BombReceiver, engine::Behaviour)
public:
    void OnBombUnitTrigger(engine::Collider2D* c) { got.push_back(c); }
    std::vector<engine::Collider2D*> got;
};

}  // namespace

SK_REGISTER(BombReceiver) {
    t.Message("OnBombUnitTrigger", &BombReceiver::OnBombUnitTrigger);
}
SK_REGISTER(TestWeapon) {}
SK_REGISTER(HitProbe) {}
SK_REGISTER(TestLayer) {}

namespace {

using engine::Vector3;

class SuperWeapons : public SuperFixture {
protected:
    TestWeapon* Weapon() { return world_->CreateObject("weapon")->AddComponent<TestWeapon>(); }
    static void GivePlayerSuperProp() {
        PropRecordMgr::inst().InnerAdd("PS", 1);
        LocalUserProfile::inst()->ConfPropList({"PS"});
        PropRecordMgr::inst().ResetPlayerActivePropsEffect();
    }
};

// Atk 300, AtkCnt 4.2, DmgEffCnt 2.5 with the player's AddSuperAtk 0.5: attack 450 for the player
// only, the count raised to 5, the hit count kept fractional, the mask of the other side.
TEST_F(SuperWeapons, AttributesComeFromTheRowTheSidesPropAndTheSide) {
    GivePlayerSuperProp();
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        int dir;
        float attack;
        int mask;
        bool ifA;
    } cases[] = {{1, 450, layers.LayerMask_B(), true}, {-1, 300, layers.LayerMask_A(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        TestWeapon* w = Weapon();
        w->Init(1, c.dir, {500, 20, 0});
        EXPECT_FLOAT_EQ(w->attack, c.attack);
        EXPECT_EQ(w->attackCnt, 5);
        EXPECT_FLOAT_EQ(w->dmgEffCnt, 2.5f);
        EXPECT_FLOAT_EQ(w->damageRange, 150);
        EXPECT_FLOAT_EQ(w->moveSpeed(), 800);
        EXPECT_EQ(w->attackLayer, c.mask);
        EXPECT_EQ(w->_ifA, c.ifA);
        EXPECT_EQ(w->_tarPos, Vector3(500, 20, 0));
        EXPECT_EQ(w->Share()->attackLayer, c.mask);
        EXPECT_FLOAT_EQ(w->Share()->attack, c.attack);
    }
}

TEST_F(SuperWeapons, AReusedWeaponResetsItsOneRecord) {
    TestWeapon* w = Weapon();
    w->Init(1, 1, {});
    BeHitInfo* record = w->GetBeHitInfo();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsAttackerIsSuperWeapon());
    EXPECT_EQ(record->Attacker(), w->gameObject());
    EXPECT_EQ(record->AttackerUnitCode(), "M1");
    auto firstShare = w->Share();
    record->isKill = true;
    record->hitPos = {1, 2, 3};
    w->Init(2, -1, {});
    EXPECT_EQ(w->GetBeHitInfo(), record);
    EXPECT_FALSE(record->isKill);
    EXPECT_EQ(record->hitPos, Vector3());
    // What the first firing left behind keeps its own side and the same record.
    EXPECT_EQ(firstShare->_direction, 1);
    EXPECT_EQ(w->Share()->_direction, -1);
    EXPECT_EQ(firstShare->beHitInfo.get(), record);
}

TEST_F(SuperWeapons, AreaHitScalesByDefenceClassAndKeepsItsLimits) {
    TestWeapon* w = Weapon();
    w->Init(1, 1, {});  // M1: AtkSc1 1, AtkSc2 1.5, AtkSc3 0, AtkSc4 2
    HitProbe* soldier = Unit<HitProbe>(1000);
    TestT1* tank = Unit<TestT1>(1010);
    TestF1* plane = Unit<TestF1>(1020, 10);
    TestX9* odd = Unit<TestX9>(1030);
    plane->gameObject()->tag(BaseData::SKY_TAG);
    engine::SceneObject* junk = world_->CreateObject("crate");  // enemy layer, no unit
    junk->layer(LayerMgr::Inst().Layer_B());
    junk->transform()->position({1005, 10, 0});
    junk->AddComponent<engine::BoxCollider2D>()->size({10, 10});

    super_detail::AreaHit hit;
    hit.centre = {1000, 10, 0};
    hit.radius = 100;
    hit.layerMask = w->attackLayer;
    hit.attack = 40;
    hit.attr = &w->combineAttr;
    hit.record = w->GetBeHitInfo();
    hit.groundOnly = true;
    BaseBody* last = super_detail::RunAreaHit(hit);
    ASSERT_EQ(soldier->powers.size(), 1u);
    EXPECT_FLOAT_EQ(soldier->powers[0], 40);
    EXPECT_TRUE(soldier->superRecord);
    EXPECT_FLOAT_EQ(tank->health_, 400 - 60);
    EXPECT_FLOAT_EQ(plane->health_, 150);  // "sky": not touched
    EXPECT_FLOAT_EQ(odd->health_, 80);     // default class: hit for 0
    EXPECT_NE(last, nullptr);
    EXPECT_FALSE(w->GetBeHitInfo()->isKill);

    // A capped walk: the first two units in query order only.
    super_detail::AreaHit capped = hit;
    capped.groundOnly = false;
    capped.maxUnits = 2;
    capped.capacity = 3;
    const float soldierBefore = soldier->health_;
    super_detail::RunAreaHit(capped);
    int hitUnits = 0;
    hitUnits += soldier->health_ < soldierBefore;
    hitUnits += tank->health_ < 340;
    hitUnits += plane->health_ < 150;
    EXPECT_LE(hitUnits, 2);

    // No attribute row: scale 1 for the strikes, 0 for the mines.
    UnitCombineAttr none{nullptr, nullptr};
    super_detail::AreaHit bare = hit;
    bare.attr = &none;
    bare.centre = {1010, 10, 0};
    bare.radius = 5;
    const float tankBefore = tank->health_;
    super_detail::RunAreaHit(bare);
    EXPECT_FLOAT_EQ(tank->health_, tankBefore - 40);
    bare.scaleOneWithoutRow = false;
    super_detail::RunAreaHit(bare);
    EXPECT_FLOAT_EQ(tank->health_, tankBefore - 40);
}

class Mines : public SuperFixture {
protected:
    void SetUp() override {
        SuperFixture::SetUp();
        mineTemplate = engine::Resources::Load<engine::Template>("Prefab/Super/Mine");
        ASSERT_NE(mineTemplate, nullptr);
    }
    TestLayer* Layer(int dir) {
        auto* w = world_->CreateObject("layer")->AddComponent<TestLayer>();
        w->Init(1, dir, {});
        return w;
    }
    // A mine laid at a point by a weapon of the side.
    Mine* Lay(Vector3 at, int dir, TestLayer* by = nullptr) {
        engine::SceneObject* o = engine::Instantiate(*mineTemplate, at, engine::Quaternion::Identity());
        Mine* m = o->GetComponent<Mine>();
        m->Init(by ? by : Layer(dir), 1, dir);
        return m;
    }
    // A mine resting armed on the ground at x.
    Mine* Armed(float x, int dir, TestLayer* by = nullptr) {
        Mine* m = Lay({x, 6, 0}, dir, by);
        m->OnTouchGround();
        m->StartWork();
        return m;
    }
    static bool BodyShown(Mine* m) { return m->spriteRender->enabled(); }
    static engine::Collision2D Touch(BaseBody* u) {
        engine::Collision2D c;
        c.collider = u->GetComponent<engine::Collider2D>();
        return c;
    }
    std::shared_ptr<const engine::Template> mineTemplate;
};

TEST_F(Mines, AMineSinksLandsArmsOnItsSidesLayerAndBlinks) {
    const LayerMgr& layers = LayerMgr::Inst();
    struct Case {
        int dir;
        int armedLayer, reacts;
    } cases[] = {{1, layers.Layer_MineA(), layers.Layer_B()}, {-1, layers.Layer_MineB(), layers.Layer_A()}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        x += 600;
        Mine* m = Lay({x, 300, 0}, c.dir);
        engine::Ref<Mine> handle(m);
        EXPECT_EQ(m->gameObject()->layer(), layers.Layer_Carrier());
        EXPECT_FALSE(BodyShown(m));
        EXPECT_TRUE(m->parachute->activeSelf());
        Seconds(1);
        EXPECT_NEAR(m->transform()->position().y, 300 - 90, 3.1f);  // 90 a second, one frame's slack
        EXPECT_FALSE(m->isTouchedGround);
        // Lands at y 6 (its box on the terrain top) after about 3.27 s.
        int frames = 30;
        while (!m->isWorking && frames < 300) {
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(m->isWorking);
        EXPECT_TRUE(m->isTouchedGround);
        EXPECT_NEAR(frames / 30.0f, 294 / 90.0f, 0.1f);
        EXPECT_EQ(m->gameObject()->layer(), c.armedLayer);
        EXPECT_EQ(m->attackLayerValue, c.reacts);
        EXPECT_EQ(m->mRigidbody->gravityScale(), 1);
        // Blinks every 1.5 s, first shown 1 s after arming.
        struct Blink {
            float after;
            bool shown;
        } blinks[] = {{0.9f, false}, {1.1f, true}, {2.4f, true}, {2.6f, false}, {3.9f, false}, {4.1f, true}};
        float now = 0;
        for (const Blink& b : blinks) {
            Seconds(b.after - now);
            now = b.after;
            SCOPED_TRACE(b.after);
            EXPECT_EQ(BodyShown(m), b.shown);
            EXPECT_EQ(m->isBrigh, b.shown);
        }
        // The parachute drifted off and was hidden 3 s after landing.
        EXPECT_FALSE(m->parachute->activeSelf());
        EXPECT_NEAR(m->transform()->position().y, 6, 1.0f);
        ASSERT_TRUE(handle);
    }
}

TEST_F(Mines, OnlyAnEnemyThatIsNotABuildingSetsAnArmedMineOff) {
    engine::SceneObject* crate = world_->CreateObject("crate");
    crate->layer(LayerMgr::Inst().Layer_B());
    auto* crateBox = crate->AddComponent<engine::BoxCollider2D>();
    struct Case {
        const char* name;
        bool armed;
        int kind;  // 0 enemy soldier, 1 enemy building, 2 own soldier, 3 enemy object without unit
        bool explodes;
    } cases[] = {{"enemy soldier", true, 0, true},
                 {"enemy building", true, 1, false},
                 {"own soldier", true, 2, false},
                 {"enemy object with no unit", true, 3, true},
                 {"not armed yet", false, 0, false}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 1000;
        Mine* m = c.armed ? Armed(x, 1) : Lay({x, 300, 0}, 1);
        engine::Collision2D touch;
        switch (c.kind) {
            case 0:
                touch = Touch(Unit<TestE1>(x + 500));
                break;
            case 1:
                touch = Touch(Unit<TestC2>(x + 500));
                break;
            case 2:
                touch = Touch(Unit<TestE1>(x + 500, 10, 1));
                break;
            default:
                touch.collider = crateBox;
                break;
        }
        m->OnCollisionEnter2D(touch);
        EXPECT_EQ(m->exploded, c.explodes);
    }
}

// Three enemies in the blast, hit count 2.5: the first two in query order take 100 × AtkSc1 each,
// with the laying weapon's record, reset after each hit. The weapon may be gone by then.
TEST_F(Mines, TheBlastHitsTheCountItMayWithTheLayersRecordAfterTheLayerIsGone) {
    for (bool layerGone : {false, true}) {
        SCOPED_TRACE(layerGone);
        const float x = layerGone ? 3000 : 0;
        TestLayer* layer = Layer(1);
        BeHitInfo* record = layer->GetBeHitInfo();
        Mine* m = Armed(x, 1, layer);
        std::vector<HitProbe*> probes = {Unit<HitProbe>(x + 30), Unit<HitProbe>(x + 50),
                                         Unit<HitProbe>(x + 70)};
        HitProbe* outside = Unit<HitProbe>(x + 130);
        if (layerGone) {
            engine::World::Destroy(layer->gameObject());
            Frames(1);
        }
        m->MakeExplosion();
        int hit = 0;
        for (HitProbe* p : probes) {
            if (p->powers.empty()) continue;
            ++hit;
            EXPECT_EQ(p->powers, std::vector<float>{100});
            EXPECT_EQ(p->lastRecord, record);
            EXPECT_TRUE(p->superRecord);
            EXPECT_EQ(p->attacker, layerGone ? nullptr : layer->gameObject());
        }
        EXPECT_EQ(hit, 2);
        EXPECT_EQ(probes[0]->powers.size(), 1u);  // the nearest
        EXPECT_TRUE(outside->powers.empty());
        EXPECT_FALSE(record->isKill);
        m->MakeExplosion();  // once only
        EXPECT_EQ(probes[0]->powers.size(), 1u);
        EXPECT_EQ(killed.size(), layerGone ? 4u : 2u);
    }
}

TEST_F(Mines, DetonationSetsOffAtMostFourMinesOfTheOtherSideAndChains) {
    // Six mines of the opposing side in range of a player explosion: four go off.
    std::vector<Mine*> theirs;
    for (int i = 0; i < 6; ++i) theirs.push_back(Armed(10.0f * static_cast<float>(i), -1));
    Mine::DetonateMine(-1, {25, 6, 0}, 200);
    EXPECT_EQ(std::count_if(theirs.begin(), theirs.end(), [](Mine* m) { return m->exploded; }), 4);
    Frames(1);

    // A mine's blast passes its own side's mines by.
    Mine* own1 = Armed(1000, 1);
    Mine* own2 = Armed(1040, 1);
    own1->MakeExplosion();
    EXPECT_FALSE(own2->exploded);

    // A chain: A at 2000 sets off B at 2100, which sets off A at 2200; A at 2400 and B at 2450 are out
    // of reach of every blast (range 120).
    Mine* a1 = Armed(2000, 1);
    Mine* b1 = Armed(2100, -1);
    Mine* a2 = Armed(2200, 1);
    Mine* a3 = Armed(2400, 1);
    Mine* b2 = Armed(2450, -1);
    a1->MakeExplosion();
    EXPECT_TRUE(b1->exploded);
    EXPECT_TRUE(a2->exploded);
    EXPECT_FALSE(a3->exploded);
    EXPECT_FALSE(b2->exploded);
}

TEST_F(Mines, AMineNothingSetsOffExplodesFortySecondsAfterItWasLaid) {
    engine::Ref<Mine> m(Lay({0, 300, 0}, 1));
    Seconds(39.9f);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->exploded);
    Seconds(0.2f);
    EXPECT_FALSE(m);
}

TEST_F(Mines, ABombTriggerForwardsEachContactToItsReceiverOnly) {
    BombReceiver* receiver = world_->CreateObject("bomber")->AddComponent<BombReceiver>();
    engine::SceneObject* child = world_->CreateObject("trigger");
    auto* trigger = child->AddComponent<BombUnitTrigger>();
    auto* box = Unit<TestE1>(500)->GetComponent<engine::Collider2D>();
    trigger->OnTriggerEnter2D(box);  // no receiver set: nothing
    EXPECT_TRUE(receiver->got.empty());
    trigger->msgReceiver = receiver->gameObject();
    trigger->OnTriggerEnter2D(box);
    EXPECT_EQ(receiver->got, std::vector<engine::Collider2D*>{box});
}

}  // namespace
