#pragma once
#include <optional>
#include <string>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/port/BattleResult.h"
#include "game/core/base/Json.h"
#include "game/core/script/ScriptValues.h"
#include "game/data/settings/GameMode.h"

// A side of the battle on its scene object: creates the side's units, parented under it, and its
// main tower at the end of the first frame.
class BaseTeam : public engine::Behaviour {
    SK_COMPONENT(BaseTeam, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BaseTeam);

public:
    // The battle camera's edge margin (-100); the main towers stand edge margin + 480, that is 380,
    // inward from their team object.
    static constexpr float CameraEdgeMargin = -100;
    static constexpr float MainTowerInset = 480;

    int teamLayerMask = 0;
    int teamLayer = 0;
    int direction = 0;

    virtual void InitTeam() = 0;

    engine::Vector3 GetDefaultInitPosition(const std::string& unitCode);
    // Starts the add-member task; the first unit comes at once, a "T6" pair's second 1 s later.
    // A null objectName names each unit by its instance id.
    void AddMember(const std::string& unitCode, const char* objectName, const std::string& initTag, int level,
                   engine::Vector3 initPos, engine::Vector3 targetPos);
    void DoAddMember(const std::string& unitCode, const char* objectName, const std::string& initTag,
                     int level, engine::Vector3 initPos, engine::Vector3 targetPos);
    engine::SceneObject* CreateUnitObject(const std::string& unitCode, const char* objectName,
                                          const std::string& initTag, int level, engine::Vector3 initPos);
    void CreateMainTowerDelay();
    void CreateMainTower();

protected:
    void Awake() override;

private:
    engine::Task AddMemberSteps(std::string unitCode, std::optional<std::string> objectName,
                                std::string initTag, int level, engine::Vector3 initPos,
                                engine::Vector3 targetPos);
    engine::Task CreateDelay();
};

// The player's side. Also owns the end of every battle: tower losses, time-out judging, the
// settlement, the hand-over to the result page and the result post.
class TeamA : public BaseTeam {
    SK_COMPONENT(TeamA, BaseTeam)
    SKIRMISH_PATCHABLE_CLASS(TeamA);

public:
    static inline const std::string TeamAName = "TeamA";
    static TeamA* Inst() { return instance.get(); }
    static bool IsExist() { return static_cast<bool>(instance); }
    static int& enemyLayerMask();

    bool isGameOver = false;

    void InitTeam() override;
    void FinishFight(BattleResult result, float popResultPageDelay);
    // Ends the battle once; a later call (a tower falling after a surrender, say) does nothing.
    void FinishFightWithResult(BattleResult result, float popResultPageDelay);
    BattleResult JudgeResultByTowerState();
    void OnMainTowerDestroy(bool ifA);
    void OnSecTowerDestroy(bool ifA);
    void InitBattleManagegr();

    // The result post.
    void PostGameResult();
    // Patch hook: sees the finished map just before it is written.
    void InsertBeforeRequest(Json map);
    void RequestFightResult(const std::string& requestJson);
    // The map as it goes out, "srvTm" added; sent through RequestFightResult.
    void DoRequest(Json map);
    // The map of the battle just settled (no "srvTm").
    static Json BuildResultMap();

    void Start() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task RequestDelay(Json map);
    engine::Task CreateTeamFlagAtFrameEnd();
    static inline engine::Ref<TeamA> instance;
};

// The opposing side: adds the game mode's controller.
class TeamB : public BaseTeam {
    SK_COMPONENT(TeamB, BaseTeam)
    SKIRMISH_PATCHABLE_CLASS(TeamB);

public:
    static TeamB* Inst() { return instance.get(); }
    static int& enemyLayerMask();
    // The controller component of a mode ("" for none) and whether the mode has an enemy main tower.
    static std::string ControllerOf(GameMode mode);
    static bool HasMainTower(GameMode mode);

    void InitTeam() override;

protected:
    void OnDestroy() override;

private:
    static inline engine::Ref<TeamB> instance;
};

template <>
struct engine::ScriptValue<BaseTeam*> : engine::ComponentScriptValue<BaseTeam> {};
template <>
struct engine::ScriptValue<TeamA*> : engine::ComponentScriptValue<TeamA> {};
template <>
struct engine::ScriptValue<TeamB*> : engine::ComponentScriptValue<TeamB> {};
