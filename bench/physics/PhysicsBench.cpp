// Cost of the physics in a battle-sized scene: 300 walking unit bodies on a terrain of 20 edge
// segments and 100 fast trigger missiles, per frame (30 frames a second, fixed steps of 0.02 s),
// against the same world driven by raw Box2D calls; and OverlapCircle queries.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Simulates one set of movers twice, through the engine's components and through plain Box2D, and
// compares the processor time of the two. A Plan holds the starting positions, speeds and layers;
// BuildEngineScene and RawWorld each turn it into bodies, so sizes, masks and forces have to agree
// between them. BM_BattleFrame runs both worlds in turn on one thread and reports their ratio.
// BM_OverlapCircle needs the engine scene alone: it lets the scene settle, then queries it without
// stepping.
constexpr int kUnits = 300, kMissiles = 100, kSegments = 20, kFramesPerRound = 30;
// In the engine's units. RawWorld divides lengths and forces by 100, so the down force becomes 1
// there.
constexpr float kHalfWidth = 3000, kDownForce = 100;
constexpr double kFrame = 1.0 / 30.0;
// The JSON in BuildEngineScene repeats these numbers and RawWorld's filter shifts by them less 4,
// so a renumbering has to reach both.
constexpr int kA = 8, kB = 9, kTerrain = 10, kMissile = 11;

float GroundY(int i) {
    return (i % 3 == 0 ? 0.0f : i % 3 == 1 ? 30.0f : -20.0f);
}
// Segments are 2 * 3000 / 20 = 300 wide: i = 1 gives -2700. i may equal kSegments, which gives the
// right end, 3000.
float SegmentX(int i) {
    return -kHalfWidth + i * (2 * kHalfWidth / kSegments);
}

// Where everything starts and how fast it goes, shared by both worlds.
struct Plan {
    struct Mover {
        float x, y, speed;
        int dir, layer;
    };
    std::vector<Mover> units, missiles;
    // Units start 5800 / 300, about 19, apart though they are 50 wide; they may overlap because
    // neither unit layer is set to collide with itself or the other. Odd ones go right on kA, even
    // ones left on kB.
    Plan() {
        for (int i = 0; i < kUnits; ++i)
            units.push_back(
                {-2900 + i * (5800.0f / kUnits), 90, 60.0f + (i % 5) * 10, i % 2 ? 1 : -1, i % 2 ? kA : kB});
        for (int i = 0; i < kMissiles; ++i)
            missiles.push_back({-2900 + i * 58.0f, 200.0f + (i % 4) * 15, 1920.0f + (i % 10) * 1186.0f,
                                i % 2 ? 1 : -1, kMissile});
    }
};

// Back and forth along the field.
void Advance(float& x, int& dir, float speed, float dt) {
    x += dir * speed * dt;
    // x is not clamped, so a mover passes the line before it turns. The last missile starts at
    // 2842 and covers 12594 / 30, about 420, a frame: it reaches 3262, turns, and is back at 2842
    // a frame later.
    if (x > kHalfWidth - 100) dir = -1;
    if (x < -kHalfWidth + 100) dir = 1;
}

// Processor time of the calling thread only, so time spent waiting for a core is not charged to
// either world.
double ThreadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// ---- the engine's world ----

struct Walker : Behaviour {
    float speed = 0;
    int dir = 1;
    RigidBody2D* body = nullptr;
    void Update() override {
        Vector3 p = transform()->position();
        float x = p.x;
        Advance(x, dir, speed, Time::deltaTime());
        transform()->position({x, p.y, p.z});
        // Applied once a frame, after the move, in the same order as in RawWorld::Frame.
        body->AddForce({0, -kDownForce});
    }
};

struct Flyer : Behaviour {
    float speed = 0;
    int dir = 1;
    int hits = 0;
    void Update() override {
        Vector3 p = transform()->position();
        float x = p.x;
        Advance(x, dir, speed, Time::deltaTime());
        transform()->position({x, p.y, p.z});
    }
    // Counts this missile's triggers alone, while RawListener counts the contacts of its whole
    // world, units on the ground included.
    void OnTriggerEnter2D(Collider2D*) override { ++hits; }
};

void BuildEngineScene(World& world, const Plan& plan) {
    // The pairs mirror the masks in RawWorld's filter; change one and the two worlds no longer do
    // the same work.
    Physics2D::Configure(PhysicsSettings::FromJson(Json::parse(R"({
        "layers": [{"number": 8, "name": "A"}, {"number": 9, "name": "B"}, {"number": 10, "name": "Terrain"},
                   {"number": 11, "name": "Missile"}],
        "collisions": [["A", "Terrain"], ["B", "Terrain"], ["Missile", "A"], ["Missile", "B"],
                       ["Missile", "Terrain"]]})")));
    SceneObject* ground = world.CreateObject("ground");
    ground->layer(kTerrain);
    std::vector<Vector2> points;
    // Runs to kSegments inclusive, since 20 segments need 21 points.
    for (int i = 0; i <= kSegments; ++i) points.push_back({SegmentX(i), GroundY(i)});
    ground->AddComponent<EdgeCollider2D>()->points(points);
    for (const auto& u : plan.units) {
        SceneObject* o = world.CreateObject("unit");
        o->layer(u.layer);
        o->transform()->position({u.x, u.y, 0});
        auto* rb = o->AddComponent<RigidBody2D>();
        rb->freezeRotation(true);
        o->AddComponent<BoxCollider2D>()->size({50, 80});
        auto* w = o->AddComponent<Walker>();
        w->speed = u.speed;
        w->dir = u.dir;
        w->body = rb;
    }
    for (const auto& m : plan.missiles) {
        SceneObject* o = world.CreateObject("missile");
        o->layer(m.layer);
        o->transform()->position({m.x, m.y, 0});
        // Flyer writes back the height it reads, so without gravity a missile stays at its planned
        // height.
        o->AddComponent<RigidBody2D>()->gravityScale(0);
        auto* c = o->AddComponent<BoxCollider2D>();
        c->size({30, 10});
        c->isTrigger(true);
        auto* f = o->AddComponent<Flyer>();
        f->speed = m.speed;
        f->dir = m.dir;
    }
}

// ---- the same world through raw Box2D calls ----

struct RawListener : b2ContactListener {
    int begins = 0;
    void BeginContact(b2Contact*) override { ++begins; }
};

struct RawWorld {
    b2World world{b2Vec2(0, -9.81f)};
    RawListener listener;
    struct Mover {
        b2Body* body;
        float speed;
        int dir;
    };
    // The body pointers belong to world and are valid only as long as it lives.
    std::vector<Mover> units, missiles;
    double accumulator = 0;

    explicit RawWorld(const Plan& plan) {
        world.SetContactListener(&listener);
        // Layer n takes bit n - 4, so 8 to 11 become 0x10, 0x20, 0x40 and 0x80. Terrain's mask is
        // then 0xB0, a missile's 0x70 and a unit's 0xC0. Box2D needs each side's mask to accept
        // the other's category, so a pair must be in both.
        auto filter = [](int layer) {
            b2Filter f;
            f.categoryBits = static_cast<uint16>(1u << (layer - 4));
            f.maskBits = layer == kTerrain   ? 0x1 << (kA - 4) | 0x1 << (kB - 4) | 0x1 << (kMissile - 4)
                         : layer == kMissile ? 0x1 << (kA - 4) | 0x1 << (kB - 4) | 0x1 << (kTerrain - 4)
                                             : 0x1 << (kTerrain - 4) | 0x1 << (kMissile - 4);
            return f;
        };
        b2BodyDef gd;
        b2Body* ground = world.CreateBody(&gd);
        for (int i = 0; i < kSegments; ++i) {
            b2EdgeShape e;
            e.SetTwoSided(b2Vec2(SegmentX(i) / 100, GroundY(i) / 100),
                          b2Vec2(SegmentX(i + 1) / 100, GroundY(i + 1) / 100));
            b2FixtureDef fd;
            // A local shape is enough, as CreateFixture copies it.
            fd.shape = &e;
            fd.filter = filter(kTerrain);
            ground->CreateFixture(&fd);
        }
        // Units walk upright with a mass of 1; missiles are weightless triggers.
        auto box = [&](const Plan::Mover& m, bool missile) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.fixedRotation = !missile;
            bd.gravityScale = missile ? 0.0f : 1.0f;
            bd.position.Set(m.x / 100, m.y / 100);
            b2Body* b = world.CreateBody(&bd);
            // SetAsBox takes half sizes: a unit of 50 x 80 is 0.25 x 0.40 here, less 0.01 a side.
            b2PolygonShape shape;
            // The engine's boxes are these sizes less Box2D's skin.
            if (missile)
                shape.SetAsBox(0.14f, 0.04f);
            else
                shape.SetAsBox(0.24f, 0.39f);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = missile ? 0.0f : 1.0f;
            fd.friction = 0.4f;
            fd.isSensor = missile;
            fd.filter = filter(m.layer);
            b->CreateFixture(&fd);
            b2MassData md;
            b->GetMassData(&md);
            // Inertia grows with mass, so it is scaled to a mass of 1; the test avoids dividing by
            // zero for missiles, whose density is 0.
            md.I = md.mass > 0 ? md.I / md.mass : 0;
            md.mass = 1;
            // Has to follow CreateFixture, which works out the mass again from the density: a unit
            // would weigh 0.48 * 0.78, about 0.37, instead of 1.
            b->SetMassData(&md);
            return Mover{b, m.speed, m.dir};
        };
        for (const auto& u : plan.units) units.push_back(box(u, false));
        for (const auto& m : plan.missiles) missiles.push_back(box(m, true));
    }

    void Frame() {
        const float dt = static_cast<float>(kFrame);
        accumulator += kFrame;
        // Steps are shorter than frames, so three frames run 1, 2 and 2 steps. The 1e-9 keeps
        // rounding from putting off the step that falls due exactly on the third frame.
        while (accumulator >= 0.02 - 1e-9) {
            accumulator -= 0.02;
            world.Step(0.02f, 8, 3);
        }
        // Moves come after the steps, so the force waits for the next frame's first step; Box2D
        // clears it after that, and a second step in the frame runs without it.
        for (auto& u : units) {
            b2Vec2 p = u.body->GetPosition();
            float x = p.x * 100;
            Advance(x, u.dir, u.speed, dt);
            u.body->SetTransform(b2Vec2(x / 100, p.y), 0);
            u.body->SetAwake(true);
            u.body->ApplyForceToCenter(b2Vec2(0, -kDownForce / 100), true);
        }
        for (auto& m : missiles) {
            b2Vec2 p = m.body->GetPosition();
            float x = p.x * 100;
            Advance(x, m.dir, m.speed, dt);
            m.body->SetTransform(b2Vec2(x / 100, p.y), 0);
            m.body->SetAwake(true);  // a sleeping trigger would miss the ground
        }
    }
};

// The benchmark's own time covers both worlds together; the counters hold the separate figures.
void BM_BattleFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Plan plan;
    World world;
    BuildEngineScene(world, plan);
    RawWorld raw(plan);
    // Units start with their undersides at 50 and the ground is at most 30 high, so they have to
    // fall first; 60 frames give them two seconds.
    for (int i = 0; i < 60; ++i) {  // both settle first
        world.Frame(kFrame);
        raw.Frame();
    }
    double engineSeconds = 0, rawSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        // Both worlds run inside each iteration, so a change in the machine's speed bears on both
        // sides of the ratio.
        for (int f = 0; f < kFramesPerRound; ++f) world.Frame(kFrame);
        double t1 = ThreadSeconds();
        for (int f = 0; f < kFramesPerRound; ++f) raw.Frame();
        double t2 = ThreadSeconds();
        engineSeconds += t1 - t0;
        rawSeconds += t2 - t1;
        frames += kFramesPerRound;
    }
    state.counters["engine_us_per_frame"] = engineSeconds / frames * 1e6;
    state.counters["raw_us_per_frame"] = rawSeconds / frames * 1e6;
    state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
    benchmark::DoNotOptimize(raw.listener.begins);
}
// Repeated: the figure to keep is the median ratio.
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OverlapCircle(benchmark::State& state) {
    Log::SetConsole(false);
    Plan plan;
    World world;
    BuildEngineScene(world, plan);
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    constexpr int kQueries = 10000;
    std::vector<Vector2> centres;
    // A fixed seed gives every run the same centres.
    Random::InitState(7);
    for (int i = 0; i < kQueries; ++i)
        centres.push_back({Random::Range(-2900.0f, 2900.0f), Random::Range(0.0f, 120.0f)});
    // Room for ten, while a circle 600 across can span about thirty units at their starting
    // spacing.
    std::array<Collider2D*, 10> results{};
    // Built from the engine's layer numbers (bits 8 and 9), not from the shifted bits of RawWorld.
    const int mask = 1 << kA | 1 << kB;
    int64_t found = 0;
    for (auto _ : state) {
        for (Vector2 c : centres) found += Physics2D::OverlapCircle(c, 300, results, mask);
    }
    benchmark::DoNotOptimize(found);
    // The rate is queries * 1e-9 per second, and inverting it gives nanoseconds per query: an
    // iteration of 5 ms gives 0.005 / 0.00001 = 500.
    state.counters["ns_per_query"] =
        benchmark::Counter(static_cast<double>(kQueries) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OverlapCircle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
