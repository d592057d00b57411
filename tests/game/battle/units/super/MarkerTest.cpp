/*
 * Takes a warning marker from the pools twice and samples its sprite's alpha over the four-second
 * life. Each take must follow the same fade, keep the component's colour in step with the sprite,
 * and end idle in the pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/battle/units/super/TargetEffect.h"
#include "game/core/pools/ObjectPoolManager.h"
#include "tests/game/battle/units/super/SuperFixture.h"

using namespace battle_test;

namespace {

using engine::Vector3;

using Markers = SuperFixture;

// Fade in 1 s, hold 2 s, fade out 1 s, back to the pools at 4 s; a second take runs it all again.
TEST_F(Markers, TheWarningMarkerFadesInHoldsFadesOutAndReturns) {
    auto tmpl = engine::Resources::Load<engine::Template>("Prefab/Effect/SuperWarn");
    ASSERT_NE(tmpl, nullptr);
    // The second take fails if a marker starts with alpha or timing left over from the first.
    for (int take = 0; take < 2; ++take) {
        SCOPED_TRACE(take);
        engine::SceneObject* o =
            ObjectPoolManager::createPooled(tmpl, {100, 0, 0}, engine::Quaternion::Identity());
        ASSERT_NE(o, nullptr);
        auto* marker = o->GetComponent<TargetEffect>();
        auto* sprite = o->GetComponent<engine::SpriteRenderer>();
        Frames(1);
        EXPECT_LT(sprite->color().a, 0.1f);
        EXPECT_TRUE(marker->animator->IsPlaying("SuperWarn"));
        // Times count from creation. Mid-fade bands are wide, so they prove only that a fade is
        // under way.
        struct Step {
            float at;
            float minAlpha, maxAlpha;
        } steps[] = {
            {0.5f, 0.05f, 0.95f}, {1.05f, 1, 1}, {2.9f, 1, 1}, {3.5f, 0.05f, 0.95f}, {3.95f, 0, 0.2f}};
        // One frame has already run, so the first wait is 0.5 - 0.033 = 0.467 s.
        float now = 1.0f / 30;
        for (const Step& s : steps) {
            Seconds(s.at - now);
            now = s.at;
            SCOPED_TRACE(s.at);
            EXPECT_GE(sprite->color().a, s.minAlpha - 1e-4f);
            EXPECT_LE(sprite->color().a, s.maxAlpha + 1e-4f);
            EXPECT_FLOAT_EQ(marker->co.a, sprite->color().a);
            EXPECT_TRUE(o->activeSelf());
        }
        // From 3.95 s this reaches 4.05 s, just past the return.
        Seconds(0.1f);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_TRUE(ObjectPoolManager::registered()->IsIdle(o));
    }
}

}  // namespace
