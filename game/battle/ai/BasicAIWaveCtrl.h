#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/script/Patch.h"
#include "engine/time/Task.h"
#include "game/battle/ai/SupportTarget.h"
#include "game/battle/port/BattleResult.h"
#include "game/core/script/ScriptValues.h"
#include "game/data/tables/ai/AIDataMgr.h"

class BaseBody;
class BeHitInfo;

// One attacker of the enemy's towers: when its last hit counted and the chance it is fired back at.
struct MainTowerRetaliateInfo {
    float beHitTime = 0;
    float sparkSupperWeaponProb = 0;
};

// The opposing side's driver in the AI modes: its own energy that pays for every unit and fort,
// normal waves on a chance timer and at once when the energy is full, forts on free cells behind
// its front, emergency waves where its towers are hit, support strikes (super weapons at the player's
// most valuable cluster, airborne drops at its own front) and super weapons fired back at the
// attackers of its towers. Everything stops on "GameOver". The mode controllers derive from it and
// start it.
class BasicAIWaveCtrl : public engine::Behaviour {
    SK_COMPONENT(BasicAIWaveCtrl, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(BasicAIWaveCtrl);

public:
    static constexpr float Dis_1000 = 1000;  // beyond this the player's front counts as far
    static constexpr float Dis_100 = 100;    // spawn distance ahead of the player's right-most unit
    static constexpr float WaveUnitGap = 0.8f;
    static constexpr float FortGap = 1;

    // Where the player's units stand; the x values are the lowest float when there are none.
    struct PlayerFront {
        bool playerHasAirUnit = false;
        bool playerHasGroundUnit = false;
        float playerRightAirPosX = std::numeric_limits<float>::lowest();
        float playerRightGroundPosX = std::numeric_limits<float>::lowest();
        float playerRightPosX = std::numeric_limits<float>::lowest();
    };

    std::shared_ptr<AINormalWaveInfo> normalInfo;
    std::shared_ptr<AISupportUnitInfo> supportInfo;
    std::shared_ptr<AIFortWaveInfo> fortInfo;
    std::shared_ptr<AiEtcInfo> aiEtcInfo;  // null: no energy accrues
    float curNormalCreateProb = 0;
    float curSupportCreateProb = 0;
    float curEnergy = 0;
    bool isAddingEnemy = false;
    float lastEmergencyTime = 0;
    float rndEmergencyIntelVal = 0;
    float emergencySuperProb = 0;
    float retaliateInterval = 1;
    float lastRealRetaliateTime = 0;
    float realRetaliateInterval = 2;
    static constexpr float SupportWindowWidth = 960;
    static constexpr float SupportWorthScale = 3;  // a cluster must be worth more than this × the cost
    // By the attacker object's instance id.
    std::unordered_map<int, MainTowerRetaliateInfo> retaliateInfoDic;
    // Strikes and drops the support rolls and shots fired back have announced so far.
    int supportStrikes = 0;
    int airborneDrops = 0;
    int retaliationShots = 0;

    virtual void AddListener();
    virtual void RemoveListener();

    int GetAmount();
    // None when the battle's candidate list is empty (or the level has no normal record).
    std::optional<std::string> GetName();
    int GetLevel();
    // False for "F1", "F2", "F3", "T6" and "J3": they do not bound where forts go.
    static bool IsFortRelativeUnit(const std::string& unitCode);

    // The player's alive units other than towers and carriers.
    static PlayerFront CollectUnitInfo();
    // The x a unit of the code is placed at: against the player's front (or between the enemy
    // frontier flagX and its home homeX when the front is far), plus its attack range; at a hit
    // point for emergency waves; never in front of flagX.
    static float CalcSpawnX(const std::string& unitCode, const PlayerFront& front, float flagX, float homeX,
                            bool isEmergency, float hitX);

    // Pays when curEnergy - cost stays at or above leastEnergy; whether it paid.
    bool DecreaseEnergy(const std::string& unitCode, float leastEnergy);
    bool DecreaseEnergy(float decreasVal, float leastEnergy);

    // Starts the wave task; also what the rolls, the forced and the emergency waves call.
    void StartAddEnemy(int amount, float leastEnergy, bool isEmergency, engine::Vector3 emergencyPosition);

    // The player's cluster a super weapon of the code is worth firing at, led by its speed and held
    // short of the enemy's own buildings; false (and the origin) when none is worth it.
    static bool GetSuperWeaponTarPosInTeamA(const std::string& supportCode, engine::Vector3& targetPos);
    // The weighted window search over the candidates behind it.
    static bool GetAiSupportTarPos(const std::string& supportCode,
                                   std::vector<SupportTargetWrapper> candidates, engine::Vector3& targetPos);
    // Seconds a super weapon of the code takes to arrive.
    static float GetSupportArriveDelay(const std::string& supportCode);
    // The warning marker on the terrain under position.x.
    static void Warning(engine::Vector3 position);
    // Counts a hit on an enemy tower against its attacker and may fire a super weapon back at it.
    void RecordEnemyInfoMainTowerBeAttack(BeHitInfo* beHitInfo);

    void OnGameOver(BattleResult result);
    void OnUnitBeKilled(BaseBody* body);
    void OnMainHitedByArmy(bool ifA, BeHitInfo* info);
    void OnSecHitedByArmy(bool ifA, BeHitInfo* info);

protected:
    BasicAIWaveCtrl() = default;

    void InitAIData(const std::string& levelID);
    // Energy regeneration and the forced wave when full.
    void Update() override;
    // The base step, then whether the battle clock has run out (the mode controllers' step).
    bool StepAndTimedOut();
    // The subscriptions end with the controller.
    void OnDestroy() override;

    void AddEnemyMain();
    void AddFort();
    void ForceAddEnemyAfterFullEnergy();
    void ResetEmergencyIntelVal();
    // One support roll; reschedules itself.
    void SparkSuperWeapon();
    static float CalcFirstNormalWaveIntervalScale();

private:
    engine::Task AddEnemy(int amount, float leastEnergy, bool isEmergency, engine::Vector3 emergencyPosition);
    engine::Task AddFortCorotine();
    engine::Task FireSuperWeapon(std::string unitCode, engine::Vector3 tarPos, float delay);
    engine::Task SupportAirborne(std::string supportUnitCode, float delay);
    void StartFireSuperWeapon(const std::string& unitCode, engine::Vector3 tarPos);
    void StartSupportAirborne(const std::string& supportUnitCode);
    // Retaliation may take the energy down to -0.4 × the maximum.
    float CalcRetaliateLeastEnergy() const;
    void RemoveRetaliateInfo(engine::SceneObject* unitObj);
    void ClearRetaliateInfo();
};

template <>
struct engine::ScriptValue<BasicAIWaveCtrl*> : engine::ComponentScriptValue<BasicAIWaveCtrl> {};
