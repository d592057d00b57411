#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/units/anim/SoldierAnimMgr.h"
#include "game/battle/units/anim/SpriteFade.h"
#include "tests/game/battle/support/BattleFixture.h"

using engine::SceneObject;

namespace {

class TestAnimMgr : public SoldierAnimMgr {
    SK_COMPONENT(TestAnimMgr, SoldierAnimMgr)
};

}  // namespace

SK_REGISTER(TestAnimMgr) {}

namespace {

class Anim : public battle_test::BattleFixture {
protected:
    // A unit whose sprite sits on a child, tinted red.
    template <typename Fade>
    Fade* FadingUnit() {
        SceneObject* unit = world_->CreateObject("unit");
        SceneObject* body = world_->CreateObject("body", unit->transform());
        body->AddComponent<engine::SpriteRenderer>()->color({1, 0, 0, 1});
        return unit->AddComponent<Fade>();
    }
    // Steps of 0.1 s: one fade step a frame. The alpha after each frame, while the fade runs.
    std::vector<float> RunFade(SpriteFadeBase* fade, engine::SpriteRenderer* sprite) {
        std::vector<float> alphas;
        for (int i = 0; i < 200 && fade->isLock; ++i) {
            world_->Frame(0.1);
            alphas.push_back(sprite->color().a);
        }
        return alphas;
    }
};

TEST_F(Anim, AimIndexEdges) {
    struct Case {
        bool faceUp;
        float angle;
        int index;
    } cases[] = {{true, 31, 6},   {true, 30, 5},    {true, 15.5f, 5}, {true, 15, 4},
                 {true, 5.5f, 4}, {true, 5, 3},     {true, 0, 3},     {false, 16, 1},
                 {false, 15, 2},  {false, 5.5f, 2}, {false, 5, 3},    {false, 0, 3}};
    TestAnimMgr* mgr = world_->CreateObject("soldier")->AddComponent<TestAnimMgr>();
    for (const Case& c : cases)
        EXPECT_EQ(mgr->AimAngleToAimAnimSubIdx(c.angle, c.faceUp), c.index) << c.faceUp << " " << c.angle;
}

TEST_F(Anim, PlaysStatesAndFindsTheRigPoints) {
    SceneObject* soldier = world_->CreateObject("soldier");
    SceneObject* body = world_->CreateObject("body", soldier->transform());
    body->AddComponent<engine::SpriteRenderer>();
    auto* animator = body->AddComponent<engine::Animator>();
    std::vector<engine::AnimationState> states;
    for (const char* name : {"Stand", "Run", "SitAim", "StandAim_3"}) {
        engine::AnimationState s;
        s.name = name;
        states.push_back(s);
    }
    animator->states(states);
    world_->CreateObject("firePos", body->transform());
    auto* mgr = soldier->AddComponent<TestAnimMgr>();
    mgr->mAnimator = engine::Ref<engine::Animator>(animator);

    struct Step {
        void (*play)(SoldierAnimMgr*);
        const char* state;
        bool aiming;
    } steps[] = {
        {[](SoldierAnimMgr* m) { m->PlaySitAim(); }, "SitAim", true},
        {[](SoldierAnimMgr* m) { m->PlayRun(); }, "Run", false},
        {[](SoldierAnimMgr* m) { m->PlayAnim("StandAim_3"); }, "StandAim_3", true},
        {[](SoldierAnimMgr* m) { m->PlayStand(); }, "Stand", false},
    };
    for (const Step& s : steps) {
        s.play(mgr);
        EXPECT_EQ(animator->currentState(), s.state);
        EXPECT_EQ(mgr->IsAiming(), s.aiming) << s.state;
    }

    EXPECT_EQ(mgr->GetFirePosTrans(), body->transform()->Find("firePos"));
    EXPECT_EQ(mgr->GetArmTrans(), nullptr);  // looked for again on the next call
    engine::Transform* arm = world_->CreateObject("armPos", body->transform())->transform();
    EXPECT_EQ(mgr->GetArmTrans(), arm);
}

TEST_F(Anim, FadeStepsInSinglePrecision) {
    auto* e2d = FadingUnit<E2dSpriteFadeHelper>();
    auto* sprite = e2d->GetComponentInChildren<engine::SpriteRenderer>();
    e2d->FadeSprite(true);
    EXPECT_EQ(sprite->color().r, 1);  // its own colour until the first step
    EXPECT_EQ(sprite->color().g, 0);
    std::vector<float> out = RunFade(e2d, sprite);
    ASSERT_EQ(out.size(), 31u);  // 0.6 down by 0.02 is still above 0 after 30 steps
    EXPECT_FLOAT_EQ(out[0], 0.58f);
    EXPECT_GT(out[29], 0);
    EXPECT_EQ(out[30], 0);
    EXPECT_EQ(sprite->color().g, 1);  // white with the alpha, whatever the tint was

    e2d->FadeSprite(false);
    std::vector<float> in = RunFade(e2d, sprite);
    ASSERT_EQ(in.size(), 41u);  // the 40th sum lies just below 0.8
    EXPECT_FLOAT_EQ(in[0], 0.02f);
    EXPECT_LT(in[39], 0.8f);
    EXPECT_EQ(in[40], 1);

    // The aircraft's fade counts the same steps and keeps each sprite's own colour.
    auto* air = FadingUnit<SpriteFadeHelper>();
    auto* airSprite = air->GetComponentInChildren<engine::SpriteRenderer>();
    air->FadeSprite(true);
    EXPECT_EQ(RunFade(air, airSprite).size(), 31u);
    EXPECT_EQ(airSprite->color().a, 0);
    EXPECT_EQ(airSprite->color().g, 0);
    air->FadeSprite(false);
    EXPECT_EQ(RunFade(air, airSprite).size(), 41u);
    EXPECT_EQ(Logged(engine::LogKind::Info, "-------------isHide----:True        "), 1);

    // On game time, not frames: at 30 frames a second the fade out still takes 3.1 s.
    e2d->FadeSprite(true);
    for (int i = 0; i < 92; ++i) world_->Frame(1.0 / 30);
    EXPECT_TRUE(e2d->isLock);
    world_->Frame(1.0 / 30);
    EXPECT_FALSE(e2d->isLock);
}

TEST_F(Anim, RequestsDuringAFadeRunAfterItAndOnlyTheLastCounts) {
    struct Case {
        const char* name;
        std::vector<bool> during;  // asked 1 s into the fade out
        size_t steps;              // frames until no fade runs
        bool hidden;
    } cases[] = {
        {"fade in after", {false}, 31 + 41, false},
        {"same state", {true}, 31, true},
        {"last equals the state reached", {true, false, true}, 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* fade = FadingUnit<E2dSpriteFadeHelper>();
        auto* sprite = fade->GetComponentInChildren<engine::SpriteRenderer>();
        fade->FadeSprite(true);
        for (int i = 0; i < 10; ++i) world_->Frame(0.1);
        for (bool request : c.during) fade->FadeSprite(request);
        EXPECT_EQ(RunFade(fade, sprite).size() + 10, c.steps);
        EXPECT_EQ(fade->_isHide, c.hidden);
        EXPECT_EQ(sprite->color().a, c.hidden ? 0 : 1);
        for (int i = 0; i < 20; ++i) world_->Frame(0.1);
        EXPECT_FALSE(fade->isLock);  // nothing more starts
    }
}

TEST_F(Anim, DeactivationDoesNotLeaveTheFadeLocked) {
    auto* fade = FadingUnit<E2dSpriteFadeHelper>();
    auto* sprite = fade->GetComponentInChildren<engine::SpriteRenderer>();
    fade->FadeSprite(true);
    for (int i = 0; i < 5; ++i) world_->Frame(0.1);
    fade->gameObject()->SetActive(false);  // stops the fade task
    EXPECT_FALSE(fade->isLock);
    EXPECT_EQ(sprite->color().a, 0);  // at the state it was going to

    fade->FadeSprite(false);  // inactive: nothing to run it on, so nothing is locked
    EXPECT_FALSE(fade->isLock);
    fade->gameObject()->SetActive(true);
    fade->FadeSprite(false);
    EXPECT_EQ(RunFade(fade, sprite).size(), 41u);
    EXPECT_EQ(sprite->color().a, 1);
}

TEST_F(Anim, AFortFadesInOverTwoStepsAndThenRemovesItsFade) {
    struct Case {
        const char* what;
        bool withSprites;
    };
    for (const Case& c : {Case{"a fort with sprites", true}, Case{"no sprite renderers", false}}) {
        SceneObject* fort = world_->CreateObject(c.what);
        engine::SpriteRenderer* body = nullptr;
        engine::SpriteRenderer* hidden = nullptr;
        if (c.withSprites) {
            body = fort->AddComponent<engine::SpriteRenderer>();
            body->color({1, 0, 0, 1});
            SceneObject* off = world_->CreateObject("off", fort->transform());
            hidden = off->AddComponent<engine::SpriteRenderer>();
            hidden->color({0, 1, 0, 0.5f});
            off->SetActive(false);  // an inactive part keeps its alpha
        }
        fort->AddComponent<SpriteFadeIn>();
        // A step of 0.00625 s of game time is one frame at 60 a second.
        std::vector<float> alphas;
        int frames = 0;
        while (fort->GetComponent<SpriteFadeIn>() && frames < 10) {
            world_->Frame(1.0 / 60.0);
            ++frames;
            if (body) alphas.push_back(body->color().a);
        }
        EXPECT_EQ(frames, 3) << c.what;  // the first frame starts it, two steps follow
        EXPECT_FALSE(fort->GetComponent<SpriteFadeIn>()) << c.what;
        if (c.withSprites) {
            EXPECT_EQ(alphas, (std::vector<float>{0, 0.02f, 1}));
            EXPECT_EQ(body->color(), engine::Color(1, 0, 0, 1));
            EXPECT_EQ(hidden->color(), engine::Color(0, 1, 0, 0.5f));
        }
    }
}

}  // namespace
