/*
 * Steps a world at 1/30 s a frame and compares what particle systems report, such as counts and
 * play state, with figures worked out by hand from their settings. Systems built by the fixture's
 * helper are configured while inactive, so the first frame after activation is frame 1 of their
 * playback. A recording device is attached in the tests that involve drawing; elsewhere the
 * systems run with nothing to draw on. That device is a local variable, so it is detached from the
 * render system before it goes out of scope.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

using engine::ParticleBurst;
using engine::ParticleEmitter;
using engine::ParticleSystem;

class ParticleTest : public RenderTest {
protected:
    // Made inactive so that its settings are in place before it plays on becoming active.
    ParticleSystem* System(const std::function<void(ParticleSystem&)>& setup,
                           engine::Transform* parent = nullptr) {
        auto* o = world->CreateObject("Particles", parent, false);
        auto* p = o->AddComponent<ParticleSystem>();
        // With no rate and no looping, a system emits only what its setup asks for. The setup runs
        // afterwards, so it can override both.
        p->rateOverTime(0);
        p->loop(false);
        setup(*p);
        o->SetActive(true);
        return p;
    }
};

TEST_F(ParticleTest, HeadlessKeepsTheTimingUntilTheLastParticleWouldDie) {
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> setup;
        int firstCount;     // particles after the first frame
        int stopsAfter;     // the frame after which isPlaying is false (0: never within 200)
        int emittingUntil;  // the frame after which isEmitting is false
    };
    // A particle released at time 0 appears in frame 1. A burst living 2 s therefore lasts 60
    // frames more and goes in frame 61, and the one living 0.5 s goes in frame 16. At 30 a second
    // the last of the rate's particles comes in frame 30 and goes 15 frames later, in 45. The late
    // burst comes at 1.5 s and lives 0.1 s, so there the 2 s duration, 60 frames, decides when
    // playing ends.
    const Case cases[] = {
        {"a burst outliving the duration",
         [](ParticleSystem& p) {
             p.duration(1);
             p.startLifetime(2);
             p.bursts({{0, 10}});
         },
         10, 61, 30},
        {"a rate over the duration",
         [](ParticleSystem& p) {
             p.duration(1);
             p.startLifetime(0.5f);
             p.rateOverTime(30);
         },
         1, 45, 30},
        {"a burst late in the duration",
         [](ParticleSystem& p) {
             p.duration(2);
             p.startLifetime(0.1f);
             p.bursts({{1.5f, 4}});
         },
         0, 60, 60},
        {"a lifetime multiplier",
         [](ParticleSystem& p) {
             p.duration(0.1f);
             p.startLifetime(1);
             p.startLifetimeMultiplier(0.5f);
             p.bursts({{0, {2, 2}}});
         },
         2, 16, 3},
        {"looping",
         [](ParticleSystem& p) {
             p.duration(1);
             p.loop(true);
             p.startLifetime(0.2f);
             p.bursts({{0, 1}});
         },
         1, 0, 0},
    };
    for (const Case& c : cases) {
        ParticleSystem* p = System(c.setup);
        EXPECT_TRUE(p->isPlaying()) << c.what;
        int stopped = 0, notEmitting = 0;
        // 200 frames are 6.7 s, so the looping case passes its 1 s duration six times without
        // stopping.
        for (int f = 1; f <= 200; ++f) {
            Frames(1);
            if (f == 1) {
                EXPECT_EQ(p->particleCount(), c.firstCount) << c.what;
            }
            // Keeps the first frame in which the state was seen to end. The value stays 0 if that
            // did not happen, as the looping case expects.
            if (!notEmitting && !p->isEmitting()) notEmitting = f;
            if (!stopped && !p->isPlaying()) stopped = f;
        }
        EXPECT_EQ(stopped, c.stopsAfter) << c.what;
        EXPECT_EQ(notEmitting, c.emittingUntil) << c.what;
        engine::World::Destroy(p->gameObject());
    }
}

TEST_F(ParticleTest, StopClearAndPlayWithChildren) {
    ParticleSystem* root = System([](ParticleSystem& p) {
        p.loop(true);
        p.startLifetime(5);
        p.bursts({{0, 3}});
    });
    ParticleSystem* child = System(
        [](ParticleSystem& p) {
            p.loop(true);
            p.startLifetime(5);
            p.bursts({{0, 2}});
            // Without this the child would start on activation, and the root's Play below would
            // have nothing left to start.
            p.playOnAwake(false);
        },
        root->transform());
    Frames(1);
    EXPECT_EQ(root->particleCount(), 3);
    EXPECT_FALSE(child->isPlaying());
    root->Play();  // already playing: only the child starts
    Frames(1);
    EXPECT_EQ(root->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 2);

    root->Stop();  // emitting stops, the particles live on
    // This turns false at once although three particles are still alive. A system that runs out by
    // itself stays playing while particles remain.
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(child->isEmitting());
    Frames(30);
    EXPECT_EQ(root->particleCount(), 3);
    // Passing false keeps the call from reaching the child, whose two particles remain.
    root->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(root->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 2);
    EXPECT_TRUE(root->isStopped());
    child->Clear();
    EXPECT_EQ(child->particleCount(), 0);

    // Starting again from stopped replays the burst at time 0, so the three particles return.
    root->Play(false);
    Frames(1);
    EXPECT_EQ(root->particleCount(), 3);
    EXPECT_EQ(child->particleCount(), 0);
    // Paused game time holds them.
    engine::Time::timeScale(0);
    // At normal speed this would be 10 s, twice the particles' lifetime.
    Frames(300);
    EXPECT_EQ(root->particleCount(), 3);
    engine::Time::timeScale(1);
}

TEST_F(ParticleTest, EmitterReleasesBetweenItsBoundsAndTheDrawingMovesThem) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    auto* o = world->CreateObject("Shells");
    auto* e = o->AddComponent<ParticleEmitter>();
    e->sprite(engine::SpriteRef::InAtlas("Atlas/Strip", "f0"));
    e->minEmission(1);
    e->maxEmission(3);
    e->minSize(3);
    e->maxSize(3);
    // Equal bounds take chance out of the size and the life, which is 1 s or 30 frames here.
    e->minEnergy(1);
    e->maxEnergy(1);
    e->localVelocity({-20, 30, 0});
    for (int i = 0; i < 20; ++i) {
        const int before = e->particleCount();
        e->Emit();
        EXPECT_GE(e->particleCount() - before, 1);
        EXPECT_LE(e->particleCount() - before, 3);
    }
    // Drops the random releases, so the single quad measured below is the one particle emitted
    // next.
    e->ClearParticles();
    e->Emit(1);
    Frames(1);
    ASSERT_EQ(device.Quads(), 1u);
    const auto& v = device.calls[0].vertices;
    EXPECT_NEAR(v[1].x - v[0].x, 3.0f, 1e-4f);  // 3 units wide
    // Copied out, because the next BeginFrame clears the recorded calls and leaves v dangling.
    const float x0 = v[0].x, y0 = v[0].y;
    Frames(15);
    // Half a second at (-20, 30) a second: 10 left, 15 up (device y runs down).
    EXPECT_NEAR(device.calls[0].vertices[0].x - x0, -10.0f, 0.01f);
    EXPECT_NEAR(device.calls[0].vertices[0].y - y0, -15.0f, 0.01f);
    // With the first frame this makes 31, past the particle's life of 30.
    Frames(15);
    EXPECT_EQ(e->particleCount(), 0);
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(ParticleTest, TheSameSceneMakesTheSameParticlesWithOrWithoutDrawing) {
    auto run = [&](bool drawing) {
        // Frees the old world before the new one is made. Assignment alone would build the new
        // world while the old one still existed.
        world.reset();
        world = std::make_unique<engine::World>();
        RecordingDevice device;
        if (drawing) engine::RenderSystem::Get().SetDevice(&device);
        AddCamera();
        ParticleSystem* p = System([](ParticleSystem& s) {
            s.duration(1);
            // Ranges for lifetime and burst size make the counts depend on random draws, so equal
            // counts frame by frame mean that drawing does not disturb them.
            s.startLifetime({0.2f, 1.0f});
            s.rateOverTime(40);
            s.bursts({{0.5f, {5, 15}}});
            s.sprite(engine::SpriteRef::InAtlas("Atlas/Strip", "f0"));
        });
        std::vector<int> counts;
        for (int f = 0; f < 50; ++f) {
            Frames(1);
            counts.push_back(p->particleCount());
        }
        engine::RenderSystem::Get().SetDevice(nullptr);
        return counts;
    };
    const auto headless = run(false);
    EXPECT_EQ(run(true), headless);
    // A second run without a device shows that the drawing run left nothing behind that alters the
    // counts.
    EXPECT_EQ(run(false), headless);
}

TEST_F(ParticleTest, SettingsComeFromTheTemplate) {
    WriteText(dir / "resources/Prefab/Burst.json",
              R"({"name": "Burst", "components": [{"type": "ParticleSystem",
        "duration": 0.5, "looping": false, "startLifetime": [0.5, 1], "startSpeed": 100, "startSize": [4, 8],
        "startColor": {"min": "#ff0000", "max": "#ffff00"}, "rateOverTime": 0, "bursts": [{"time": 0, "count": [8, 12]}],
        "shapeAngle": 180, "gravity": [0, -200], "colorOverLifetime": [[0, "#ffffffff"], [1, "#ffffff00"]],
        "simulationSpace": "World", "sprite": {"atlas": "Atlas/Strip", "sprite": "f1"}, "randomSeed": 7}]})");
    auto t = engine::Resources::Load<engine::Template>("Prefab/Burst");
    ASSERT_TRUE(t);
    auto* p = engine::Instantiate(*t)->GetComponent<ParticleSystem>();
    EXPECT_EQ(p->startSize().max, 8);
    EXPECT_EQ(p->simulationSpace(), engine::SimulationSpace::World);
    EXPECT_EQ(p->colorOverLifetime().Evaluate(0.5f), engine::Color(1, 1, 1, 0.5f));
    Frames(1);
    // The rate is 0, so the count is the burst's own, and the shortest life of 0.5 s, 15 frames,
    // keeps particles from dying this soon.
    EXPECT_GE(p->particleCount(), 8);
    EXPECT_LE(p->particleCount(), 12);
}

}  // namespace
}  // namespace render_test
