/*
 * Compares the player's current level with thresholds from EtcDataMgr to decide what the front end
 * shows and what it opens.
 */
#include "game/frontend/gates/GameFuncMgr.h"

#include "game/data/records/UserProfile.h"
#include "game/data/tables/EtcDataMgr.h"

// Reaching the threshold is enough: with a threshold of 5, level 4 gives false and level 5 true.
bool GameFuncMgr::Reached(int threshold) {
    return UserProfile::inst().Level() >= threshold;
}

// Appear and Unlock read separate thresholds and neither consults the other.
bool GameFuncMgr::IsZombieModeAppear() {
    return Reached(EtcDataMgr::Inst().ZombieDisplay());
}
bool GameFuncMgr::IsZombieModeUnlock() {
    return Reached(EtcDataMgr::Inst().ZombieUnlock());
}
bool GameFuncMgr::IsDareModeAppear() {
    return Reached(EtcDataMgr::Inst().DareDisplay());
}
bool GameFuncMgr::IsDareModeUnlock() {
    return Reached(EtcDataMgr::Inst().DareUnlock());
}
bool GameFuncMgr::IsOnlineModeAppear() {
    return Reached(EtcDataMgr::Inst().OnlineDisplay());
}
bool GameFuncMgr::IsOnlineModeUnlock() {
    return Reached(EtcDataMgr::Inst().OnlineUnlock());
}
int GameFuncMgr::ChangeNameLimit() {
    return EtcDataMgr::Inst().ChangeNameLimit();
}
bool GameFuncMgr::IsChangeNameOpened() {
    return Reached(ChangeNameLimit());
}
