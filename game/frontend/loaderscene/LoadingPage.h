#pragma once
#include <string>

#include "engine/time/Task.h"
#include "game/ui/pages/BasePage.h"

// A loading page that runs a fixed bar on the fixed-step clock and then opens the main menu.
class LoadingPage : public BasePage {
    SK_COMPONENT(LoadingPage, BasePage)
    WEFT_CONTEXT(LoadingPage, BasePage)
    WEFT_PROPERTY(titleSprite, std::string)
    WEFT_PROPERTY(loadingVal, float, 0.0f)
    WEFT_PROPERTY(tipText, std::string)
public:
    void InitUI();
    void LoadMainPage();
    WEFT_COMMAND(LoadMainPage)
    engine::Task UpdateProcessBar(float totalTime, bool usedFixedTime);

    void Start() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;
};
