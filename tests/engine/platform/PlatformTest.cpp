/*
 * Checks how locale names become languages and territories, how the environment and overrides
 * decide between them, how device identifiers and GUIDs are formed, and how a link reaches the
 * program that opens it. Overrides are held by Platform itself rather than by an object, so the
 * fixture resets them after each test. Environment variables belong to the whole process, so the
 * tests that change them save and put back the old values. The link test places its own opener
 * first on PATH, then looks at what it received and whether its process was collected.
 */
#include "engine/platform/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using engine::Platform;

namespace {

class PlatformTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so an override does not leak into the next
    // test.
    void TearDown() override { Platform::Reset(); }
};

TEST_F(PlatformTest, LanguageFromLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The rows cover encoding and modifier suffixes, a dash for the underscore and odd letter
    // case. Chinese is split by region or script: CN and SG are simplified, TW, HK and Hant
    // traditional, and a bare zh stays undecided.
    const Case cases[] = {
        {"en_US.UTF-8", "English"},
        {"de_DE@euro", "German"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"ja", "Japanese"},
        {"ru_RU.KOI8-R", "Russian"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"EN_gb", "English"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(Platform::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST_F(PlatformTest, SystemLanguagePrefersLcAllOverLang) {
    // Copied into strings because a later setenv may invalidate what getenv returned. A null
    // result is replaced first, since a std::string cannot be built from it.
    std::string oldAll = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
    std::string oldLang = std::getenv("LANG") ? std::getenv("LANG") : "";
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(Platform::SystemLanguage(), "Korean");
    ::setenv("LC_ALL", "", 1);  // set but empty does not count
    EXPECT_EQ(Platform::SystemLanguage(), "French");
    // An override beats the environment; nullopt removes it and the environment counts again.
    Platform::SetSystemLanguage("Italian");
    EXPECT_EQ(Platform::SystemLanguage(), "Italian");
    Platform::SetSystemLanguage(std::nullopt);
    EXPECT_EQ(Platform::SystemLanguage(), "French");
    // Messages follow LC_MESSAGES over LANG; LC_ALL still wins over both.
    std::string oldMessages = std::getenv("LC_MESSAGES") ? std::getenv("LC_MESSAGES") : "";
    ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    EXPECT_EQ(Platform::SystemLanguage(), "ChineseTraditional");
    // Both answers come from the one locale: the language from zh_TW as a whole, this one from its
    // territory alone.
    EXPECT_EQ(Platform::CurrentLanguage(), "TW");
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Platform::SystemLanguage(), "Japanese");
    ::setenv("LC_MESSAGES", oldMessages.c_str(), 1);
    ::setenv("LC_ALL", oldAll.c_str(), 1);
    ::setenv("LANG", oldLang.c_str(), 1);
}

TEST_F(PlatformTest, CurrentLanguageIsTheLocaleTerritory) {
    // A script stands in for the territory, so zh-Hant gives Hant. Without either part the answer
    // is en, even for zh.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "TW"}, {"zh_HK", "HK"}, {"zh-Hant", "Hant"}, {"zh_CN.GB18030@x", "CN"},
        {"zh", "en"},          {"C", "en"},     {"", "en"},
    };
    for (const auto& [locale, territory] : cases)
        EXPECT_EQ(Platform::TerritoryFromLocale(locale), territory) << locale;
    // An override comes back as it was given, with no change of case.
    Platform::SetCurrentLanguage("hk");
    EXPECT_EQ(Platform::CurrentLanguage(), "hk");
}

TEST_F(PlatformTest, MachineIdIsHashedAndEmptyStaysEmpty) {
    // The trailing newline is part of the input here; the comparison below shows it is trimmed
    // before hashing.
    const std::string id = Platform::IdentifierFromMachineId("0123456789abcdef0123456789abcdef\n");
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos) << "the raw machine id must not show through";
    EXPECT_EQ(id, Platform::IdentifierFromMachineId("0123456789abcdef0123456789abcdef"));
    // Only the last digit differs, f against e, and that must be enough to change the result.
    EXPECT_NE(id, Platform::IdentifierFromMachineId("0123456789abcdef0123456789abcdee"));
    // No id, or only white space, gives an empty string instead of a hash of nothing, so callers
    // can tell that there is none.
    EXPECT_EQ(Platform::IdentifierFromMachineId(""), "");
    EXPECT_EQ(Platform::IdentifierFromMachineId(" \n"), "");
}

TEST_F(PlatformTest, OverridesAndReset) {
    // Compared only with itself after Reset, so the test does not depend on the host's own id.
    const std::string machine = Platform::DeviceUniqueIdentifier();
    // An empty string is an override in its own right, not the lack of one.
    Platform::SetDeviceUniqueIdentifier("");
    EXPECT_EQ(Platform::DeviceUniqueIdentifier(), "");
    Platform::SetDeviceUniqueIdentifier("abc-def");
    EXPECT_EQ(Platform::DeviceUniqueIdentifier(), "abc-def");
    EXPECT_TRUE(Platform::IsNetworkReachable());
    Platform::SetNetworkReachable(false);
    EXPECT_FALSE(Platform::IsNetworkReachable());
    Platform::SetChannelId("000084");
    EXPECT_EQ(Platform::ChannelId(), "000084");

    Platform::Reset();
    EXPECT_EQ(Platform::DeviceUniqueIdentifier(), machine);
    EXPECT_TRUE(Platform::IsNetworkReachable());
    EXPECT_EQ(Platform::ChannelId(), "");
}

TEST_F(PlatformTest, NewGuidsAreVersionFourAndDistinct) {
    std::set<std::array<std::uint8_t, 16>> seen;
    for (int i = 0; i < 64; ++i) {
        auto g = Platform::NewGuid();
        // The high four bits of byte 6 hold the version and the high two bits of byte 8 the
        // variant: 0x4b >> 4 is 4, and 0xa3 >> 6 is 2.
        EXPECT_EQ(g[6] >> 4, 4);
        EXPECT_EQ(g[8] >> 6, 2);
        seen.insert(g);
    }
    // A set drops duplicates, so a repeated GUID would leave fewer than 64.
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace

namespace {

// Children of this process that have exited but were never waited for.
int ZombieChildren() {
    int n = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        // Entries that are not processes have no stat file inside, and a process may end between
        // the listing and the open. Both are passed over.
        if (!in || !std::getline(in, line)) continue;
        // The command name sits in parentheses and may hold spaces or a ) of its own, so the last
        // one ends it. From "42 (a) b) Z 7" what remains is "Z 7", the state and the parent's pid.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == self && state == "Z") ++n;
    }
    return n;
}

TEST_F(PlatformTest, OpenUrlHandsTheLinkOverAndReapsTheOpener) {
    // The pid in the name keeps test processes running side by side out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sk-open-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path seen = dir / "seen";
    {
        // The block closes the stream before the script is run, so that its whole text is on disk.
        std::ofstream tool(dir / "xdg-open");
        // The script writes to a temporary name and then renames it, so "seen" appears only once
        // it is complete. The wait below checks just for existence and could otherwise read half a
        // link.
        tool << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen.string() << ".tmp' && mv '" << seen.string()
             << ".tmp' '" << seen.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Put in front, so this opener is found first; the rest of PATH stays because the script needs
    // mv.
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // A shell would split this at the space, end the command at the semicolon and run the part in
    // $( ).
    const std::string link = "https://example.org/a b;$(x)";
    EXPECT_TRUE(Platform::OpenUrl(link));
    // The opener runs as a process of its own, so its file may come after OpenUrl returns. The
    // wait is about 2 s at most.
    for (int i = 0; i < 200 && !std::filesystem::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", savedPath.c_str(), 1);
    std::ifstream in(seen);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, link);  // one argument, no shell between
    int zombies = 1;
    // The exit and its collection may also come later, so this polls in the same way until no
    // zombie is left.
    for (int i = 0; i < 200 && (zombies = ZombieChildren()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies, 0);
    std::filesystem::remove_all(dir);

    std::vector<std::string> opened;
    // With an opener set, the link goes to this function instead.
    Platform::SetUrlOpener([&](const std::string& l) { opened.push_back(l); });
    EXPECT_TRUE(Platform::OpenUrl("http://a"));
    EXPECT_EQ(opened, std::vector<std::string>{"http://a"});
}

}  // namespace
