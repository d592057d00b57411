/*
 * Turns the settings JSON into a GameConfig and derives the server addresses from it. FromText
 * parses the text and hands the document to FromJson, which fills a default object through typed
 * readers that refuse a wrong type with the field's name. Addresses then start from CurrentConfig,
 * whose URL method weighs the run's server, a stored preference and the record itself. The
 * production endpoints and the run's server sit outside the GameConfig object, so they must be set
 * before URL can return them.
 */
#include "game/data/settings/GameConfig.h"

#include <stdexcept>

#include "engine/platform/Platform.h"
#include "engine/scene/PerWorld.h"
#include "engine/storage/PreferenceStore.h"

namespace {

// A value without a member comes back as its number, so Platform value 7 gives "7". FromJson can
// make such values from list positions, and the error in CurrentConfig prints through here.
template <typename E>
std::string NameOf(E value) {
    for (const auto& [name, member] : KV::EnumMembers<E>::members)
        if (member == value) return std::string(name);
    return std::to_string(static_cast<int>(value));
}

// Takes the field's name but not its value, which keeps key texts out of the message.
[[noreturn]] void Bad(const std::string& field, const char* expected) {
    throw std::invalid_argument("game settings: \"" + field + "\" must be " + expected);
}

template <typename E>
E ReadEnum(const Json& v, const std::string& field) {
    // Names must match exactly, case included, and numbers must belong to a member: "GooglePlay"
    // and 2 give the same platform, while "googleplay", "2" and 9 are refused.
    if (v.is_string()) {
        const auto& text = v.get_ref<const std::string&>();
        for (const auto& [name, member] : KV::EnumMembers<E>::members)
            if (name == text) return member;
    } else if (v.is_number_integer()) {
        const auto n = v.get<long long>();
        for (const auto& [name, member] : KV::EnumMembers<E>::members)
            if (static_cast<long long>(member) == n) return member;
    }
    // Reached by unknown names and numbers and by values of another type, such as null or a
    // fraction.
    Bad(field, "a member name or number");
}

void ReadText(const Json& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.find(key);
    // An absent key leaves the default in out. A key that is present with null is not absent: it
    // fails the type test below.
    if (it == obj.end()) return;
    if (!it->is_string()) Bad(where + key, "a text");
    out = it->get<std::string>();
}

void ReadBool(const Json& obj, const char* key, bool& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) Bad(where + key, "true or false");
    out = it->get<bool>();
}

template <typename E>
void ReadEnumField(const Json& obj, const char* key, E& out, const std::string& where) {
    auto it = obj.find(key);
    if (it != obj.end()) out = ReadEnum<E>(*it, where + key);
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, as an empty one is found at every
    // position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string& ProductionURL() {
    static engine::PerWorld<std::string> url;
    return *url;
}
std::string& ProductionChinaURL() {
    static engine::PerWorld<std::string> url;
    return *url;
}
std::string& RunServerURL() {
    static engine::PerWorld<std::string> url;
    return *url;
}

}  // namespace

std::string ToString(Platform platform) {
    return NameOf(platform);
}
std::string ToString(ServerRegion region) {
    return NameOf(region);
}

const std::string& PlatformConfig::productionEnvironmentURL() {
    return ProductionURL();
}
void PlatformConfig::productionEnvironmentURL(std::string url) {
    ProductionURL() = std::move(url);
}
const std::string& PlatformConfig::productionChinaEnvironmentURL() {
    return ProductionChinaURL();
}
void PlatformConfig::productionChinaEnvironmentURL(std::string url) {
    ProductionChinaURL() = std::move(url);
}

const std::string& PlatformConfig::runServerURL() {
    return RunServerURL();
}
void PlatformConfig::runServerURL(std::string url) {
    RunServerURL() = std::move(url);
}

std::string PlatformConfig::URL() const {
    // Comes first, so a run with its own server ignores the stored preference and the production
    // flag alike.
    if (!RunServerURL().empty()) return RunServerURL();
    // A hand-set override for test servers; nothing in the game writes it.
    if (engine::Prefs::HasKey("ServerAddress")) return engine::Prefs::GetString("ServerAddress");
    // The record's own url counts only outside production; in production the region alone picks
    // the endpoint.
    if (!productionEnvironment) return url;
    return serverRegion == ServerRegion::China_Region ? productionChinaEnvironmentURL()
                                                      : productionEnvironmentURL();
}

const PlatformConfig& GameConfig::CurrentConfig() const {
    // The record is found by its position in the list, not by its platform field. With AppStore
    // (1) as the current platform the list needs at least two records, and the second one is used.
    const auto index = static_cast<size_t>(currentPlatform);
    if (index >= platformConfigs.size())
        throw std::runtime_error("game settings: no platform record for " + ToString(currentPlatform));
    return platformConfigs[index];
}

// The page is chosen by swapping each "index" in the address, so one ending in "index.php" ends in
// "Store.php" before the query is added. The channel comes from the running platform, not from the
// record's channelId.
std::string GameConfig::Store_url() const {
    return ReplaceAll(CurrentConfig().URL(), "index", "Store") +
           "?channelId=" + engine::Platform::ChannelId();
}

std::string GameConfig::Rate_url() const {
    return ReplaceAll(CurrentConfig().URL(), "index", "Rate") + "?channelId=" + engine::Platform::ChannelId();
}

std::string GameConfig::CustomerService_url(const std::string& social) const {
    return ReplaceAll(CurrentConfig().URL(), "index", "CustomerService") +
           "?device=" + engine::Platform::OperatingSystemName() + "&social=" + social;
}

// Fills a local object, so a refused field leaves the caller with an exception and no half-read
// settings.
GameConfig GameConfig::FromJson(const Json& doc) {
    if (!doc.is_object()) throw std::invalid_argument("game settings: the document is not an object");
    GameConfig c;
    const std::string top;
    ReadText(doc, "gameSymbol", c.gameSymbol, top);
    ReadText(doc, "privateKey", c.privateKey, top);
    ReadBool(doc, "encrypt", c.encrypt, top);
    ReadText(doc, "assetPrivateKey", c.assetPrivateKey, top);
    ReadBool(doc, "assetEncrypt", c.assetEncrypt, top);
    ReadEnumField(doc, "currentPlatform", c.currentPlatform, top);
    if (auto it = doc.find("platformConfigs"); it != doc.end()) {
        if (!it->is_array()) Bad("platformConfigs", "a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& r = (*it)[i];
            // The prefix makes errors point at the record: a bad url in the third one is reported
            // as "platformConfigs[2].url".
            const std::string where = "platformConfigs[" + std::to_string(i) + "].";
            // Drops the trailing dot, because here the record itself is at fault and not one of
            // its fields.
            if (!r.is_object()) Bad(where.substr(0, where.size() - 1), "an object");
            // A record takes the platform it stands for unless it names one.
            PlatformConfig p(static_cast<Platform>(static_cast<int>(i)));
            // Naming another platform changes only this field. The record keeps its place in the
            // list, and CurrentConfig goes by place.
            ReadEnumField(r, "platform", p.platform, where);
            ReadText(r, "version", p.version, where);
            ReadText(r, "displayVersion", p.displayVersion, where);
            ReadText(r, "url", p.url, where);
            ReadEnumField(r, "serverRegion", p.serverRegion, where);
            ReadText(r, "channelId", p.channelId, where);
            ReadBool(r, "productionEnvironment", p.productionEnvironment, where);
            c.platformConfigs.push_back(std::move(p));
        }
    }
    // Only stored here. GameConfigManager::Config passes the two endpoints on to PlatformConfig,
    // where URL looks them up.
    ReadText(doc, "productionEnvironmentURL", c.productionEnvironmentURL, top);
    ReadText(doc, "productionChinaEnvironmentURL", c.productionChinaEnvironmentURL, top);
    ReadText(doc, "luaDebugKey", c.luaDebugKey, top);
    ReadText(doc, "iap_secret", c.iap_secret, top);
    ReadText(doc, "crashReportURL", c.crashReportURL, top);
    ReadText(doc, "crashReportKey", c.crashReportKey, top);
    ReadText(doc, "resultSignKey", c.resultSignKey, top);
    ReadText(doc, "channelSdk", c.channelSdk, top);
    ReadText(doc, "nativeTools", c.nativeTools, top);
    return c;
}

GameConfig GameConfig::FromText(std::string_view text) {
    // Without exceptions: the library's messages quote the text around the fault.
    const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, the parser reports bad text through a discarded value, which must be
    // caught before the document is used.
    if (doc.is_discarded()) throw std::invalid_argument("not valid JSON");
    try {
        return FromJson(doc);
    } catch (const Json::exception& e) {
        // Gives the JSON library's own exceptions the type that LoadAsset catches; otherwise they
        // would pass through it.
        throw std::invalid_argument(e.what());
    }
}
