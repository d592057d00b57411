#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/json/EnumMembers.h"
#include "game/core/singletons/DataMgrSingleton.h"
#include "game/data/tables/TableMap.h"

// The kinds of prop effects.
enum class PropEffectType {
    None = 0,
    AddNormalAtk = 1,
    AddSuperAtk = 2,
    ReduceEnemyAtk = 3,
    ReduceEnemyHp = 4,
    EnergyRecoverSpdAdd = 5,
    AtkSpeedAdd = 6,
    TrainNormalCostReduce = 7,
    TrainSuperCostReduce = 8,
    NormalMoveSpdAdd = 9,
};

template <>
struct KV::EnumMembers<PropEffectType> {
    static constexpr std::pair<std::string_view, PropEffectType> members[] = {
        {"None", PropEffectType::None},
        {"AddNormalAtk", PropEffectType::AddNormalAtk},
        {"AddSuperAtk", PropEffectType::AddSuperAtk},
        {"ReduceEnemyAtk", PropEffectType::ReduceEnemyAtk},
        {"ReduceEnemyHp", PropEffectType::ReduceEnemyHp},
        {"EnergyRecoverSpdAdd", PropEffectType::EnergyRecoverSpdAdd},
        {"AtkSpeedAdd", PropEffectType::AtkSpeedAdd},
        {"TrainNormalCostReduce", PropEffectType::TrainNormalCostReduce},
        {"TrainSuperCostReduce", PropEffectType::TrainSuperCostReduce},
        {"NormalMoveSpdAdd", PropEffectType::NormalMoveSpdAdd},
    };
};

// One prop (a battle boost bought with gold).
class PropsData {
public:
    PropEffectType effectType = PropEffectType::None;
    float effectValue = 0;  // a fraction: 0.1 is 10 %
    int effectPrice = 0;    // gold of one purchase
    int effectCount = 0;    // uses one purchase adds
};

class PropDataMgr : public DataMgrSingleton<PropDataMgr> {
public:
    // Every prop code in table order.
    std::vector<std::string> GetAllProp() const;
    // Null, with the error "<code> 配置不存在!", for a code not in the table.
    std::shared_ptr<const PropsData> GetPropEffect(const std::string& propCode) const;
    // effectCount, or 0 (with the same error).
    int GetCount(const std::string& propCode) const;

    void LoadPropData();

protected:
    void LoadConfig() override { LoadPropData(); }

private:
    TableMap<std::string, std::shared_ptr<const PropsData>> dic;
};
