#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/data/records/LevelRecords.h"

// What the main menu reads of services built elsewhere (the product table, the daily bonus, the UI
// tutorial, the advert hook). Each is neutral until its owner installs it: no fixed packs, no daily
// bonus, no tutorial running, no advert.
struct MainMenuHooks {
    struct FixedPack {
        std::string productId, tag;
    };
    std::function<std::vector<FixedPack>()> fixedPacks;
    std::function<void()> generateDailyBonus;
    std::function<bool()> hasDailyBonus;
    // Starts a stage of the UI tutorial; the checker reports it done.
    std::function<void(ToturialStage, std::function<bool()>)> beginTutorial;
    std::function<bool()> tutorialWorking;
    std::function<void()> autoPopAd;

    static MainMenuHooks& Get() { return *hooks_; }
    std::vector<FixedPack> FixedPacks() const { return fixedPacks ? fixedPacks() : std::vector<FixedPack>{}; }
    bool HasDailyBonus() const { return hasDailyBonus && hasDailyBonus(); }
    bool TutorialWorking() const { return tutorialWorking && tutorialWorking(); }

private:
    static inline engine::PerWorld<MainMenuHooks> hooks_;
};
