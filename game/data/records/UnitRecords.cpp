/*
 * Keeps what the player owns: units and their levels, props, and fixed packs. UserProfile's
 * setters pass JSON texts to the Load methods, which replace the stored contents; later changes
 * are made locally first and then sent through RequestFront. Unit queries combine the level-based
 * unlocks of UnitInfoMgr with purchasedUnits, and the army, weapon, count and unlock checks all
 * build on that one list. Prop effects are summed per effect type into one map for each side, so
 * the Reset methods must run after the chosen props change.
 */
#include "game/data/records/UnitRecords.h"

#include <algorithm>
#include <cstdint>

#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/KVUtils.h"
#include "game/core/util/RandomUtils.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/tables/PlayerRecordsView.h"
#include "game/data/tables/ai/AIDataMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/tables/units/UnitUpgradeExpMgr.h"

namespace {
// The entries of a JSON object text as (key, value); nothing when the text is no object.
template <typename F>
void EachEntry(const std::string& json, F f) {
    const Json doc = KVJsonHelper::Deserialize(json);
    if (!doc.is_object()) return;
    // The callback gets the whole object rather than the value, because DataUtil's TryGet
    // functions look a key up themselves and apply the default.
    for (auto it = doc.begin(); it != doc.end(); ++it) f(it.key(), doc);
}
}  // namespace

bool UnitRecordMgr::IsWeaponCode(const std::string& code) {
    // One matching capital letter is enough: "A3C" is a weapon code, while "a3c" is not.
    return code.find_first_of("MCS") != std::string::npos;
}

UnitRecordMgr::UnitRecordMgr() = default;

void UnitRecordMgr::LoadPurchasedUnits(const std::string& json) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, LoadPurchasedUnits, json);
    // Cleared before parsing, so a text that is no array leaves an empty list instead of the
    // previous purchases.
    purchasedUnits.clear();
    const Json doc = KVJsonHelper::Deserialize(json);
    if (!doc.is_array()) return;
    for (const auto& e : doc) purchasedUnits.push_back(KV::Utils::TextOf(e));
}

void UnitRecordMgr::LoadUnitsLevel(const std::string& json) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, LoadUnitsLevel, json);
    unitsLevelDic.clear();
    EachEntry(json, [&](const std::string& code, const Json& doc) {
        // Stored as read, even when 0 or below; GetUnitLevel turns such values into 1.
        unitsLevelDic[code] = DataUtil::TryGetInt(doc, code, 0);
    });
}

int UnitRecordMgr::GetUnitLevel(const std::string& code) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetUnitLevel, code);
    auto it = unitsLevelDic.find(code);
    return it != unitsLevelDic.end() && it->second > 0 ? it->second : 1;
}

std::vector<std::string> UnitRecordMgr::GetAllUnlockedUnits(int level) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetAllUnlockedUnits, level);
    if (level == -1) level = UserProfile::inst().Level();
    std::vector<std::string> result;
    for (const auto& [code, info] : UnitInfoMgr::Inst().GetAllUnitInfo())
        if (info && info->UnlockCnd == UnitUnlockCnd::level && info->UnlockLevel <= level)
            result.push_back(code);
    // Purchased units join whatever level was asked for, and the search keeps a unit unlocked both
    // ways from appearing twice. Since they are in the list for every level, comparing the lists
    // of two levels never shows them as newly unlocked.
    for (const auto& code : purchasedUnits)
        if (std::find(result.begin(), result.end(), code) == result.end()) result.push_back(code);
    return result;
}

std::vector<std::string> UnitRecordMgr::SortedBy(int level, bool weapons) {
    std::vector<std::string> result;
    for (auto& code : GetAllUnlockedUnits(level))
        if (IsWeaponCode(code) == weapons) result.push_back(std::move(code));
    // Stable, so units with an equal Ord keep the order GetAllUnlockedUnits gave them. The
    // comparison goes through SortUnit, so a patch of that method changes this order too.
    std::stable_sort(result.begin(), result.end(),
                     [this](const std::string& x, const std::string& y) { return SortUnit(x, y) < 0; });
    return result;
}

std::vector<std::string> UnitRecordMgr::GetAllUnlockArmy(int level) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetAllUnlockArmy, level);
    return SortedBy(level, false);
}

std::vector<std::string> UnitRecordMgr::GetAllUnlockWeapon(int level) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetAllUnlockWeapon, level);
    return SortedBy(level, true);
}

// Negative puts x first: Ord 3 against Ord 5 gives -2. A code without unit info counts as Ord 0.
int UnitRecordMgr::SortUnit(const std::string& x, const std::string& y) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, SortUnit, x, y);
    auto ord = [](const std::string& code) {
        auto info = UnitInfoMgr::Inst().GetUnitInfo(code);
        return info ? info->Ord : 0;
    };
    return ord(x) - ord(y);
}

bool UnitRecordMgr::IsUnlock(const std::string& code) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, IsUnlock, code);
    auto all = GetAllUnlockedUnits(-1);
    return std::find(all.begin(), all.end(), code) != all.end();
}

int UnitRecordMgr::GetAllUnlockedUnitsCount() {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetAllUnlockedUnitsCount);
    return static_cast<int>(GetAllUnlockedUnits(-1).size());
}

int UnitRecordMgr::GetFullLevelUnitCount() {
    SKIRMISH_PATCHABLE(UnitRecordMgr, GetFullLevelUnitCount);
    int n = 0;
    // Walks stored levels only, so a unit still at its implied level 1 with no entry is not
    // counted.
    for (const auto& [code, level] : unitsLevelDic)
        if (level >= UnitUpgradeExpMgr::Inst().GetMaxLevel(code)) ++n;
    return n;
}

void UnitRecordMgr::UpgradeUnit(const std::string& code) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, UpgradeUnit, code);
    const int level = GetUnitLevel(code);
    // The experience granted is that of the level being reached. A unit with no stored level
    // counts as 1, so its first upgrade looks up level 2 and stores 2.
    const int gain = UnitUpgradeExpMgr::Inst().GetGainExp(code, level + 1);
    auto& profile = UserProfile::inst();
    // Experience past int is held at the top rather than wrapping below the current value.
    const int64_t sum = static_cast<int64_t>(profile.Exp()) + gain;
    // The Exp setter may raise the player's level, in which case "PlayerUpgradeByExpAdd" is
    // requested before "UpgradeUnitLevel" below.
    profile.Exp(static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    unitsLevelDic[code] = level + 1;
    RequestFront::Request("UpgradeUnitLevel", Json::array({code}));
}

void UnitRecordMgr::UnlockUnit(const std::string& code) {
    SKIRMISH_PATCHABLE(UnitRecordMgr, UnlockUnit, code);
    // Leaves an existing level alone, so unlocking cannot set an upgraded unit back to 1.
    unitsLevelDic.try_emplace(code, 1);
    // A unit already in the list causes no second request or announcement.
    if (std::find(purchasedUnits.begin(), purchasedUnits.end(), code) != purchasedUnits.end()) return;
    purchasedUnits.push_back(code);
    RequestFront::Request("AdvUnlockUnit", Json::array({code}));
    Messenger<std::vector<std::string>>::Broadcast("MSG_UnlockNewUinit", std::vector<std::string>{code});
}

void PropRecordMgr::LoadPurchasedProps(const std::string& json) {
    purchasedProps.clear();
    EachEntry(json, [&](const std::string& code, const Json& doc) {
        purchasedProps[code] = DataUtil::TryGetInt(doc, code, 0);
    });
}

int PropRecordMgr::GetPropsCount(const std::string& code) const {
    auto it = purchasedProps.find(code);
    return it == purchasedProps.end() ? 0 : it->second;
}

void PropRecordMgr::PurchaseProps(const std::string& code, int packs) {
    InnerAdd(code, packs * PropDataMgr::Inst().GetCount(code));
    RequestFront::Request("PurchaseProps", Json::array({code}));
}

void PropRecordMgr::InnerAdd(const std::string& code, int n) {
    // A prop without an entry starts from 0, so the first add needs no special case.
    purchasedProps[code] += n;
}

int PropRecordMgr::UseProps(const std::string& code, int n) {
    auto it = purchasedProps.find(code);
    if (it == purchasedProps.end()) {
        MyDebug::Debug::LogError("玩家不拥有该道具");
        return 0;
    }
    // Scripts may call this: a count of 0 or below uses nothing rather than adding props.
    if (n <= 0) return 0;
    if (n < it->second) {
        it->second -= n;
        return n;
    }
    // Asking for the owned count or more removes the entry. With 5 owned, using 3 leaves 2 and
    // returns 3, while using 8 erases the entry and returns 5.
    const int had = it->second;
    purchasedProps.erase(it);
    return had;
}

std::vector<std::string> PropRecordMgr::GetAllOwnProps() const {
    std::vector<std::string> codes;  // the map keeps text order
    // Entries can hold 0, for instance from a loaded text, so being in the map is not enough to
    // count as owned.
    for (const auto& [code, count] : purchasedProps)
        if (count > 0) codes.push_back(code);
    return codes;
}

float PropRecordMgr::GetActivePropsEffect(PropEffectType type, bool forPlayer) const {
    return CalcActivePropsEffectWithDic(forPlayer ? playerPropsEffect : enemyPropsEffect, type);
}

float PropRecordMgr::CalcActivePropsEffectWithDic(const EffectMap& dic, PropEffectType type) {
    auto it = dic.find(type);
    // 0 is the neutral value: no active prop of this type adds nothing.
    return it == dic.end() ? 0.0f : it->second;
}

void PropRecordMgr::ResetActivePropsEffect() {
    ResetPlayerActivePropsEffect();
    ResetEnemyActivePropsEffect();
}

void PropRecordMgr::SumEffects(EffectMap& into, const std::vector<std::string>& props) {
    into.clear();
    // Props of one effect type add up, so values 0.5 and 0.25 give 0.75, and a code listed twice
    // counts twice. A code without an effect row is skipped.
    for (const auto& code : props)
        if (auto row = PropDataMgr::Inst().GetPropEffect(code)) into[row->effectType] += row->effectValue;
}

void PropRecordMgr::ResetPlayerActivePropsEffect() {
    LocalUserProfile* local = LocalUserProfile::inst();
    // Without a local profile the empty list still clears the effects of the previous battle.
    SumEffects(playerPropsEffect, local ? local->ConfPropList() : std::vector<std::string>{});
}

void PropRecordMgr::ResetEnemyActivePropsEffect() {
    LocalUserProfile* local = LocalUserProfile::inst();
    int n = 0;
    // In any other mode, or without a local profile, n stays 0 and the enemy gets no props.
    if (local && (local->GameMode == GameMode::Normal || local->GameMode == GameMode::Online ||
                  local->GameMode == GameMode::Dare))
        n = AIDataMgr::Inst().GetPropNum(local->LevID);
    const auto candidates = PropDataMgr::Inst().GetAllProp();
    // The draw cannot ask for more props than exist: a table value of 5 with 3 candidates becomes
    // 3, and a negative one becomes 0.
    n = std::clamp(n, 0, static_cast<int>(candidates.size()));
    // Equal weights favour no prop over another.
    const std::vector<float> weights(candidates.size(), 1.0f);
    enemyActiveProps =
        n > 0 ? RandomUtils::RandomChoose(candidates, weights, n, false) : std::vector<std::string>{};
    ResetEnemyPropsEffect(enemyActiveProps);
}

// Changes the effects only; enemyActiveProps keeps the last drawn list. Passing no value leaves
// the enemy without effects.
void PropRecordMgr::ResetEnemyPropsEffect(const std::optional<std::vector<std::string>>& props) {
    enemyPropsEffect.clear();
    if (!props) return;
    SumEffects(enemyPropsEffect, *props);
}

void FixedPackDataRecordMgr::LoadRecord(const std::string& json) {
    purchasedFixedPack.clear();
    EachEntry(json, [&](const std::string& tag, const Json& doc) {
        // IsIapPurchased asks only whether the tag is present, so a pack whose value falls back to
        // 0.0 still counts as bought.
        purchasedFixedPack[tag] = DataUtil::TryGetDouble(doc, tag, 0.0);
    });
    // Sent after the map is filled, so a listener that asks IsIapPurchased gets the new answer.
    Messenger<>::Broadcast(ProfileEvents::FixedIapPackUpdated);
}
