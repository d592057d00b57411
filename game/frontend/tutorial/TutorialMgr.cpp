/*
 * Holds the flag that ActiveCurToturial sets and answers the menus from it, except in level 2,
 * where an unrecorded TS_Main_01 already counts as work.
 */
#include "game/frontend/tutorial/TutorialMgr.h"

#include "game/data/records/LevelRecords.h"
#include "game/frontend/startup/SceneChain.h"

void TutorialMgr::SetWorkState(bool isWorkNow) {
    SKIRMISH_PATCHABLE(TutorialMgr, SetWorkState, isWorkNow);
    isWork = isWorkNow;
}

bool TutorialMgr::IsWork() {
    SKIRMISH_PATCHABLE(TutorialMgr, IsWork);
    if (LevelManager::IsInLevel2() && !TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_Main_01))
        return true;
    return isWork;
}
