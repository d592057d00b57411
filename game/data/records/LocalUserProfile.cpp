/*
 * Keeps a player's deploy queues and new-item markers in step with the preference store, and works
 * out the next battle's level and scene. Lists travel as comma-joined text under keys that carry
 * the player's id, and a write is saved straight away. Queue setters filter their input against
 * what is unlocked or owned before storing it, and LoadLocalProfile sends stored queues through
 * those same setters. Unlock messages add unit markers, which Visit later clears. The player's id
 * must therefore be known before anything is loaded.
 */
#include "game/data/records/LocalUserProfile.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LevelRecords.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/PlayerRecordsView.h"
#include "game/data/tables/levels/DareModeDataMgr.h"
#include "game/data/tables/levels/LevelCfgDataMgr.h"

SK_REGISTER(LocalUserProfile) {}

using engine::Prefs;

namespace {
bool Contains(const LocalUserProfile::List& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// `given` in order, each code once, keeping only those in `allowed`.
LocalUserProfile::List Filtered(const LocalUserProfile::List& given, const LocalUserProfile::List& allowed) {
    LocalUserProfile::List out;
    for (const auto& code : given)
        if (Contains(allowed, code) && !Contains(out, code)) out.push_back(code);
    return out;
}

// The comma is the only separator and is not escaped, so a code containing one would come back
// from ReadList as two. An empty list becomes an empty text.
std::string Joined(const LocalUserProfile::List& list) {
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + list[i];
    return text;
}

// The same object and operation always make the same handler, so removal finds it.
Callback<std::vector<std::string>> UnlockHandler(LocalUserProfile* self) {
    return Callback<std::vector<std::string>>(self, &LocalUserProfile::OnUnitUnlock);
}
}  // namespace

void LocalUserProfile::Awake() {
    ComponentSingleton::Awake();
    // Only an object without a parent is marked to outlive scene loads; a parented one is left as
    // it is.
    if (gameObject() && !gameObject()->transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

void LocalUserProfile::OnEnable() {
    // Paired with OnDisable, so unlock messages arrive only while the component is enabled.
    Messenger<std::vector<std::string>>::AddListener("MSG_UnlockNewUinit", UnlockHandler(this));
}

void LocalUserProfile::OnDisable() {
    Messenger<std::vector<std::string>>::RemoveListener("MSG_UnlockNewUinit", UnlockHandler(this));
}

std::string LocalUserProfile::MakeKey(const std::string& key) {
    // Read afresh on each call, so the same key leads to another stored value once the id changes.
    // Values written while the id is 0 are not found under the player's own keys later.
    const int id = UserProfile::inst().id();
    if (id == 0) {
        MyDebug::Debug::LogWarning("Id is not set");
        return key;
    }
    return std::to_string(id) + "_" + key;
}

void LocalUserProfile::ConfArmyList(const List& codes) {
    _confArmyList = Filtered(codes, UnitRecordMgr::inst().GetAllUnlockArmy(-1));
    WriteList("confArmyList", _confArmyList);
}

void LocalUserProfile::ConfWeaponList(const List& codes) {
    const List unlocked = UnitRecordMgr::inst().GetAllUnlockWeapon(-1);
    // Sent before filtering and counted from the list as given: 5 unlocked weapons and 3 codes
    // send 2.
    Messenger<std::string, int>::Broadcast(
        ProfileEvents::OnUIDragUnit, "ID_Weapon",
        static_cast<int>(unlocked.size()) - static_cast<int>(codes.size()));
    _confWeaponList = Filtered(codes, unlocked);
    WriteList("confWeaponList", _confWeaponList);
}

void LocalUserProfile::ConfPropList(const List& codes) {
    auto& props = PropRecordMgr::inst();
    int lastPieces = 0;
    // Only a prop with a single piece left is used up by being queued. With 6 owned props and a
    // queue where two codes have a count of 1, the number sent is 4.
    for (const auto& code : codes)
        if (props.GetPropsCount(code) == 1) ++lastPieces;
    Messenger<std::string, int>::Broadcast(ProfileEvents::OnUIDragUnit, "ID_Prop",
                                           static_cast<int>(props.GetAllOwnProps().size()) - lastPieces);
    _confPropList = codes;
    VerifyConfList();
}

void LocalUserProfile::VerifyConfList() {
    List kept;
    for (const auto& code : _confPropList)
        if (PropRecordMgr::inst().GetPropsCount(code) > 0) kept.push_back(code);
    _confPropList = std::move(kept);
    WriteList("confPropList", _confPropList);
}

// A code already queued changes nothing. A new one is added first and then checked, so
// VerifyConfList takes it straight out again if the player owns none.
void LocalUserProfile::Add2ConfList(const std::string& code) {
    if (Contains(_confPropList, code)) return;
    _confPropList.push_back(code);
    VerifyConfList();
}

void LocalUserProfile::Add2VisitList(const std::string& item) {
    if (Contains(_needVisitItemList, item)) return;
    _needVisitItemList.push_back(item);
    WriteList("needVisitItemList", _needVisitItemList);
}

void LocalUserProfile::Visit(const std::string& item) {
    std::erase(_needVisitItemList, item);
    const bool childLeft =
        std::any_of(_needVisitItemList.begin(), _needVisitItemList.end(),
                    [](const std::string& s) { return s.find("Child") != std::string::npos; });
    // Unit markers last as long as some pending item has "Child" in its name. With "ShopChild" and
    // "Main" pending, visiting "ShopChild" clears them, while visiting "Main" does not.
    if (!childLeft) _needVisitUnitList.clear();
    WriteList("needVisitUnitList", _needVisitUnitList);
    WriteList("needVisitItemList", _needVisitItemList);
}

bool LocalUserProfile::IsVisible(const std::string& item) const {
    return Contains(_needVisitItemList, item);
}

bool LocalUserProfile::IsUnitTipVisible(const std::string& code) const {
    return Contains(_needVisitUnitList, code);
}

// No list means nothing happens. Otherwise new codes join the markers once each, and the broadcast
// comes last so that listeners already see the updated list.
void LocalUserProfile::OnUnitUnlock(const std::optional<List>& codes) {
    if (!codes) return;
    for (const auto& code : *codes)
        if (!Contains(_needVisitUnitList, code)) _needVisitUnitList.push_back(code);
    WriteList("needVisitUnitList", _needVisitUnitList);
    Messenger<>::Broadcast(ProfileEvents::UpdateTipStatus);
}

// The three queues pass through their setters, which check them against current unlocks and props
// and write the result back. The unit and prop records must be loaded before this, since a code
// they do not list at this moment is dropped from the stored queue too.
void LocalUserProfile::LoadLocalProfile() {
    ConfArmyList(ReadList("confArmyList"));
    ConfPropList(ReadList("confPropList"));
    ConfWeaponList(ReadList("confWeaponList"));
    _needVisitItemList = ReadList("needVisitItemList");
    _needVisitUnitList = ReadList("needVisitUnitList");
}

LocalUserProfile::List LocalUserProfile::ReadList(const std::string& key) {
    List out;
    const std::string text = GetString(key, "");
    size_t start = 0;
    // Empty pieces are skipped, so "a,,b" gives a and b, and an empty text gives an empty list.
    // After the last piece start is one past the size, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void LocalUserProfile::WriteList(const std::string& key, const List& list) {
    SetString(key, Joined(list));
}

std::string LocalUserProfile::Token() {
    return GetString("Token", "");
}

void LocalUserProfile::Token(const std::string& value) {
    SetString("Token", value);
}

std::string LocalUserProfile::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string k = MakeKey(key);
    if (Prefs::HasKey(k)) return Prefs::GetString(k, defaultValue);
    // Takes the bare key, because SetString adds the id itself; passing k would put the prefix on
    // twice. After this first read HasKey is true for the key.
    SetString(key, defaultValue);
    return defaultValue;
}

int LocalUserProfile::GetInt(const std::string& key, int defaultValue) {
    const std::string k = MakeKey(key);
    if (Prefs::HasKey(k)) return Prefs::GetInt(k, defaultValue);
    SetInt(key, defaultValue);
    return defaultValue;
}

float LocalUserProfile::GetFloat(const std::string& key, float defaultValue) {
    const std::string k = MakeKey(key);
    if (Prefs::HasKey(k)) return Prefs::GetFloat(k, defaultValue);
    SetFloat(key, defaultValue);
    return defaultValue;
}

bool LocalUserProfile::GetBool(const std::string& key, bool defaultValue) {
    // Bools share the int storage, so a first read stores 1 or 0 and any value other than 0 reads
    // as true.
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

// Reads without storing the default, so an absent key stays absent and HasKey can still tell that
// nothing was set.
std::string LocalUserProfile::GetStringNotSet(const std::string& key, const std::string& defaultValue) {
    return Prefs::GetString(MakeKey(key), defaultValue);
}

bool LocalUserProfile::GetBoolNotSet(const std::string& key, bool defaultValue) {
    return Prefs::GetInt(MakeKey(key), defaultValue ? 1 : 0) != 0;
}

void LocalUserProfile::SetString(const std::string& key, const std::string& value) {
    Prefs::SetString(MakeKey(key), value);
    Save();
}

void LocalUserProfile::SetInt(const std::string& key, int value) {
    Prefs::SetInt(MakeKey(key), value);
    Save();
}

void LocalUserProfile::SetFloat(const std::string& key, float value) {
    Prefs::SetFloat(MakeKey(key), value);
    Save();
}

void LocalUserProfile::SetBool(const std::string& key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool LocalUserProfile::HasKey(const std::string& key) {
    return Prefs::HasKey(MakeKey(key));
}

void LocalUserProfile::DeleteKey(const std::string& key) {
    Prefs::DeleteKey(MakeKey(key));
    Save();
}

void LocalUserProfile::Save() {
    // With the store not open the call does nothing, which also covers the one made when the
    // application quits.
    if (Prefs::IsOpen()) Prefs::Save();
}

// Settles the level id for the mode and then the scene. Train is fixed to "1" and Zombie draws a
// random id, replacing the one given; Normal keeps it.
void LocalUserProfile::ChooseGame(::GameMode mode, const std::string& levID) {
    GameMode = mode;
    std::string id = levID;
    switch (mode) {
        case ::GameMode::Train:
            id = "1";
            break;
        case ::GameMode::Online:
            // The random level goes into its own field, and LevID keeps the id the caller gave.
            RobotRandomLevID = LevelCfgDataMgr::Inst().GetRandomPvpID();
            break;
        case ::GameMode::Zombie:
            id = LevelCfgDataMgr::Inst().GetRandomZombieID();
            break;
        case ::GameMode::Dare: {
            // One past the best stage, capped at the table's last: a best of 4 gives stage 5 and
            // the id "CL5".
            const int stage =
                std::min(LevelRecordMgr::inst().DareMaxStage() + 1, DareModeDataMgr::Inst().MaxStage());
            FightDareStage = stage;
            id = "CL" + std::to_string(stage);
            break;
        }
        case ::GameMode::Normal:
        case ::GameMode::None:
            break;
    }
    // Must be set before the refresh, which looks up the scene by LevID.
    LevID = id;
    RefreshBattleScene();
}

// Depends on GameMode and the ids already being set. Online looks up its scene by RobotRandomLevID
// instead of LevID, and a mode without a case, such as None, gets scene "1".
void LocalUserProfile::RefreshBattleScene() {
    switch (GameMode) {
        case ::GameMode::Train:
            BattleScene = "Train";
            break;
        case ::GameMode::Normal:
        case ::GameMode::Zombie:
        case ::GameMode::Dare:
            BattleScene = LevelCfgDataMgr::Inst().GetLevelScene(LevID);
            break;
        case ::GameMode::Online:
            BattleScene = LevelCfgDataMgr::Inst().GetLevelScene(RobotRandomLevID);
            break;
        default:
            BattleScene = "1";
            break;
    }
    MyDebug::Debug::Log("levID=" + LevID);
}
