#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/settings/GameMode.h"
#include "game/data/tables/PvpRobotDataMgr.h"

// The player's deploy queues and new-item markers, kept per player in the preference store, and
// the next battle's choice (in memory only). Persists across scene loads.
class LocalUserProfile : public ComponentSingleton<LocalUserProfile> {
    SK_COMPONENT(LocalUserProfile, ComponentSingleton<LocalUserProfile>)
public:
    using List = std::vector<std::string>;

    // "<UserProfile.id>_<key>"; the bare key (with the warning "Id is not set") while the id is 0.
    static std::string MakeKey(const std::string& key);

    const List& ConfArmyList() const { return _confArmyList; }
    // Keeps each unlocked army code once, in the given order, and stores the queue.
    void ConfArmyList(const List& codes);
    const List& ConfWeaponList() const { return _confWeaponList; }
    void ConfWeaponList(const List& codes);
    const List& ConfPropList() const { return _confPropList; }
    void ConfPropList(const List& codes);
    // The props queue without what is not owned (repeats stay), stored.
    void VerifyConfList();
    void Add2ConfList(const std::string& code);
    int GetConfPropCount() const { return static_cast<int>(_confPropList.size()); }

    void Add2VisitList(const std::string& item);
    void Visit(const std::string& item);
    bool IsVisible(const std::string& item) const;
    int GetItemListCount() const { return static_cast<int>(_needVisitItemList.size()); }
    bool IsUnitTipVisible(const std::string& code) const;
    void OnUnitUnlock(const std::optional<List>& codes);
    const List& NeedVisitUnitList() const { return _needVisitUnitList; }

    void LoadLocalProfile();
    static List ReadList(const std::string& key);
    static void WriteList(const std::string& key, const List& list);
    static std::string Token();
    static void Token(const std::string& value);

    // Absent keys are stored with the default (a bool as 1 or 0) and the default returned.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static int GetInt(const std::string& key, int defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);
    static std::string GetStringNotSet(const std::string& key, const std::string& defaultValue);
    static bool GetBoolNotSet(const std::string& key, bool defaultValue);
    // Each write goes to disk at once, so a crash between writes loses nothing written.
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void Save();

    void ChooseGame(GameMode mode, const std::string& levID);
    void RefreshBattleScene();
    std::string LevID;
    ::GameMode GameMode = ::GameMode::Train;
    std::string BattleScene;
    int FightDareStage = 0;
    std::string RobotRandomLevID;
    const RobotDetailInfo& GetRobotDetailInfo() const { return robotDetailInfo; }
    void SetRobotDetailInfo(const RobotDetailInfo& info) { robotDetailInfo = info; }

    void Release() override {}
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override { Save(); }

protected:
    void Awake() override;

private:
    List _confArmyList;
    List _confPropList;
    List _confWeaponList;
    List _needVisitItemList;
    List _needVisitUnitList;
    RobotDetailInfo robotDetailInfo;
};
