#pragma once
#include "game/core/singletons/ComponentSingleton.h"

// The battle status. For now only the kill and loss counts that unit deaths add to; settlement and
// records join later.
class FightStatusDataMgr : public ComponentSingleton<FightStatusDataMgr> {
    SK_COMPONENT(FightStatusDataMgr, ComponentSingleton<FightStatusDataMgr>)
public:
    int uKills = 0;  // team B units destroyed
    int uLost = 0;   // team A units destroyed

    void Release() override {
        uKills = 0;
        uLost = 0;
    }
};
