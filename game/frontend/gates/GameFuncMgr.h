#pragma once

// Which modes and the alias change the player's level has opened. Keeps nothing: every question
// reads the current level and the current "etcData" threshold.
class GameFuncMgr {
public:
    static bool IsZombieModeAppear();
    static bool IsZombieModeUnlock();
    static bool IsDareModeAppear();
    static bool IsDareModeUnlock();
    static bool IsOnlineModeAppear();
    static bool IsOnlineModeUnlock();
    // The level from which the alias may be changed.
    static int ChangeNameLimit();
    static bool IsChangeNameOpened();

private:
    static bool Reached(int threshold);
};
