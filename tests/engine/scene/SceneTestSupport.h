#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace sktest {

// Every hook a Probe sees, as "label.Hook", in call order.
std::vector<std::string>& Journal();

// A behaviour whose hooks are written to the journal and can run test code.
class Probe : public engine::Behaviour {
    SK_COMPONENT(Probe, engine::Behaviour)
public:
    using Action = std::function<void(Probe&)>;
    std::string label;      // the object's name when empty
    bool traceAll = false;  // also FixedUpdate and LateUpdate
    Action onAwake, onEnable, onStart, onUpdate, onFixed, onLate, onDisable, onDestroy;
    int awakes = 0, enables = 0, starts = 0, updates = 0, fixeds = 0, lates = 0, disables = 0, destroys = 0;

    void Awake() override { Hook("Awake", ++awakes, onAwake); }
    void OnEnable() override { Hook("OnEnable", ++enables, onEnable); }
    void Start() override { Hook("Start", ++starts, onStart); }
    void Update() override { Hook("Update", ++updates, onUpdate); }
    void FixedUpdate() override { Hook("FixedUpdate", ++fixeds, onFixed, traceAll); }
    void LateUpdate() override { Hook("LateUpdate", ++lates, onLate, traceAll); }
    void OnDisable() override { Hook("OnDisable", ++disables, onDisable); }
    void OnDestroy() override { Hook("OnDestroy", ++destroys, onDestroy); }

    void Ping(int v) { Journal().push_back(Name() + ".Ping" + std::to_string(v)); }
    void Tick() { Journal().push_back(Name() + ".Tick"); }

private:
    std::string Name() const { return label.empty() ? name() : label; }
    void Hook(const char* hook, int, const Action& a, bool note = true) {
        if (note) Journal().push_back(Name() + "." + hook);
        if (a) a(*this);
    }
};

// Lives on an object but has no per-frame hooks of its own.
class Quiet : public engine::Behaviour {
    SK_COMPONENT(Quiet, engine::Behaviour)
public:
    int pings = 0;
    void Ping(int v) { pings += v; }
};

// A plain component (no behaviour hooks beyond the lifecycle).
class Marker : public engine::Component {
    SK_COMPONENT(Marker, engine::Component)
public:
    int value = 0;
};

struct LogLine {
    engine::LogKind kind;
    std::string text, stack;
};

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        engine::Time::Reset();
        Journal().clear();
        engine::Log::SetConsole(false);
        engine::Log::AddListener([this](const std::string& m, const std::string& st, engine::LogKind k) {
            logs.push_back({k, m, st});
        });
    }
    ~WorldTest() override { engine::Log::Reset(); }

    // One frame of the headless driver; the journal gets a "|" after it.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(1.0 / 30.0);
            Journal().push_back("|");
        }
    }
    Probe* MakeProbe(const std::string& name, engine::Transform* parent = nullptr, bool active = true) {
        return world.CreateObject(name, parent, active)->AddComponent<Probe>();
    }
    size_t Count(engine::LogKind kind) const {
        size_t n = 0;
        for (auto& l : logs) n += l.kind == kind;
        return n;
    }
    bool Logged(engine::LogKind kind, const std::string& part) const {
        for (auto& l : logs)
            if (l.kind == kind && (l.text + "\n" + l.stack).find(part) != std::string::npos) return true;
        return false;
    }

    engine::World world;
    std::vector<LogLine> logs;
};

}  // namespace sktest
