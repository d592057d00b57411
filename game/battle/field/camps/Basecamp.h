#pragma once
#include <string>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/core/script/ScriptValues.h"

class BaseBody;
class LevelCfgData;

// A capturable camp placed in a battle scene under "Basecamps": the first qualifying ground unit
// that enters or leaves its trigger area raises a camp tower ("C1") of its side; the camp falls
// neutral when that tower is destroyed and may be claimed again after a wait.
class Basecamp : public engine::Behaviour {
    SK_COMPONENT(Basecamp, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(Basecamp);

public:
    static constexpr int ReBuildC1Countdown = 0;
    static constexpr float NearRange = 150;
    static constexpr float LiftAboveGround = 160;
    static inline const engine::Vector3 c1Offset{0, 80, 0};

    int _direction = 0;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::Transform> bindC1;
    engine::Vector3 bindC1Pos{0, 0, 0};
    engine::Ref<engine::Transform> pedestal;
    int level = 1;
    bool isReadyForBuild = true;

    void Init(int dir, int lev);
    void SetDirection(int dir);
    void BuildC1();
    void BuildBody(const std::string& buildName, int buildLevel);
    bool IfOurCamp(int dir);
    bool IsAnyTeamANearHere();
    void C1Destroy();
    // The claim rule of a unit entering or leaving the area.
    void TryClaimBy(BaseBody* body);

    // Nothing creates a camp: a scene-placed one sets itself up with its own side and level.
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    engine::Task WaitForRebuild();
    void RecheckNearUnits();
};

// Builds the level's pre-placed forts and secondary towers once, on its first frame.
class BasecampBuilder : public engine::Behaviour {
    SK_COMPONENT(BasecampBuilder, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BasecampBuilder);

public:
    void Start() override;
    // Does nothing for a null row. No patch slot: the level row has no script form.
    void CreateSecTower(const LevelCfgData* cfgData, int buildingLevel);
    // The online forts' level: the robot's AI level moved by r (-1, 0 or 1), kept to the unit levels.
    static int OnlineFortLevel(int aiLevel, int r);
};

// Camp tables no reader uses: groups in the name texts are separated by ";", each a number then
// comma-separated code:count pairs.
struct BasecampData {
    static const std::vector<std::vector<int>> campDir;
    static const std::vector<std::vector<int>> campSize;
    static const std::vector<std::vector<unsigned char>> bastionLevel;
    static const std::vector<std::vector<unsigned char>> enermyLevel;
    static const std::vector<std::string> bastionNames;
    static const std::vector<std::string> enermyNames;
    static const std::vector<int> autoBuildInterval;
    static const std::vector<int> healthInLevel;
};

template <>
struct engine::ScriptValue<Basecamp*> : engine::ComponentScriptValue<Basecamp> {};
template <>
struct engine::ScriptValue<BasecampBuilder*> : engine::ComponentScriptValue<BasecampBuilder> {};
