#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class BaseBody;

// Game-mode modules placed in battle scenes: hooks that turn entering enemies towards a direction.
class BaseModule : public engine::Behaviour {
    SK_COMPONENT(BaseModule, engine::Behaviour)
public:
    virtual void OnModuleStart() = 0;
    virtual void OnEnermyEnter(int direction, BaseBody* body) = 0;
    void OnStart() {}

protected:
    void OnDestroy() override {}
};

class NormalModule : public BaseModule {
    SK_COMPONENT(NormalModule, BaseModule)
public:
    void OnModuleStart() override {}
    // Only units already set up are turned.
    void OnEnermyEnter(int direction, BaseBody* body) override;
};

class EndlessModule : public BaseModule {
    SK_COMPONENT(EndlessModule, BaseModule)
public:
    void OnModuleStart() override {}
    void OnEnermyEnter(int direction, BaseBody* body) override;
};

class TrainModule : public BaseModule {
    SK_COMPONENT(TrainModule, BaseModule)
public:
    void OnModuleStart() override {}
    void OnEnermyEnter(int direction, BaseBody* body) override;
};

// Whether the result page is ready. The player team adds one when none is known yet.
class BattleManager : public engine::Behaviour {
    SK_COMPONENT(BattleManager, engine::Behaviour)
public:
    // The cached instance, else the first in the scene (cached); never creates one.
    static BattleManager* Inst();
    // Only whether an instance is cached; never searches.
    static bool Exist();
    void SetOverPageReady(bool ready) { overPageReady = ready; }
    bool OverPageReady() const { return overPageReady; }

private:
    bool overPageReady = false;
    static inline engine::Ref<BattleManager> instance;
};

// An empty marker of battle scenes.
class BatllefieldLoader : public engine::Behaviour {
    SK_COMPONENT(BatllefieldLoader, engine::Behaviour)
};

// A trigger band at the field's edge: walking units that reach it leave the battle.
class TerrainBoundary : public engine::Behaviour {
    SK_COMPONENT(TerrainBoundary, engine::Behaviour)
public:
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A kill box below the field: whatever touches it goes.
class SafeBox : public engine::Behaviour {
    SK_COMPONENT(SafeBox, engine::Behaviour)
public:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
