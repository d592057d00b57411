#pragma once
#include "engine/script/Patch.h"
#include "game/core/singletons/Singleton.h"

// Tells the menus whether a tutorial stage runs, so their own pop-ups and checks keep out of its
// way. Patchable.
class TutorialMgr : public Singleton<TutorialMgr> {
public:
    SKIRMISH_PATCHABLE_CLASS(TutorialMgr);

    static TutorialMgr& Inst() { return inst(); }
    void SetWorkState(bool isWorkNow);
    // In the main menu before the first menu stage is recorded, always; else while a stage runs.
    bool IsWork();

private:
    friend class Singleton<TutorialMgr>;
    TutorialMgr() = default;
    bool isWork = false;
};
