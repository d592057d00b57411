/*
 * Passes device requests to the native tools and brings dialog results back as events. Outgoing
 * calls go through Native, which does nothing when no tools run. Results arrive as messages to
 * PlatformToolsManager, whose methods raise the matching event of the current World.
 */
#include "game/online/platform/PlatformTools.h"

#include <stdexcept>
#include <vector>

#include "engine/platform/ChannelSdk.h"
#include "engine/platform/NativeTools.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"

SK_REGISTER(PlatformToolsManager) {
    // These texts are the names a sender must use. There is none for a finished two-field prompt,
    // because promptFinishedWithText handles both kinds.
    t.Message("alertButtonClicked", &PlatformToolsManager::alertButtonClicked)
        .Message("alertCancelled", &PlatformToolsManager::alertCancelled)
        .Message("promptFinishedWithText", &PlatformToolsManager::promptFinishedWithText)
        .Message("promptCancelled", &PlatformToolsManager::promptCancelled)
        .Message("twoFieldPromptCancelled", &PlatformToolsManager::twoFieldPromptCancelled);
}

namespace {

// A static call of the tools class; nothing off the device.
void Native(const std::string& method, const std::vector<std::string>& args = {}) {
    if (engine::NativeTools* tools = engine::NativeTools::Current()) tools->Call(method, args);
}

// The World is looked up at the time of the call, so InstallQuit can hand this function over
// before a World exists. Without one it does nothing.
void ApplicationQuit() {
    if (engine::World* world = engine::World::TryCurrent()) world->Quit();
}

}  // namespace

std::string AndroidToolsBinding::GetCurrentLanguage() {
    engine::NativeTools* tools = engine::NativeTools::Current();
    if (!tools) return "en";
    try {
        return tools->LocaleCountry();
    } catch (const std::exception&) {
        return "en";
    }
}

void AndroidToolsBinding::GrantPermissions() {
    Native("GrantPermissions");
}

void AndroidToolsBinding::ShowAlert(const std::string& title, const std::string& message,
                                    const std::string& positiveButton, const std::string& negativeButton) {
    Native("ShowAlert", {title, message, positiveButton, negativeButton});
}

void AndroidToolsBinding::FullScreen() {
    Native("FullScreen");
}

void AndroidToolsBinding::Restart() {
    Native("Restart");
}

void AndroidToolsBinding::ShowToast(const std::string& text, int duration) {
    // Native takes texts only, so the duration travels as decimal digits.
    Native("ShowToast", {text, std::to_string(duration)});
}

void AndroidToolsBinding::Quit() {
    // The tools are checked first, so off the device the channel is not even asked for.
    if (engine::NativeTools::Current() && engine::ChannelSdk::Current().GetChannelId() == kNativeQuitChannel)
        Native("quit");
    else
        ApplicationQuit();
}

void PlatformToolsBinding::InstallQuit() {
    engine::LocalNativeTools::SetQuitHandler(&ApplicationQuit);
}

void PlatformToolsManager::Awake() {
    // Native results are addressed to this object by name, so renaming it would cut them off.
    gameObject()->name("PlatformToolsManager");
    // Keeps the receiver alive across scene loads, so that a dialog can still report after a
    // change of scene.
    engine::World::DontDestroyOnLoad(gameObject());
}

void PlatformToolsManager::alertButtonClicked(const std::string& positiveButton) {
    events->alertButtonClicked.Invoke(positiveButton);
}

void PlatformToolsManager::alertCancelled(const std::string&) {
    events->alertCancelled.Invoke();
}

void PlatformToolsManager::promptFinishedWithText(const std::string& text) {
    std::vector<std::string> parts;
    const std::string_view sep = kSeparator;
    size_t start = 0;
    // "a|||b" has its mark at 1, so "a" is cut, start moves to 4 and the rest, "b", is added after
    // the loop. Text without a mark gives one part, even when empty, and "a|||" gives "a" and an
    // empty second part.
    for (size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + sep.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    if (parts.size() == 1) events->promptFinishedWithText.Invoke(parts[0]);
    if (parts.size() == 2) events->twoFieldPromptFinishedWithText.Invoke(parts[0], parts[1]);
}

void PlatformToolsManager::promptCancelled(const std::string&) {
    events->promptCancelled.Invoke();
}

void PlatformToolsManager::twoFieldPromptCancelled(const std::string&) {
    events->twoFieldPromptCancelled.Invoke();
}
