#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "game/ui/pages/BasePage.h"

namespace engine {
class UIInput;
}

// The new alias: typed, cleaned and cut to 24 characters, then sent as a rename that takes effect
// on the device at once. The page slides up while the on-screen keyboard covers the screen.
class RenamePage : public BasePage {
    SK_COMPONENT(RenamePage, BasePage)
    WEFT_CONTEXT(RenamePage, BasePage)
    WEFT_PROPERTY(UserAlias, std::string)
public:
    static constexpr const char* Name = "Rename_Page";
    static constexpr int AliasLength = 24;

    engine::Ref<engine::UIInput> input;
    float animationSpeed = 2000;
    float heightOfBKG = 614;
    bool keyboardVisible = false;

    // Every "\r\n" and every other "\n" taken out.
    static std::string StripLineBreaks(const std::string& text);

    void OnSubmit();
    void OnTapOK();
    void OnTapCancel();
    void OnTapClose();
    void ClickClose();
    WEFT_COMMAND(OnTapOK)
    WEFT_COMMAND(OnTapCancel)
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)

    void Update() override;

protected:
    void OnCreate(const PageDataPtr& data) override;
    // Not even the base's: the field starts as the player left it, never filled with the alias.
    void OnBringIn(const PageDataPtr&) override {}
};
