#pragma once
#include "game/ui/pages/BasePage.h"

// The pop page that holds the level map: its nodes, its camera and a way back to the main page.
class LevelMapPage : public BasePage {
    SK_COMPONENT(LevelMapPage, BasePage)
    WEFT_CONTEXT(LevelMapPage, BasePage)
public:
    static constexpr const char* Name = "LevelMap_Page";
    void OnTapClose();
    // The props tab on a page of its own, over the map.
    void OnTapProps();
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(OnTapProps)

protected:
    void OnCreate(const PageDataPtr&) override {}
};
