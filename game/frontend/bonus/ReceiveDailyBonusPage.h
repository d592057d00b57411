#pragma once
#include <string>

#include "game/ui/pages/BasePage.h"

// The pop-up that shows today's daily bonus and collects it.
class ReceiveDailyBonusPage : public BasePage {
    SK_COMPONENT(ReceiveDailyBonusPage, BasePage)
    WEFT_CONTEXT(ReceiveDailyBonusPage, BasePage)
    WEFT_PROPERTY(Title, std::string)
    WEFT_PROPERTY(Msg, std::string)
    WEFT_PROPERTY(Amount, std::string)
public:
    static constexpr const char* Name = "ReceiveDailyBonusPage";

    void OnTapReceive();
    void ClickClose();
    WEFT_COMMAND(OnTapReceive)
    WEFT_COMMAND(ClickClose)

    // The main menu's daily-bonus hooks: the bonus made due at its start, its red dot.
    static void InstallMenuHooks();

protected:
    void OnCreate(const PageDataPtr& data) override;
    void OnBringIn(const PageDataPtr& data) override;
};
