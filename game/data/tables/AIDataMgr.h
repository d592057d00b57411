#pragma once
#include <string>
#include <unordered_map>

#include "game/core/singletons/DataMgrSingleton.h"

// The enemy AI table ("aiData"), as far as the records read it: how many props the enemy side
// takes into each level. The battlefield work adds the wave terms.
class AIDataMgr : public DataMgrSingleton<AIDataMgr> {
public:
    // 0 for a level without a row.
    int GetPropNum(const std::string& levID) const;

protected:
    void LoadConfig() override;

private:
    std::unordered_map<std::string, int> propNum;
};
