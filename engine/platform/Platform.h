#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the game asks of the device: identity, locale, reachability. On the desktop these come
// from the machine and the environment; every answer can be overridden (tests, headless runs).
// Main thread only.
class Platform {
public:
    // The device's unique identifier: the lower-case SHA-1 hex of the machine id
    // (/etc/machine-id) under an application tag, so the raw machine id never leaves the process.
    // Empty when the machine has no id.
    static std::string DeviceUniqueIdentifier();
    // std::nullopt goes back to the machine's answer.
    static void SetDeviceUniqueIdentifier(std::optional<std::string> value);

    // The device language as a language name ("English", "ChineseSimplified", "ChineseTraditional",
    // "Chinese", "Japanese", ...; "Unknown" when the locale names none we know), from the first
    // set of LC_ALL, LC_MESSAGES and LANG.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::optional<std::string> name);
    // The device locale as the platform tools report it: the territory of the locale ("TW" for
    // zh_TW.UTF-8, "Hant" for zh_Hant), or "en" when the locale names none.
    static std::string CurrentLanguage();
    static void SetCurrentLanguage(std::optional<std::string> locale);

    static bool IsNetworkReachable();  // true unless told otherwise
    static void SetNetworkReachable(bool reachable);

    // Whether the on-screen keyboard covers part of the screen; the desktop has none (false unless told).
    static bool IsKeyboardVisible();
    static void SetKeyboardVisible(bool visible);

    // A fresh random 128-bit identifier (version-4 layout) from the system's entropy source, not
    // from the seedable game generator: two installations started with the same seed still differ.
    static std::array<std::uint8_t, 16> NewGuid();

    // The channel id the store channel reports for this build ("" unless set).
    static std::string ChannelId();
    static void SetChannelId(std::string id);

    // Hands a link to the desktop's opener (xdg-open) without waiting for it; the opener is reaped
    // when it exits. Returns false when it could not be started. The caller vets the link.
    static bool OpenUrl(const std::string& url);
    // Tests: where links go instead (nullptr: the desktop again).
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // The name of the operating-system platform the game runs on.
    static std::string OperatingSystemName();

    // Tests: every override dropped.
    static void Reset();

    // The pieces behind the defaults, open for tests.
    static std::string LanguageFromLocale(std::string_view locale);
    static std::string TerritoryFromLocale(std::string_view locale);
    static std::string IdentifierFromMachineId(std::string_view machineIdText);
};

}  // namespace engine
