#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/json/EnumMembers.h"
#include "game/core/singletons/Singleton.h"

enum class BonusType { Gold = 0 };

template <>
struct KV::EnumMembers<BonusType> {
    static constexpr std::pair<std::string_view, BonusType> members[] = {{"Gold", BonusType::Gold}};
};

struct BonusItem {
    BonusType bonusType = BonusType::Gold;
    int num = 0;
    std::string ToString() const;
};

// The daily bonus: the record the server keeps in the profile's "GameEtc" text ("DailyBonus": the
// last collection's server time, the count and the formula's seed), and today's pending bonus,
// decided at each main-menu start and collected on the device first.
class BonusRecordMgr : public Singleton<BonusRecordMgr> {
public:
    static BonusRecordMgr& Inst() { return inst(); }

    // An empty or unreadable record, or one without "DailyBonus", resets the time and the count;
    // the seed then stays. The pending list is not touched.
    void LoadDailyRecordData(const std::string& jsonData);
    // Rebuilds today's pending bonus: none when the last collection and the server's now fall on
    // the same UTC day, else the formula's gold for the seed and the player's level now.
    bool GenerateDailyBonus();
    int CalcRandomDailyGold(int seed, int playerLevel) const;
    int GetDailyGoldAmount() const;
    bool HasDailyBonus() const { return !dailyBonusList.empty(); }
    const std::vector<BonusItem>& DailyBonusList() const { return dailyBonusList; }
    int ReceiveCnt() const { return recieveCnt; }
    // The gold first, then "ReceiveDailyBonus" with the kinds' amounts as texts.
    void ReceiveDailyBonus();
    static void HandleBonusData(const std::vector<BonusItem>& bonusList);

    double Time() const { return lastRecieveTime; }
    int Count() const { return recieveCnt; }
    int Seed() const { return randomSeed; }

private:
    friend class Singleton<BonusRecordMgr>;
    BonusRecordMgr() = default;

    double lastRecieveTime = 0;
    int recieveCnt = 0;
    int randomSeed = 0;
    std::vector<BonusItem> dailyBonusList;
};
