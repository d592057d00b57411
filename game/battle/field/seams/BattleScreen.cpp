/*
 * Holds one screen per World; where none is installed, the first Current call stores a do-nothing
 * base that later calls reuse.
 */
#include "game/battle/field/seams/BattleScreen.h"

#include "engine/scene/PerWorld.h"

namespace {
engine::PerWorld<std::shared_ptr<BattleScreen>> screen;
}  // namespace

void BattleScreen::Install(std::shared_ptr<BattleScreen> s) {
    screen.get() = std::move(s);
}

BattleScreen& BattleScreen::Current() {
    std::shared_ptr<BattleScreen>& s = screen.get();
    if (!s) s = std::make_shared<BattleScreen>();
    return *s;
}
