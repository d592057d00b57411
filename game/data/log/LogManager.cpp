/*
 * Decides at creation whether verbose logging is on, sets the debug log level to match, and writes
 * a device report on Start if the switch is on. Init reads the stored preference and passes it
 * through StartSwitch; ToggleLog later flips, stores and applies the switch. The level changes
 * only through ApplyLevel, so setting logOn_ alone has no effect on it.
 */
#include "game/data/log/LogManager.h"

#include <unistd.h>

#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/MyDebug.h"
#include "game/data/local/Identifys.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(LogManager) {}

// A stored value wins over the kind of build: a stored 0 keeps a debug build off, and only with
// nothing stored does debugBuild decide.
bool LogManager::StartSwitch(std::optional<int> stored, bool debugBuild) {
    return stored ? *stored == 1 : debugBuild;
}

// The width counts bytes, not visible characters: "en" gets 48 blanks, while text with multi-byte
// characters gets fewer than its visible length suggests.
std::string LogManager::Field(std::string_view text) {
    std::string out(text);
    if (out.size() < kFieldWidth) out.append(kFieldWidth - out.size(), ' ');
    return out;
}

void LogManager::Init() {
    std::optional<int> stored;
    if (engine::Prefs::HasKey(LogOnKey)) stored = engine::Prefs::GetInt(LogOnKey, 0);
    logOn_ = StartSwitch(stored, MyDebug::Debug::isDebugBuild());
    ApplyLevel();
}

// Switching off does not silence the log, it only raises the level to ERROR.
void LogManager::ApplyLevel() const {
    MyDebug::Debug::logLevel(logOn_ ? MyDebug::LogLevel::ALL : MyDebug::LogLevel::ERROR);
}

void LogManager::ToggleLog() {
    logOn_ = !logOn_;
    engine::Prefs::SetInt(LogOnKey, logOn_ ? 1 : 0);
    engine::Prefs::Save();
    engine::Log::Info(std::string("logOn : ") + (logOn_ ? "True" : "False"));
    ApplyLevel();
}

namespace {
// sysconf returns -1 for a value it cannot give, which ends up as "0". The cast comes before the
// multiplication so the product does not overflow a 32-bit long: 4194304 pages of 4096 bytes give
// 16384.
std::string SystemMemoryMB() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? std::to_string(static_cast<long long>(pages) * size / (1024 * 1024)) : "0";
}
}  // namespace

std::string LogManager::DeviceReport() const {
    std::vector<std::pair<std::string, std::string>> facts = {
        {"operatingSystem", engine::Platform::OperatingSystemName()},
        {"processorCount", std::to_string(std::thread::hardware_concurrency())},
        {"networkReachable", engine::Platform::IsNetworkReachable() ? "True" : "False"},
        // Neither is known to the engine on the desktop: 0 dpi is "unknown", one quality level.
        {"Screen.dpi", "0"},
        {"systemMemorySize", SystemMemoryMB()},
        {"qualitySetting", "Default"},
        {"systemLanguage", engine::Platform::SystemLanguage()},
        {"applicationLanguage", ToString(LanguageManager::inst()->Language())},
        {"userId", Identifys::UserId()},
        {"installId", Identifys::InstallId()},
        {"deviceId", Identifys::DeviceId()},
    };
    // Both stay empty without a config or a matching platform entry, and their lines are then
    // still written, with blank values.
    std::string platform, version;
    if (auto config = GameConfigManager::Config()) {
        for (const auto& p : config->platformConfigs)
            if (p.platform == config->currentPlatform) {
                platform = ToString(p.platform);
                version = p.version;
            }
    }
    facts.emplace_back("pltform", platform);
    facts.emplace_back("version", version);
    facts.emplace_back("engineVersion", SK_VERSION);
    std::string text;
    for (const auto& [name, value] : facts) text += Field(name) + "\t" + Field(value) + "\n";
    return text;
}

// Checked this once, so turning the switch on later writes no report.
void LogManager::Start() {
    if (logOn_) MyDebug::Debug::Log(DeviceReport());
}
