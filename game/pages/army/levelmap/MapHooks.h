#pragma once
#include "game/core/base/Hook.h"

// What the army pages ask of the front end, which they may not include: the mode gates of the
// player's level and the road into a battle through the loader scene.
namespace MapHooks {

enum class Gate { ZombieAppear, ZombieUnlock, DareAppear, DareUnlock, OnlineAppear, OnlineUnlock };

// Closed while nobody answers.
inline Hook<bool(Gate)> gate{"MapHooks.gate", [](Gate) { return false; }};
inline Hook<void()> loadBattleScene{"MapHooks.loadBattleScene"};

inline bool Open(Gate g) {
    return gate(g);
}

}  // namespace MapHooks

namespace MapEvents {
// The same names the main page broadcasts and listens to.
inline constexpr const char* EnterMapUIPage = "EnterMapUIPage";
inline constexpr const char* MainPageContentVisible = "MainPageContentVisible";
}  // namespace MapEvents
