#include "game/data/seams/AchievementManager.h"

#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"

void AchievementManager::LoadAchievements(const std::string& json) {
    const Json doc = KVJsonHelper::Deserialize(json);
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end(); ++it)
            received[it.key()] = DataUtil::TryGetString(doc, it.key(), "0") != "0";
    CheckAchievements();
}

void AchievementManager::Clear() {
    received.clear();
    newlyUnlocked.clear();
}

void BonusRecordMgr::LoadDailyRecordData(const std::string& json) {
    const Json doc = KVJsonHelper::Deserialize(json);
    const Json bonus = doc.is_object() ? DataUtil::TryGetDictionary(doc, "DailyBonus") : Json();
    if (!bonus.is_object()) {
        time = 0;
        cnt = 0;
        return;
    }
    time = DataUtil::TryGetDouble(bonus, "time", 0);
    cnt = DataUtil::TryGetInt(bonus, "cnt", 0);
    seed = DataUtil::TryGetInt(bonus, "seed", 0);
}
