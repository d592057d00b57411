#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The device's native tools class: static calls named by method, with the current activity first
// (the back end supplies it), and the locale's country. Which back end runs is a setting of the
// build; none (Current() null) means the game is off the device and skips every native call.
class NativeTools {
public:
    virtual ~NativeTools() = default;

    // The country code of the device locale. Throws std::runtime_error when the device cannot say.
    virtual std::string LocaleCountry() = 0;
    // One static call of the tools class with these arguments after the activity.
    virtual void Call(const std::string& method, const std::vector<std::string>& args) = 0;

    // Null when no back end is chosen.
    static NativeTools* Current();
    // "local" or "none"; false for a name none answers to (the choice stays).
    static bool Use(const std::string& name);
    // Tests: a back end of their own, or nullptr for none.
    static void Install(std::unique_ptr<NativeTools> tools);
};

// The desktop as the device: the locale of the environment (Platform::CurrentLanguage), toasts and
// alerts into the log, "quit" through the quit handler; the other calls have nothing to do here.
class LocalNativeTools : public NativeTools {
public:
    std::string LocaleCountry() override;
    void Call(const std::string& method, const std::vector<std::string>& args) override;

    // What "quit" does (the application's quit, installed by the game).
    static void SetQuitHandler(std::function<void()> quit);
};

}  // namespace engine
