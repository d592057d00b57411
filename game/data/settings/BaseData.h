#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "game/data/settings/GameMode.h"

// Columns of a BaseData::ARMY_DATA row.
enum class ARMY_ATTR {
    PRICE = 0,
    ATTACK,
    DPS,
    RANGE,
    HEALTH,
    SPEED,
    PROVIDE_POWER,
    INIT_UPGRADE_PRICE,
    UNLOCK_PRICE,
    UP_PRICE_K,
    UP_PRICE_B,
    UP_HP,
    UP_ATK = 12,
};

// One unit's base attributes, indexed by ARMY_ATTR.
struct ArmyAttrRow {
    std::array<int, 13> values{};
    int operator[](ARMY_ATTR attr) const { return values[static_cast<size_t>(attr)]; }
};

// Constants compiled into the game rather than read from the downloaded tables.
class BaseData {
public:
    static constexpr float SCREEN_SCALE = 2.8f;
    static constexpr float BASESPEED = 2.52f;
    static constexpr float ATTACK_INTERVAL = 1.0f;
    static constexpr float BASE_ATTACK_RANGE = 2.8f;
    static constexpr float KILLED_EXPADD_RATIO = 0.5f;
    static constexpr float UPGRADE_GOLDADD_RATIO = 0.1f;
    static constexpr std::uint8_t MAX_LEVEL_INSHOP = 10;
    static constexpr std::uint8_t MAX_LEVEL_INGAME = 12;
    static constexpr int RECOVER_HEALTH_INTERVAL = 3;
    static constexpr float RECOVER_HEALTH_RATIO = 0.05f;
    static constexpr float GUN_FIRE_TIME = 0.375f;
    static constexpr std::uint8_t UPGRADE_ADD_GOLD_RATIO = 5;
    static inline const std::string SKY_TAG = "sky";
    static inline const std::string GROUND_TAG = "ground";
    static inline const std::string TERRAIN_TAG = "terrain";
    static inline const std::string TERRAIN_NAME = "_collider";
    static constexpr float DOWN_RA = 1.0f;
    static constexpr int OVER_DISTANCE = -20000;
    static constexpr std::uint8_t SLOTS_ARMY_MAX_CNT = 6;
    static constexpr std::uint8_t SLOTS_SUPER_MAX_CNT = 3;
    static constexpr std::uint8_t SLOTS_SKILL_MAX_CNT = 4;
    static constexpr std::uint8_t SLOTS_SKILL_INITIAL_CNT = 2;
    static constexpr std::uint8_t MAX_SAVE_LEVEL = 27;
    static inline const std::string SLOT_LOCK = "LOCK";
    static inline const std::string SLOT_EMPTY = "SLOT";
    static constexpr int PLAYER_INITIAL_GOLD = 0;

    // The store's public key for purchase signatures (base64 DER). It is a setting of the build,
    // so it comes from the game settings; empty while they cannot be loaded.
    static std::string iap_secret();

    static const std::array<int, 11> UNIT_BUILD_TIME;
    // Cumulative experience thresholds of the player levels.
    static const std::array<int, 24> EXP_LADDER;
    // Mode of each campaign level, index = level number.
    static const std::array<GameMode, 27> level_mode;
    // Unit code -> base attributes.
    static const std::map<std::string, ArmyAttrRow> ARMY_DATA;
    // Item key ("I1_1" .. "I8_4") -> two values.
    static const std::map<std::string, std::array<int, 2>> ITEMS_DATA;

    // How many of levels 1 .. levelSelected are Normal (respectively Dare) levels. Counts stop at
    // the last level of level_mode.
    static int GetChampionLevel(int levelSelected);
    static int GetSpecialLevel(int levelSelected);
    // The star triple of campaign level lv (1 .. 20); all zeros outside that range.
    static std::array<std::uint8_t, 3> GetLevelStar(int lv);
};

// A scene component that carries nothing; scenes name it.
class BasecampDataHelper : public engine::Behaviour {
    SK_COMPONENT(BasecampDataHelper, engine::Behaviour)
};
