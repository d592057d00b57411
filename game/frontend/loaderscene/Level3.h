#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/core/events/Event.h"

namespace engine {
struct SceneLoad;
}
namespace Weft {
class WidgetRootContext;
}
class LoadingModel;

// The loader scene between the main menu and a battle: uncovers its loading screen, loads
// KV::SceneSwitch::NextLevel behind it for at least a minimum real time, covers it again, starts
// the music of what comes next and lets that scene in, destroying itself in the same step.
class Level3 : public engine::Behaviour {
    SK_COMPONENT(Level3, engine::Behaviour)
public:
    using LoadCompleteHandler = Event<>;
    using FadeOnHandler = Event<>;
    // Real seconds a battle's loading screen stays up at least (the main menu's is LEAST_LOADING_TIME).
    static constexpr float BattleLeastTime = 2;
    static constexpr float FadeTime = 0.5f;

    Level3();
    ~Level3() override;
    void Awake() override;
    void Start() override;

    void LoadNexts();
    void LoadGame();
    engine::Task LoadLevel();
    void OnLoadComplete();
    LoadingModel& loadingModel() { return *loadingModel_; }

    engine::Ref<Weft::WidgetRootContext> View;
    float LEAST_LOADING_TIME = 4;
    LoadCompleteHandler loadComplete;
    FadeOnHandler FadeOn;

private:
    // Holds until the load is prepared and `least` real seconds have passed since `start`, then
    // covers the screen; the caller lets the scene in.
    engine::Task WaitAndCover(const engine::SceneLoad* load, double start, float least);
    std::shared_ptr<LoadingModel> loadingModel_;
};
