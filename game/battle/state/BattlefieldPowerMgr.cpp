/*
 * Fills the player's energy over game time and tells listeners when it changes. Init takes the
 * cap, the starting amount and the speed from the tables and the profile; until then Update does
 * nothing. Update adds the regeneration, while AddPower and ModifyPower change the amount at once.
 * Both paths keep it between 0 and maxPower.
 */
#include "game/battle/state/BattlefieldPowerMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/port/BattleScreen.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/tables/EtcDataMgr.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(BattlefieldPowerMgr) {}

namespace {
void BroadcastPowerModified() {
    Messenger<>::Broadcast(BattleEvents::PowerModified);
}
}  // namespace

void BattlefieldPowerMgr::Init() {
    SKIRMISH_PATCHABLE(BattlefieldPowerMgr, Init);
    maxPower = static_cast<float>(ExpDataMgr::Inst().GetEnergyLimit(UserProfile::inst().Level()));
    currentPower = std::clamp(static_cast<float>(EtcDataMgr::Inst().InitEnergy()), 0.0f, maxPower);
    // The props' bonus is a fraction on top of the base speed: an effect of 0.2 on 0.5 energy per
    // second gives 0.6.
    addSpeed = (1 + PropRecordMgr::inst().GetPlayerActivePropsEffect(PropEffectType::EnergyRecoverSpdAdd)) *
               EtcDataMgr::Inst().EngPerSec();
    BroadcastPowerModified();
    isInited = true;
}

void BattlefieldPowerMgr::Start() {
    lastIntPower = static_cast<int>(std::ceil(currentPower));
}

void BattlefieldPowerMgr::Update() {
    if (!isInited) return;
    currentPower = std::min(currentPower + engine::Time::deltaTime() * addSpeed, maxPower);
    const int n = static_cast<int>(std::floor(currentPower));
    if (n != lastIntPower) {
        BroadcastPowerModified();
        const float last = static_cast<float>(lastIntPower);
        // The full hint follows the crossing of the cap, not the state. With a cap of 10, going
        // from 9 to 10 shows it, and dropping from 10 to 7 clears it in the branch below.
        if (last < maxPower && maxPower <= static_cast<float>(n)) {
            if (BattlefieldTextMsg::Exists())
                BattlefieldTextMsg::DisplayStaticMsg(LanguageManager::Text("EnergyFullHint"),
                                                     engine::Color::Red());
        } else if (static_cast<float>(n) < maxPower && maxPower <= last) {
            if (BattlefieldTextMsg::Exists()) BattlefieldTextMsg::ClearStaticMsg();
        }
    }
    lastIntPower = n;
}

void BattlefieldPowerMgr::AddPower(float powerAdd) {
    SKIRMISH_PATCHABLE(BattlefieldPowerMgr, AddPower, powerAdd);
    ModifyPower(powerAdd);
}

void BattlefieldPowerMgr::ModifyPower(float changed) {
    SKIRMISH_PATCHABLE(BattlefieldPowerMgr, ModifyPower, changed);
    const float v = std::clamp(currentPower + changed, 0.0f, maxPower);
    // A change swallowed by the clamp, such as a gain at the cap, is not announced.
    if (v == currentPower) return;
    // lastIntPower stays as it was, so the next Update still sees the jump and can show or clear
    // the full hint.
    currentPower = v;
    BroadcastPowerModified();
}
