#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"
#include "game/core/events/Event.h"

// The device services the engine does not offer, through the native tools class of the platform
// (engine::NativeTools). Every operation takes its off-device branch when no tools back end runs.
struct AndroidToolsBinding {
    static constexpr const char* kToolsClass = "com.kestraneapps.AndroidTools";
    static constexpr const char* kNativeQuitChannel = "000020";

    // The device locale's country code; "en" off the device or when the query fails.
    static std::string GetCurrentLanguage();
    static bool CheckPermissions() { return true; }
    static void GrantPermissions();
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::string& positiveButton, const std::string& negativeButton);
    static void FullScreen();
    static void Restart();
    static void ShowToast(const std::string& text, int duration);
    // Channel "000020" quits through the tools' own "quit"; any other channel, and off the device,
    // through the application's quit.
    static void Quit();
};

// The front the game calls; everything forwards to the Android binding.
struct PlatformToolsBinding {
    static std::string GetCurrentLanguage() { return AndroidToolsBinding::GetCurrentLanguage(); }
    static bool CheckPermissions() { return AndroidToolsBinding::CheckPermissions(); }
    static void GrantPermissions() { AndroidToolsBinding::GrantPermissions(); }
    static void ShowAlert(const std::string& title, const std::string& message,
                          const std::string& positiveButton, const std::string& negativeButton) {
        AndroidToolsBinding::ShowAlert(title, message, positiveButton, negativeButton);
    }
    static void FullScreen() { AndroidToolsBinding::FullScreen(); }
    static void Restart() { AndroidToolsBinding::Restart(); }
    static void ShowToast(const std::string& text, int duration) {
        AndroidToolsBinding::ShowToast(text, duration);
    }
    static void Quit() { AndroidToolsBinding::Quit(); }
    // Makes the local tools' "quit" end the current World's run.
    static void InstallQuit();
};

// The editor's stand-in; nothing selects it.
struct EditorTempBinding {
    static std::string GetCurrentLanguage() { return {}; }
    static bool CheckPermissions() { return true; }
    static void GrantPermissions() {}
    static void ShowAlert(const std::string&, const std::string&, const std::string&, const std::string&) {}
    static void FullScreen() {}
    static void Restart() {}
    static void ShowToast(const std::string&, int) {}
    static void Quit() {}
};

// Dialog operations nothing calls.
struct EtceteraPlatformBinding {
    static void ShowAlertWithTitleMessageAndButtons(const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {}
    static void ShowAlertWithTitleMessageAndButton(const std::string&, const std::string&,
                                                   const std::string&) {}
    static void ShowBezelActivityViewWithLabel(const std::string&, const std::string&) {}
    static void ShowActivityView() {}
    static void HideActivityView() {}
    static void ShowWebView(const std::string&) {}
};

// The receiver of native dialog results, addressed by its object's name.
class PlatformToolsManager : public engine::Behaviour {
    SK_COMPONENT(PlatformToolsManager, engine::Behaviour)
public:
    static constexpr const char* kSeparator = "|||";

    static Event<std::string>& alertButtonClickedEvent() { return events->alertButtonClicked; }
    static Event<>& alertCancelledEvent() { return events->alertCancelled; }
    static Event<std::string>& promptFinishedWithTextEvent() { return events->promptFinishedWithText; }
    static Event<>& promptCancelledEvent() { return events->promptCancelled; }
    static Event<std::string, std::string>& twoFieldPromptFinishedWithTextEvent() {
        return events->twoFieldPromptFinishedWithText;
    }
    static Event<>& twoFieldPromptCancelledEvent() { return events->twoFieldPromptCancelled; }

    void Awake() override;

    void alertButtonClicked(const std::string& positiveButton);
    void alertCancelled(const std::string& empty);
    // One text, or two joined by "|||"; any other count raises nothing.
    void promptFinishedWithText(const std::string& text);
    void promptCancelled(const std::string& empty);
    void twoFieldPromptCancelled(const std::string& empty);

private:
    struct Events {
        Event<std::string> alertButtonClicked;
        Event<> alertCancelled;
        Event<std::string> promptFinishedWithText;
        Event<> promptCancelled;
        Event<std::string, std::string> twoFieldPromptFinishedWithText;
        Event<> twoFieldPromptCancelled;
    };
    static inline engine::PerWorld<Events> events;
};
