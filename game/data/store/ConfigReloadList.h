#pragma once
#include <functional>
#include <string>

// The table managers that ConfigDataHelper::ReloadAllConfig reloads, numbered in their reload
// order. This is the one place the order is written: each manager registers itself from its own
// source file under its number, and the reload walks the numbers upwards.
enum class ConfigReloadOrder : int {
    AIDataMgr = 1,
    AchievementDataMgr = 2,
    ActivityModeLimitDataMgr = 3,
    DareModeDataMgr = 4,
    EtcDataMgr = 5,
    ExpDataMgr = 6,
    GameEtcCfgMgr = 7,
    LevelCfgDataMgr = 8,
    LevelRewardDataMgr = 9,
    PropDataMgr = 10,
    PvpRobotDataMgr = 11,
    SlotMgr = 12,
    UnitAttrDisiplayDataMgr = 13,
    UnitBasicAttrMgr = 14,
    UnitInfoMgr = 15,
    UnitLevelDataMgr = 16,
    UnitUpgradeExpMgr = 17,
    ZombieWaveDataMgr = 18,
    IAPProductManager = 19,
    // Last, so the scripts run once every table is in place.
    LuaScriptMgr = 20,
};

class ConfigReloadList {
public:
    // Throws std::logic_error when the number is taken, so two managers can never share a place.
    static void Register(int order, std::string name, std::function<void()> reload);
    static void Unregister(int order);
    // Every registered reload in ascending order. A reload that fails is logged as an error naming
    // its manager, and the walk goes on with the next.
    static void ReloadAll();

    // A manager's registration, held in a static of the manager's source file:
    //   static const ConfigReloadList::Entry<UnitInfoMgr> reload(ConfigReloadOrder::UnitInfoMgr,
    //   "UnitInfoMgr");
    template <typename Mgr>
    class Entry {
    public:
        Entry(ConfigReloadOrder order, std::string name) : Entry(static_cast<int>(order), std::move(name)) {}
        Entry(int order, std::string name) : order_(order) {
            Register(order, std::move(name), [] { Mgr::ManualReload(); });
        }
        ~Entry() { Unregister(order_); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        int order_;
    };
};
