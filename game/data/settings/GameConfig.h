#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/base/Json.h"
#include "game/core/json/EnumMembers.h"

// The store build; the value is also the index of the build's record in GameConfig::platformConfigs.
enum class Platform { Official = 0, AppStore = 1, GooglePlay = 2, China = 3, Amazon = 4 };

enum class ServerRegion { Global_Region = 0, China_Region = 1 };

template <>
struct KV::EnumMembers<Platform> {
    static constexpr std::pair<std::string_view, Platform> members[] = {
        {"Official", Platform::Official},     {"AppStore", Platform::AppStore},
        {"GooglePlay", Platform::GooglePlay}, {"China", Platform::China},
        {"Amazon", Platform::Amazon},
    };
};
template <>
struct KV::EnumMembers<ServerRegion> {
    static constexpr std::pair<std::string_view, ServerRegion> members[] = {
        {"Global_Region", ServerRegion::Global_Region},
        {"China_Region", ServerRegion::China_Region},
    };
};

// Member names as the server, the payment data and the log header spell them.
std::string ToString(Platform platform);
std::string ToString(ServerRegion region);

// One store build's record of the game settings.
class PlatformConfig {
public:
    PlatformConfig() = default;
    explicit PlatformConfig(Platform made) : platform(made) {}

    Platform platform = Platform::Official;
    std::string version = "1.0.0";
    std::string displayVersion = "1.0.0";
    std::string url;  // the game server outside production
    ServerRegion serverRegion = ServerRegion::Global_Region;
    std::string channelId;
    bool productionEnvironment = false;

    // The built-in production game-server endpoints; their hosts are settings of the build, set
    // when the settings asset is loaded.
    static const std::string& productionEnvironmentURL();
    static void productionEnvironmentURL(std::string url);
    static const std::string& productionChinaEnvironmentURL();
    static void productionChinaEnvironmentURL(std::string url);

    // The address to post to: the run's server when set, else the preference "ServerAddress" when
    // stored, else the record's url outside production, else the region's production endpoint.
    std::string URL() const;
    // The game server of this run (`--server`, or the one the game started in-process); empty
    // leaves the choice to the settings.
    static const std::string& runServerURL();
    static void runServerURL(std::string url);
};

// The game settings asset: one per build, read-only at run time. Key texts are secrets of the
// build; nothing may log them.
class GameConfig {
public:
    std::string gameSymbol = "VN";
    std::string privateKey;
    bool encrypt = false;
    std::string assetPrivateKey;
    bool assetEncrypt = false;
    Platform currentPlatform = Platform::Official;
    std::vector<PlatformConfig> platformConfigs;

    // Also settings of the build, kept with the others: the hosts of the two production
    // endpoints (handed to PlatformConfig when the asset is loaded), the key that verifies the
    // server's diagnostic scripts and the store's public key for purchase signatures (base64 DER).
    std::string productionEnvironmentURL;
    std::string productionChinaEnvironmentURL;
    std::string luaDebugKey;
    std::string iap_secret;
    // The crash-report server (scheme and host; the report path is fixed) and the 10-character
    // key shared with it that goes into each report's digest. No server: no reports are sent.
    std::string crashReportURL;
    std::string crashReportKey;
    // The 15-character text (lowercase letters and digits) the game server expects behind a
    // battle result in its digest.
    std::string resultSignKey;
    // The platform back ends of the build: the channel SDK ("local": sign-in as the device's guest)
    // and the native tools ("local": the desktop's locale and quit; "none": off the device).
    std::string channelSdk = "local";
    std::string nativeTools = "local";

    // The record of currentPlatform. Throws std::runtime_error when the asset has none.
    const PlatformConfig& CurrentConfig() const;

    std::string Store_url() const;
    std::string Rate_url() const;
    std::string CustomerService_url(const std::string& social) const;

    // Reads the asset's JSON: absent fields keep their defaults, enumerations are given by member
    // name or number. Throws std::invalid_argument naming the field (never its value) when the
    // document is not a settings asset.
    static GameConfig FromJson(const Json& doc);
    // The asset's text as the game reads it. Throws std::invalid_argument as FromJson does, and
    // when the text is no JSON (the message never quotes the text, which holds keys).
    static GameConfig FromText(std::string_view text);
};
