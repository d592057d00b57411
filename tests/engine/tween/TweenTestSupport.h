/*
 * Fixture and vector check for tween tests. A test gets its own world, with console logging off
 * and the random state seeded with 1, and Frames steps that world by 1/30 s at a time, so 30
 * frames make one second.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace tween_test {

inline constexpr double kFrame = 1.0 / 30.0;

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        engine::Log::SetConsole(false);
        engine::Random::InitState(1);
    }
    ~TweenTest() override {
        // Destroyed by hand, as the member would otherwise outlive this body and go only after the
        // log's Reset.
        world.reset();
        engine::Log::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    engine::Transform* Node(const char* name = "Node", engine::Transform* parent = nullptr) {
        return world->CreateObject(name, parent)->transform();
    }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tolerance, const std::string& what = {}) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace tween_test
