/*
 * Answers questions about the device from one shared set of overrides, falling back to the machine
 * or the environment where an override can be absent. The setters only write that set, so a change
 * shows at the next query. Both locale queries pick their variable through LocaleVariable and
 * leave the parsing to functions that depend on their argument alone. Nothing here locks the
 * shared set.
 */
#include "engine/platform/Platform.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <nettle/sha1.h>

// Handed to the spawned opener so that it runs with this process's environment.
extern char** environ;

namespace engine {
namespace {

// An empty optional means that the machine is asked; the plain members are themselves the answer,
// starting from these defaults.
struct Overrides {
    std::optional<std::string> deviceId;
    std::optional<std::string> language;
    std::optional<std::string> locale;
    bool reachable = true;
    bool keyboardVisible = false;
    std::string channelId;
    std::function<void(const std::string&)> urlOpener;
};

Overrides& State() {
    static Overrides s;
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can take outside ASCII.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

const std::string& MachineIdentifier() {
    // Read once, at the first call that needs it. A missing file is remembered as an empty id too,
    // and Platform::Reset does not clear this.
    static const std::string id = [] {
        std::ifstream in("/etc/machine-id", std::ios::binary);
        if (!in) return std::string();
        std::string text{std::istreambuf_iterator<char>(in), {}};
        return Platform::IdentifierFromMachineId(text);
    }();
    return id;
}

}  // namespace

std::string Platform::IdentifierFromMachineId(std::string_view machineIdText) {
    // The file's trailing newline must not enter the hash, or the same id with and without it
    // would give two devices.
    std::string id = Trim(machineIdText);
    if (id.empty()) return {};
    // The prefix is part of the hash input: changing it changes the identifier of every machine,
    // and with it the guest user id built from that.
    const std::string salted = "skirmish-device:" + id;
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, salted.size(), reinterpret_cast<const std::uint8_t*>(salted.data()));
    std::uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, sizeof digest, digest);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        // High half of the byte first, so 0xA3 becomes "a3"; the 20 bytes give 40 characters.
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

std::string Platform::DeviceUniqueIdentifier() {
    // An override holding an empty string still counts as set and hides the machine's id.
    if (State().deviceId) return *State().deviceId;
    return MachineIdentifier();
}

void Platform::SetDeviceUniqueIdentifier(std::optional<std::string> value) {
    State().deviceId = std::move(value);
}

std::string Platform::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view rest = locale;
    // Modifier and codeset are cut off before the split, so "zh_TW.UTF-8@x" leaves "zh_TW", then
    // "zh" and "TW".
    if (auto at = rest.find('@'); at != std::string_view::npos) rest = rest.substr(0, at);
    if (auto dot = rest.find('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
    std::string_view lang = rest, region;
    // Only the first separator splits: "zh-Hant-TW" has the region "Hant-TW", which is why the
    // script is tested as a prefix below.
    if (auto sep = rest.find_first_of("_-"); sep != std::string_view::npos) {
        lang = rest.substr(0, sep);
        region = rest.substr(sep + 1);
    }
    const std::string code = Lower(lang);
    // Chinese is decided by region and is not in the table: "zh" gives "Chinese", "zh_HK" the
    // traditional name and "zh_CN" the simplified one.
    if (code == "zh") {
        const std::string r = Lower(region);
        if (r.empty()) return "Chinese";
        if (r == "tw" || r == "hk" || r == "mo" || r.starts_with("hant")) return "ChineseTraditional";
        return "ChineseSimplified";
    }
    static const std::map<std::string, std::string, std::less<>> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},
        {"he", "Hebrew"},     {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"},
        {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"},
        {"lv", "Latvian"},    {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},
        {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
        {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"},
    };
    // Codes outside the table, such as the "c" of the "C.UTF-8" locale, end as "Unknown".
    auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown";
}

namespace {
const char* LocaleVariable() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (v && *v) return v;
    }
    return nullptr;
}
}  // namespace

std::string Platform::SystemLanguage() {
    if (State().language) return *State().language;
    const char* locale = LocaleVariable();
    return locale ? LanguageFromLocale(locale) : "Unknown";
}

std::string Platform::TerritoryFromLocale(std::string_view locale) {
    std::string_view rest = locale;
    if (auto at = rest.find('@'); at != std::string_view::npos) rest = rest.substr(0, at);
    if (auto dot = rest.find('.'); dot != std::string_view::npos) rest = rest.substr(0, dot);
    auto sep = rest.find_first_of("_-");
    // Covers both no separator ("C") and nothing after it ("en_").
    if (sep == std::string_view::npos || sep + 1 >= rest.size()) return "en";
    // The case is kept, unlike in LanguageFromLocale, so callers comparing it must expect "TW" and
    // "Hant".
    return std::string(rest.substr(sep + 1));
}

std::string Platform::CurrentLanguage() {
    if (State().locale) return *State().locale;
    const char* locale = LocaleVariable();
    return locale ? TerritoryFromLocale(locale) : "en";
}

void Platform::SetCurrentLanguage(std::optional<std::string> locale) {
    State().locale = std::move(locale);
}

void Platform::SetSystemLanguage(std::optional<std::string> name) {
    State().language = std::move(name);
}

bool Platform::IsNetworkReachable() {
    return State().reachable;
}
void Platform::SetNetworkReachable(bool reachable) {
    State().reachable = reachable;
}

bool Platform::IsKeyboardVisible() {
    return State().keyboardVisible;
}
void Platform::SetKeyboardVisible(bool visible) {
    State().keyboardVisible = visible;
}

std::array<std::uint8_t, 16> Platform::NewGuid() {
    static std::random_device device;
    std::array<std::uint8_t, 16> g{};
    // Each 32-bit draw fills four bytes, lowest byte first, so four draws fill the array.
    for (size_t i = 0; i < g.size(); i += 4) {
        const std::uint32_t r = device();
        for (size_t k = 0; k < 4; ++k) g[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
    // Only the upper four bits are replaced: 0xB7 becomes 0x47. The next line fixes the top two
    // bits of byte 8, so 0xE5 becomes 0xA5.
    g[6] = static_cast<std::uint8_t>((g[6] & 0x0F) | 0x40);  // version 4
    g[8] = static_cast<std::uint8_t>((g[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return g;
}

std::string Platform::ChannelId() {
    return State().channelId;
}
void Platform::SetChannelId(std::string id) {
    State().channelId = std::move(id);
}

bool Platform::OpenUrl(const std::string& url) {
    if (State().urlOpener) {
        State().urlOpener(url);
        return true;
    }
    // The argument array wants modifiable characters, so the tool name and the link are copied
    // into local strings.
    std::string tool = "xdg-open";
    std::string arg = url;
    char* argv[] = {tool.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // A zero result means that a process was started, not that the link was opened.
    if (posix_spawnp(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may outlive the click by seconds; a waiting thread keeps it from lingering as a
    // zombie without stalling the frame.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void Platform::SetUrlOpener(std::function<void(const std::string&)> opener) {
    State().urlOpener = std::move(opener);
}

std::string Platform::OperatingSystemName() {
    return "Linux";
}

void Platform::Reset() {
    // Assigning a fresh set restores the defaults of members added later as well, and drops the
    // link opener too.
    State() = Overrides{};
}

}  // namespace engine
