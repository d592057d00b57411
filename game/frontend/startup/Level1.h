#pragma once
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace Weft {
class WidgetRootContext;
}
class LoadingModel;

// The sign-in scene: waits for the channel SDK, signs in, merges the requests left on disk, asks
// for the profile ("LoginWithChannel"), then loads the next scene behind the bar and fades out.
class Level1 : public engine::Behaviour {
    SK_COMPONENT(Level1, engine::Behaviour)
public:
    // The bar grows by itself up to here while the sign-in waits.
    static constexpr float SelfGrowth = 0.382f;

    Level1();
    ~Level1() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    LoadingModel& loadingModel() { return *loadingModel_; }
    void Login();
    void Connect();
    void OnUserProfileUpdate();
    engine::Task DelayLoad();

    // The scene after sign-in: the debug battle, the main menu once the training battle is done,
    // else the training battle (choosing it for the battle scenes).
    static std::string ChooseNextScene();
    // Local time minus UTC in whole seconds, halves to the even neighbour, as decimal text.
    static std::string UtcOffsetText(double offsetSeconds);
    // This device's offset from UTC now, in seconds.
    static double LocalUtcOffset();

    engine::Ref<Weft::WidgetRootContext> View;
    bool isLoadingScene = false;

private:
    engine::Task StartSequence();
    std::shared_ptr<LoadingModel> loadingModel_;
    bool listening_ = false;
};
