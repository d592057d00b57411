/*
 * Keeps the process-wide native tools back end, which may be absent, and implements the desktop
 * one. The quit handler lives in its own static, not in the back end, so it survives a change of
 * back end.
 */
#include "engine/platform/NativeTools.h"

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

std::unique_ptr<NativeTools>& Slot() {
    // The slot starts filled, so Current is null only after Use("none") or Install(nullptr).
    static std::unique_ptr<NativeTools> tools = std::make_unique<LocalNativeTools>();
    return tools;
}

std::function<void()>& QuitHandler() {
    static std::function<void()> quit;
    return quit;
}

}  // namespace

NativeTools* NativeTools::Current() {
    return Slot().get();
}

bool NativeTools::Use(const std::string& name) {
    if (name == "local") {
        Slot() = std::make_unique<LocalNativeTools>();
        return true;
    }
    if (name == "none") {
        Slot().reset();
        return true;
    }
    return false;
}

void NativeTools::Install(std::unique_ptr<NativeTools> tools) {
    Slot() = std::move(tools);
}

std::string LocalNativeTools::LocaleCountry() {
    return Platform::CurrentLanguage();
}

void LocalNativeTools::Call(const std::string& method, const std::vector<std::string>& args) {
    if (method == "quit") {
        // Without a handler "quit" does nothing. Method names that match no branch are ignored
        // silently.
        if (QuitHandler()) QuitHandler()();
    } else if ((method == "ShowToast" || method == "ShowAlert") && !args.empty()) {
        Log::Info(method + ": " + args[0]);
    }
}

void LocalNativeTools::SetQuitHandler(std::function<void()> quit) {
    QuitHandler() = std::move(quit);
}

}  // namespace engine
