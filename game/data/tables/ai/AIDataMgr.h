#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/singletons/DataMgrSingleton.h"

// One unit group of a wave record: chooseCnt distinct codes of `units` take part in a battle.
struct AIGroupInfo {
    std::vector<std::string> units;
    int chooseCnt = 0;

    // "[AIGroupInfo: units=[\"E1\",\"E2\"], chooseCnt=1]"
    std::string ToString() const;
};

// The normal waves of one level. The derived fields are drawn anew by Pretreatment at the start of
// every battle.
struct AINormalWaveInfo {
    int lv = 1;
    std::vector<int> lvAdd;
    std::vector<float> lvAddProb;
    std::vector<AIGroupInfo> groups;
    float interval = 0;  // seconds to the next roll after a wave
    float suc = 0;       // wave chance after a wave
    float fai = 0;       // added to the chance after a miss
    float faiNex = 0;    // seconds to the next roll after a miss
    std::vector<int> amt;
    std::vector<float> amtProb;

    std::vector<std::string> canChooseUnits;
    float totalAmtProb = 0;

    void Pretreatment();
    // A size by the weights of amtProb; 0 past the last entry.
    int GetAmountByProb() const;
    // lv plus an offset drawn by lvAddProb (the rest of 1 keeps lv), clamped to the unit levels.
    int GetLvByProb() const;
    // Uniform over canChooseUnits; none when the battle's list came out empty.
    std::optional<std::string> GetUnitCodeByProb() const;
};

// The support strikes and airborne drops of one level.
struct AISupportUnitInfo {
    std::vector<AIGroupInfo> groups;
    float interval = 0;
    float delay = 0;  // seconds between the warning marker and the strike or drop
    float suc = 0;
    float fai = 0;
    float faiNex = 0;

    std::vector<std::string> canChooseUnits;
    std::vector<std::string> airborneUnits;  // the "S1"/"S2" entries of canChooseUnits, in order

    const std::vector<std::string>& CanChooseUnits() const { return canChooseUnits; }
    const std::vector<std::string>& AirborneUnits() const { return airborneUnits; }
    bool HasSupportUnit() const { return !canChooseUnits.empty(); }

    void Pretreatment();
    std::optional<std::string> GetUnitCodeByProb() const;
};

// The fort waves of one level.
struct AIFortWaveInfo {
    std::vector<std::string> units;
    float interval = 0;
    std::vector<int> amt;
    std::vector<float> amtProb;
    float totalAmtProb = 0;

    void Pretreatment();
    int GetAmountByProb() const;
    // Uniform over units; none for an empty list.
    std::optional<std::string> GetUnitCodeByProb() const;
};

// Energy and emergency values of one level.
struct AiEtcInfo {
    int propNum = 0;
    float maxEnergy = 0;
    float energySpeed = 0;  // per second
    float emerMin = 0;
    float emerMax = 0;
    float emerSuperProb = 0;

    // "[AiEtcInfo: propNum=.., maxEnergy=.., energySpeed=.., emerMin=.., emerMax=.., emerSuperProb=..]"
    std::string ToString() const;
};

// The enemy AI table ("aiData"): per level id the four records the enemy wave controller runs on.
// A malformed level ends the load (logged); the levels and records read before it stay.
class AIDataMgr : public DataMgrSingleton<AIDataMgr> {
public:
    // Null for a level without the record.
    std::shared_ptr<AINormalWaveInfo> GetAINormalWaveInfo(const std::string& levID) const;
    std::shared_ptr<AISupportUnitInfo> GetAISupportUnitInfo(const std::string& levID) const;
    std::shared_ptr<AIFortWaveInfo> GetAIFortWaveInfo(const std::string& levID) const;
    std::shared_ptr<AiEtcInfo> GetAiEtcInfo(const std::string& levID) const;
    // 0 for a level without a row.
    int GetPropNum(const std::string& levID) const;

    // "E1,E2@1#T1,T3@2": groups split at "#" (empty ones skipped), each codes "@" count.
    static std::vector<AIGroupInfo> ParseGroups(const Json& cell);

protected:
    void LoadConfig() override;

private:
    std::unordered_map<std::string, std::shared_ptr<AINormalWaveInfo>> normalWaveDic;
    std::unordered_map<std::string, std::shared_ptr<AISupportUnitInfo>> supportWaveDic;
    std::unordered_map<std::string, std::shared_ptr<AIFortWaveInfo>> fortWaveDic;
    std::unordered_map<std::string, std::shared_ptr<AiEtcInfo>> etcInfoDic;
};
