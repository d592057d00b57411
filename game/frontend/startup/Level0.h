#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/data/settings/GameMode.h"

namespace Weft {
class WidgetRootContext;
}
class LoadingModel;

// The first scene: device settings, the debug-launch settings, the version check, the
// expansion-file step (or without network a blocking retry dialog), then the sign-in scene with
// the bar handed on through the blackboard.
class Level0 : public engine::Behaviour {
    SK_COMPONENT(Level0, engine::Behaviour)
public:
    static constexpr const char* ProgressKey = "Level0LoadingProgress";
    static constexpr const char* TipKey = "Level0LoadingTip";
    static constexpr const char* VersionKey = "Version";
    static constexpr const char* UpdateListKey = "UpdateList";
    // The bar when the sign-in scene takes over, after both steps.
    static constexpr float HandOver = 0.382f;

    // The debug launch, copied from the scene's fields when the first scene wakes.
    struct DebugLaunch {
        bool IsDebug = false;
        std::string LevID;
        ::GameMode GameMode = ::GameMode::Normal;
        std::vector<std::string> NormalUnits, SupperUnits;
    };
    static const DebugLaunch& Debug() { return *debug_; }
    static bool IsDebug() { return debug_->IsDebug; }
    static void IsDebug(bool v) { debug_->IsDebug = v; }
    static const std::string& LevID() { return debug_->LevID; }
    static void LevID(const std::string& v) { debug_->LevID = v; }
    static ::GameMode GameMode() { return debug_->GameMode; }
    static void GameMode(::GameMode v) { debug_->GameMode = v; }
    static const std::vector<std::string>& NormalUnits() { return debug_->NormalUnits; }
    static void NormalUnits(const std::vector<std::string>& v) { debug_->NormalUnits = v; }
    static const std::vector<std::string>& SupperUnits() { return debug_->SupperUnits; }
    static void SupperUnits(const std::vector<std::string>& v) { debug_->SupperUnits = v; }

    Level0();
    ~Level0() override;
    void Awake() override;
    void Start() override;

    void InitDebug();
    // Clears what an older version downloaded when the settings' version differs from the stored one.
    static void DetectVersion();
    // The platform's permission answer: the start sequence again.
    void onRequestPermissionsResult();

    LoadingModel& loadingModel() { return *loadingModel_; }

    engine::Ref<Weft::WidgetRootContext> View;
    bool isDebug = false;
    ::GameMode gameMode = ::GameMode::Normal;
    std::string levID = "1";
    std::vector<std::string> normalUnits{"E1", "E1", "E3"};
    std::vector<std::string> supperUnits{"M1", "M2", "M3"};

private:
    engine::Task StartSequence();
    std::shared_ptr<LoadingModel> loadingModel_;
    static inline engine::PerWorld<DebugLaunch> debug_;
};
