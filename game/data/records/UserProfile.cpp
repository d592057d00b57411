/*
 * Applies the server's profile to the device and reacts to changes in it. ImportProperties maps
 * property names to setters: plain values are stored here, while record texts go on to the manager
 * that owns them. Gold, Exp and Zoom also notify other parts of the game when set. The
 * isProfileImported flag separates loading from play: until ProfileImported is called, a rise in
 * experience updates the level silently. UserAliasRecordMgr keeps the rename count that decides
 * whether the alias may change.
 */
#include "game/data/records/UserProfile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/base/Errors.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/DataUtil.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/KVUtils.h"
#include "game/core/text/StringExtensions.h"
#include "game/core/time/RealTimeInvoker.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/BonusRecords.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/script/LuaScriptMgr.h"
#include "game/data/seams/AchievementManager.h"
#include "game/data/seams/PageController.h"
#include "game/data/seams/RequestFront.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/tables/PlayerRecordsView.h"

namespace {

// Throws when the conversion yields nothing, so the setter is not called and the property keeps
// its old value.
template <typename T>
T Read(const Json& value) {
    auto v = KV::Utils::ReadType<T>(value);
    if (!v) throw KV::FormatError("no value");
    return *v;
}

// With the setter as a template argument, each instantiation is an ordinary function whose address
// fits ImportProperty::set.
template <typename T, void (UserProfile::*Set)(T)>
void SetFrom(UserProfile& p, const Json& value) {
    (p.*Set)(Read<T>(value));
}

template <void (UserProfile::*Set)(const std::string&)>
void SetText(UserProfile& p, const Json& value) {
    (p.*Set)(Read<std::string>(value));
}

}  // namespace

const std::vector<UserProfile::ImportProperty>& UserProfile::ImportProperties() {
    using P = UserProfile;
    // The casts choose the setter where a getter shares its name; names with a single overload,
    // such as GameEtc, need none.
    static const std::vector<ImportProperty> properties = {
        {"id", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::id)>},
        {"UserAlias", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::UserAlias)>},
        {"UserAliasData", "string", &SetText<&P::UserAliasData>},
        {"PlayerTag", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::PlayerTag)>},
        {"Gold", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::Gold)>},
        {"Exp", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::Exp)>},
        {"Medal", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::Medal)>},
        {"Intel", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::Intel)>},
        {"GameEtc", "string", &SetText<&P::GameEtc>},
        {"PurchasedUnits", "string", &SetText<&P::PurchasedUnits>},
        {"PurchasedProps", "string", &SetText<&P::PurchasedProps>},
        {"UnitsLevel", "string", &SetText<&P::UnitsLevel>},
        {"BattleRecord", "string", &SetText<&P::BattleRecord>},
        {"LevelRecord", "string", &SetText<&P::LevelRecord>},
        {"FixedPackData", "string", &SetText<&P::FixedPackData>},
        {"Achievements", "string", &SetText<&P::Achievements>},
        {"Zoom", "double", &SetFrom<double, static_cast<void (P::*)(double)>(&P::Zoom)>},
        {"FacebookId", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::FacebookId)>},
        {"GameCenterId", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::GameCenterId)>},
        {"GooglePlayId", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::GooglePlayId)>},
        {"AmazonId", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::AmazonId)>},
        {"ADShow", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::ADShow)>},
        {"Linked", "int", &SetFrom<int, static_cast<void (P::*)(int)>(&P::Linked)>},
        {"LuaDebug", "string", &SetText<&P::LuaDebug>},
        {"CreateAt", "string", &SetText<static_cast<void (P::*)(const std::string&)>(&P::CreateAt)>},
    };
    return properties;
}

UserProfile::UserProfile() = default;

void UserProfile::UserAliasData(const std::string& json) {
    UserAliasRecordMgr::inst().LoadRecord(json);
}

void UserProfile::Gold(int v) {
    gold = v;
    // The new amount is already stored, so listeners that call Gold() read it.
    Messenger<>::Broadcast(ProfileEvents::GoldUpdated);
}

void UserProfile::Exp(int v) {
    auto& table = ExpDataMgr::Inst();
    // Taken from the old experience rather than from the level field, which is 0 until the first
    // call even if the table gives a higher level for that experience.
    const int before = table.GetLevel(exp);
    exp = v;
    const int cap = table.GetMinExp(table.MaxLevel());
    // If the top level starts at 5000, a value of 5200 is stored as 5000.
    if (exp >= cap) exp = cap;
    level = table.GetLevel(exp);
    // The level field is up to date by now; what follows is only for a real rise during play.
    // Without the import check, loading a profile would look like a level-up.
    if (level <= before || !isProfileImported) return;

    RequestFront::Request("PlayerUpgradeByExpAdd", Json::array({level}));
    RealTimeInvoker::InvokeDelay(
        RealTimeInvoker::Action([] { UserProfile::inst().ShowUpgradeEffectPageDelay(); }), 1.0f);
    auto& units = UnitRecordMgr::inst();
    // Lists the unlocks at both levels and announces the difference, so a jump from level 3 to 5
    // includes the units of level 4. Purchased units are in both lists and drop out.
    auto old = units.GetAllUnlockArmy(before);
    auto oldWeapons = units.GetAllUnlockWeapon(before);
    old.insert(old.end(), oldWeapons.begin(), oldWeapons.end());
    auto now = units.GetAllUnlockArmy(level);
    auto nowWeapons = units.GetAllUnlockWeapon(level);
    now.insert(now.end(), nowWeapons.begin(), nowWeapons.end());
    std::vector<std::string> added;
    for (const auto& code : now)
        if (std::find(old.begin(), old.end(), code) == old.end()) added.push_back(code);
    if (!added.empty()) Messenger<std::vector<std::string>>::Broadcast("MSG_UnlockNewUinit", added);
}

void UserProfile::GameEtc(const std::string& json) {
    // Both managers read the same text.
    TSRecordMgr::inst().LoadTSData(json);
    BonusRecordMgr::inst().LoadDailyRecordData(json);
}
void UserProfile::PurchasedUnits(const std::string& json) {
    UnitRecordMgr::inst().LoadPurchasedUnits(json);
}
void UserProfile::PurchasedProps(const std::string& json) {
    PropRecordMgr::inst().LoadPurchasedProps(json);
}
void UserProfile::UnitsLevel(const std::string& json) {
    UnitRecordMgr::inst().LoadUnitsLevel(json);
}
void UserProfile::BattleRecord(const std::string& json) {
    BattleRecordMgr::inst().LoadRecord(json);
}
void UserProfile::LevelRecord(const std::string& json) {
    LevelRecordMgr::inst().LoadRecord(json);
}
void UserProfile::FixedPackData(const std::string& json) {
    FixedPackDataRecordMgr::inst().LoadRecord(json);
}
void UserProfile::Achievements(const std::string& json) {
    AchievementManager::inst().LoadAchievements(json);
}

void UserProfile::Zoom(double v) {
    timeZone = v;
    // The time zone must be stored first: the clock's offset reader takes it from Zoom(), so an
    // earlier refresh would work with the old offset.
    if (TimeManager* clock = TimeManager::inst()) clock->RefreshAfterTimeZoneUpdated();
}

std::string UserProfile::SocialUserId() const {
    auto config = GameConfigManager::Config();
    // Without a configuration the platform counts as Official, which gives an empty id.
    const Platform platform = config ? config->currentPlatform : Platform::Official;
    const std::optional<std::string>* id = nullptr;
    switch (platform) {
        case Platform::GooglePlay:
            id = &googlePlayId;
            break;
        case Platform::AppStore:
            id = &gameCenterId;
            break;
        case Platform::Amazon:
            id = &amazonId;
            break;
        case Platform::Official:
        case Platform::China:
            return {};
    }
    // An id the profile never set also comes back as empty text.
    return id && *id ? **id : std::string();
}

void UserProfile::LuaDebug(const std::string& signedScript) {
    LuaScriptMgr::Inst().DoSignedString(signedScript);
}

bool UserProfile::AddGold(int add) {
    // With 50 gold, adding -80 gives -30 and is refused; 2147483000 plus 1000 passes the int limit
    // and is refused too. An int sum could overflow before the check.
    const int64_t sum = static_cast<int64_t>(gold) + add;
    if (sum < 0 || sum > std::numeric_limits<int>::max()) return false;
    Gold(static_cast<int>(sum));
    return true;
}

std::string UserProfile::GetFormatGold() const {
    return StringExtensions::GroupThousands(gold);
}

void UserProfile::Clear() {
    if (AchievementManager::IsExist()) AchievementManager::inst().Clear();
    // Silences level-up handling in Exp until ProfileImported is called again. Gold, experience
    // and the other fields keep their values until they are set anew.
    isProfileImported = false;
}

void UserProfile::ShowUpgradeEffectPageDelay() {
    PageController::ShowPopPage("UpgradeEffect_Page");
}

void UserAliasRecordMgr::LoadRecord(const std::string& json) {
    SKIRMISH_PATCHABLE(UserAliasRecordMgr, LoadRecord, json);
    // Reset first, so a text without "changed" means no renames rather than keeping the earlier
    // count.
    changeTime = 0;
    const Json doc = KVJsonHelper::Deserialize(json);
    if (!doc.is_object() || !doc.contains("changed")) return;
    const std::string text = KV::Utils::TextOf(doc["changed"]);
    // The value goes through text first, so a number and a quoted number take the same conversion.
    changeTime = KV::Utils::ToInt(Json(text));
}

bool UserAliasRecordMgr::CanUserAliasChange() {
    SKIRMISH_PATCHABLE(UserAliasRecordMgr, CanUserAliasChange);
    // One rename is allowed: a count of 0 permits it, and SetUserAliasChanged raises the count to
    // 1, which refuses the next.
    return changeTime <= 0;
}

void UserAliasRecordMgr::SetUserAliasChanged() {
    SKIRMISH_PATCHABLE(UserAliasRecordMgr, SetUserAliasChanged);
    ++changeTime;
}
