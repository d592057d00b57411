#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/script/ScriptValues.h"

// The parameters of an enemy wave generator, one set per subclass: AI_1 .. AI_20 rise in
// difficulty, BranchAI_1 .. BranchAI_4 take their level from the players' average. The values are
// the classes' own (creation values, then ConfigData through Init); no scene value changes them.
class BaseAI : public engine::Behaviour {
    SK_COMPONENT(BaseAI, engine::Behaviour)

public:
    int createInterval = 20;
    int curCreateProb = 50;
    std::vector<std::string> realNames;
    std::vector<int> levelAddProbFix;
    std::vector<int> amountProbFix;
    std::vector<std::vector<std::string>> nameGroups{{"E1", "E2"}};
    std::vector<int> cntInGroup{2};
    std::vector<int> amount{1, 2, 3, 4};
    std::vector<int> amountProb{74, 20, 5, 1};
    std::uint8_t baseLevel = 1;
    std::vector<std::uint8_t> levelAdd{0, 1, 2};
    std::vector<int> levelAddProb{84, 15, 1};
    int superWeaponInterval = 60;
    std::vector<std::string> realSuperNames;
    std::vector<std::vector<std::string>> superWeaponNameGroups{{"M1"}};
    std::vector<int> cntInSuperGroup{1};
    std::uint8_t superWeaponLevel = 1;
    int MAX_ENERMY_CNT = 30;
    std::vector<int> bastionInterval{30, 30};
    std::vector<int> bastionAmountProbFix;
    int amountAddProb1Camp = 5;
    std::vector<std::string> bastionNames{"C2"};
    std::vector<int> bastionAmount{1, 2, 3, 4};
    std::vector<int> bastionAmountProb{76, 20, 3, 1};

    void Init() { ConfigData(); }
    virtual void ConfigData() {}
    // Turns the whole enemy force to the player's side now and then; whether it did.
    bool ControlMember();

    // One subclass's set as written in its table row.
    struct ParamSet {
        int createInterval;
        int maxEnemyCnt;
        int baseLevel;  // -1: the players' average level
        std::vector<int> levelAddProb;
        const char* nameGroups;  // "E1/E2/E3*2;T1/T3*1"; "" for none
        std::vector<int> amountProb;
        const char* superGroups;
        int superWeaponLevel;  // -1: the base level
        bool forts;            // C2 and C3, or none
        std::vector<int> bastionAmountProb;
    };

protected:
    void Apply(const ParamSet& set);
};

#define SK_BASE_AI_SET(Class)       \
    class Class : public BaseAI {   \
        SK_COMPONENT(Class, BaseAI) \
    public:                         \
        void ConfigData() override; \
    };                              \
    template <>                     \
    struct engine::ScriptValue<Class*> : engine::ComponentScriptValue<Class> {};
SK_BASE_AI_SET(AI_1)
SK_BASE_AI_SET(AI_2)
SK_BASE_AI_SET(AI_3)
SK_BASE_AI_SET(AI_4)
SK_BASE_AI_SET(AI_5)
SK_BASE_AI_SET(AI_6)
SK_BASE_AI_SET(AI_7)
SK_BASE_AI_SET(AI_8)
SK_BASE_AI_SET(AI_9)
SK_BASE_AI_SET(AI_10)
SK_BASE_AI_SET(AI_11)
SK_BASE_AI_SET(AI_12)
SK_BASE_AI_SET(AI_13)
SK_BASE_AI_SET(AI_14)
SK_BASE_AI_SET(AI_15)
SK_BASE_AI_SET(AI_16)
SK_BASE_AI_SET(AI_17)
SK_BASE_AI_SET(AI_18)
SK_BASE_AI_SET(AI_19)
SK_BASE_AI_SET(AI_20)
SK_BASE_AI_SET(BranchAI_1)
SK_BASE_AI_SET(BranchAI_2)
SK_BASE_AI_SET(BranchAI_3)
SK_BASE_AI_SET(BranchAI_4)
#undef SK_BASE_AI_SET

template <>
struct engine::ScriptValue<BaseAI*> : engine::ComponentScriptValue<BaseAI> {};
