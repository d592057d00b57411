/*
 * Checks text lookup, the merging of language files, the choice of language at start-up, the
 * helpers that build keys, and the shipped files themselves. The manager picks and loads its
 * language when it is made, so the tests set the device language, stored preferences and language
 * files before MakeManager. Lookups then read one merged table, which later loads add to. The last
 * test needs no manager and compares the files on disk with the English one.
 */
#include "game/data/texts/LanguageManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "engine/storage/PreferenceStore.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/local/Identifys.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "tests/game/data/texts/TextsTestSupport.h"

namespace {

using L = SupportedLanguage;

// Formatting runs when arguments are passed. "{{0}} {0}" with 7 becomes "{0} 7", the doubled
// braces giving single ones, but without arguments it comes back untouched.
TEST_F(TextsTest, GetValueCases) {
    engine::Platform::SetSystemLanguage("English");
    // In this raw string the JSON holds two backslashes, so the loaded text has a backslash
    // followed by n, and turning that into a line break is left to the lookup.
    WriteLanguage("English", R"({"A": "x", "A_China": "y", "B": "x", "B_China": "", "C": "", "C_China": "",
        "D": "", "Gold": "{0} gold", "Two": "{0} and {1}", "Title": "Play $AppName$!", "Lines": "one\\ntwo",
        "Null": null, "Number": 1.5, "Broken": "{x} left", "Braces": "{{0}} {0}"})");
    LanguageManager* m = MakeManager();
    struct Case {
        const char* key;
        LanguageManager::Args args;
        const char* text;
    } cases[] = {
        {"A", {}, "y"},                   // the _China text wins in every language
        {"B", {}, "x"},                   // an empty _China text falls back to the key's
        {"C", {}, "C"},                   // both empty: the key
        {"D", {}, "D"},                   // empty without a _China entry: the key
        {"Missing", {}, "Missing"},       // no entry: the key
        {"", {}, ""},                     // no key: nothing
        {"Gold", {}, "{0} gold"},         // no arguments: used as written
        {"Gold", {5}, "5 gold"},          //
        {"Two", {5}, "5 and {1}"},        // more placeholders than arguments: kept, warned
        {"Title", {}, "Play Varnholt!"},  //
        {"Lines", {}, "one\ntwo"},        // a backslash and n: a line break
        {"Null", {}, "Null"},             // null reads as the empty text
        {"Number", {}, "1.5"},            // other values as their text
        {"Broken", {1}, "{x} left"},      // a malformed item shows as written
        {"Braces", {7}, "{0} 7"},         //
        {"Braces", {}, "{{0}} {0}"},      //
    };
    for (const Case& c : cases) EXPECT_EQ(m->GetValue(c.key, c.args), c.text) << c.key;
    EXPECT_EQ(log_.CountContaining(engine::LogKind::Warning, "Text Two has placeholders without arguments"),
              1);
    // A failed lookup puts the key into the table as its own text, besides logging one error.
    EXPECT_EQ(m->TextStrings()["Missing"], "Missing");
    EXPECT_EQ(log_.Count(engine::LogKind::Error, "Missing 不存在,请配置"), 1);
}

// Switching the language writes over the table without clearing it. A becomes Japanese, while B,
// which the Japanese file lacks, stays readable in English.
TEST_F(TextsTest, LoadsMergeAndKeepKeysOfEarlierLanguages) {
    engine::Platform::SetSystemLanguage("English");
    WriteLanguage("English", R"({"A": "english a", "B": "english b"})");
    WriteLanguage("Japanese", R"({"A": "japanese a"})");
    LanguageManager* m = MakeManager();
    std::vector<std::string> loadedKeys;
    int loads = 0;
    auto listener = [&](const std::vector<std::string>& keys) {
        loadedKeys = keys;
        ++loads;
    };
    Callback<std::vector<std::string>> handler(listener);
    // Added after the manager has done its start-up load, so the counter covers the later loads
    // alone.
    LanguageManager::onLanguageLoaded().Add(handler);
    m->ChangeLanguage(L::Japanese);
    EXPECT_EQ(m->Language(), L::Japanese);
    EXPECT_EQ(m->GetValue("A"), "japanese a");
    EXPECT_EQ(m->GetValue("B"), "english b");
    EXPECT_EQ(loads, 1);
    // The event passes the keys of the whole merged table: B is listed although the Japanese file
    // has just A.
    EXPECT_EQ(loadedKeys, (std::vector<std::string>{"A", "B"}));
    // The choice is saved under the enum's name, the form in which start-up reads it back.
    EXPECT_EQ(LocalSettingManager::inst()->Language(), "Japanese");
    // A missing built-in file is a warning; the table keeps what it had.
    m->ChangeLanguage(L::Korean);
    EXPECT_EQ(log_.Count(engine::LogKind::Warning, "Korean not exit! "), 1);
    EXPECT_EQ(m->GetValue("A"), "japanese a");
    // A file that is no JSON object changes nothing.
    m->LoadLanguage("[1, 2]");
    m->LoadLanguage("not json");
    EXPECT_EQ(m->GetValue("A"), "japanese a");
    // Still one: neither the absent Korean file nor the two malformed texts raised the event.
    EXPECT_EQ(loads, 1);
}

// The order of precedence is a fixed language, then the stored setting, then the device if
// detection is on, then the default. A stored value that is no language name goes straight to the
// default and does not fall back to the device, as "russian" giving Italian shows.
TEST_F(TextsTest, StartUpLanguageChoice) {
    struct Case {
        const char* stored;  // per-user setting, or null
        bool autoDetect;
        // A device language that is not supported gives English and not the default: Dutch with a
        // Korean default starts in English.
        const char* device;
        // Decides which script plain Chinese means. HK, TW and zh-Hant-TW give Traditional and CN
        // gives Simplified, with "hk" and "HK" treated alike. A stored "Chinese" is resolved in
        // the same way.
        const char* locale;
        L defaultLanguage;
        // A fixed language is taken as given: even plain Chinese stays unresolved under an HK
        // locale.
        bool fixed;
        L expected;
    } cases[] = {
        {nullptr, true, "ChineseTraditional", "en", L::English, false, L::Traditional_Chinese},
        {nullptr, true, "ChineseSimplified", "en", L::English, false, L::Simplified_Chinese},
        {nullptr, true, "Chinese", "hk", L::English, false, L::Traditional_Chinese},
        {nullptr, true, "Chinese", "TW", L::English, false, L::Traditional_Chinese},
        {nullptr, true, "Chinese", "zh-Hant-TW", L::English, false, L::Traditional_Chinese},
        {nullptr, true, "Chinese", "CN", L::English, false, L::Simplified_Chinese},
        {nullptr, true, "Japanese", "JP", L::Korean, false, L::Japanese},
        {nullptr, true, "Dutch", "NL", L::Korean, false, L::English},
        {nullptr, true, "Unknown", "en", L::German, false, L::English},
        {nullptr, false, "Japanese", "JP", L::German, false, L::German},
        {nullptr, false, "Japanese", "TW", L::Chinese, false, L::Chinese},  // no resolution without a choice
        {"Russian", true, "Japanese", "JP", L::English, false, L::Russian},
        {"Chinese", true, "Japanese", "HK", L::English, false, L::Traditional_Chinese},
        {"russian", true, "Japanese", "JP", L::Italian, false, L::Italian},  // not a name: the default
        {"Russian", true, "Japanese", "JP", L::French, true, L::French},
        {nullptr, true, "Japanese", "JP", L::French, true, L::French},
        {nullptr, true, "Chinese", "HK", L::Chinese, true, L::Chinese},
    };
    for (const Case& c : cases) {
        // Each case needs clean preferences and a new manager, so the fixture is rebuilt by hand.
        // Tearing down first keeps the calls paired with the SetUp before the test and the
        // TearDown after it.
        TearDown();
        SetUp();
        engine::Platform::SetSystemLanguage(c.device);
        engine::Platform::SetCurrentLanguage(c.locale);
        // Has to be written before MakeManager, which reads it. The key starts with the user's id,
        // so the choice belongs to one user.
        if (c.stored) engine::Prefs::SetString(Identifys::UserId() + "_Language", c.stored);
        LanguageManager* m = MakeManager(c.autoDetect, c.defaultLanguage, c.fixed);
        EXPECT_EQ(m->Language(), c.expected)
            << (c.stored ? c.stored : "-") << " " << c.device << " " << c.locale;
        // A fixed language also ignores later changes, both through ChangeLanguage and through the
        // plain setter.
        if (c.fixed) {
            m->ChangeLanguage(L::Korean);
            EXPECT_EQ(m->Language(), c.defaultLanguage);
            m->Language(L::Korean);
            EXPECT_EQ(m->Language(), c.defaultLanguage);
        }
    }
}

// Each helper turns an id into a table key: T1 becomes UnitName_T1, and P01 becomes Boost01 with
// the letter replaced and the digits kept.
TEST_F(TextsTest, KeyBuilders) {
    engine::Platform::SetSystemLanguage("English");
    WriteLanguage("English", R"({"UnitName_T1": "Light Tank", "TARGET_AIR": "Air", "Boost01": "Shield",
        "AchiDesc_ZhengFZ": "Win {0} times", "TITLE_3": "Sergeant", "SubTask_Win": "Win"})");
    MakeManager();
    EXPECT_EQ(LocalizeUtils::GetUnitName("T1"), "Light Tank");
    EXPECT_EQ(LocalizeUtils::GetAtkTypeName(2), "Air");
    // Types outside the known ones, here 0 and 4, give no text at all, not a key that would show
    // on screen.
    EXPECT_EQ(LocalizeUtils::GetAtkTypeName(0), "");
    EXPECT_EQ(LocalizeUtils::GetAtkTypeName(4), "");
    EXPECT_EQ(LocalizeUtils::GetPropText("P01"), "Shield");
    EXPECT_EQ(LocalizeUtils::GetAchievementDesc("ZhengFZ", {3}), "Win 3 times");
    EXPECT_EQ(LocalizeUtils::GetSubtaskName("Win"), "Win");
    EXPECT_EQ(LocalizeUtils::GetUnitLevelText(7), "lv7");
    // The rank comes from a hook. Level 35 gives 35 / 10 = 3 by integer division, and so the key
    // TITLE_3.
    LocalizeUtils::militaryRank.Install([](int level) { return level / 10; });
    EXPECT_EQ(LocalizeUtils::GetRankTextbyLevel(35), "Sergeant");
    // A missing key reads as itself, which shows which tip was asked for.
    std::set<std::string> tips;
    // With 16 tips drawn evenly, the chance that 2000 draws miss one is negligible. Comparing
    // whole sets also catches an index of 0 or 17.
    for (int i = 0; i < 2000; ++i) tips.insert(LocalizeUtils::GetLoadingTips());
    std::set<std::string> expected;
    for (int i = 1; i <= 16; ++i) expected.insert("TIP_" + std::to_string(i));
    EXPECT_EQ(tips, expected);

    // The order is part of the check, since it is the order in which a caller walks the list; it
    // is not the enum's.
    std::vector<std::string> names;
    for (const auto& [lang, name] : LocalizeUtils::GetLangDic()) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"English", "简体中文", "繁體中文", "한국어", "日本語", "Français",
                                        "Deutsch", "Español", "Italiano", "Português", "Русский"}));
    // Plain Chinese has no entry of its own among the eleven names, yet it can still be named.
    EXPECT_EQ(LocalizeUtils::GetLanguangeName(L::Chinese), "简体中文");
}

// The shipped files: every language has the same keys, and each translation keeps the English
// text's placeholders.
TEST(LanguageFiles, SameKeysAndPlaceholdersInEveryLanguage) {
    auto read = [](const std::string& name) {
        std::ifstream in("content/resources/Languages/" + name + ".json");
        std::string text{std::istreambuf_iterator<char>(in), {}};
        return KVJsonHelper::Deserialize(text);
    };
    const Json english = read("English");
    ASSERT_TRUE(english.is_object());
    // With an empty English table the placeholder loop below would have nothing to compare.
    ASSERT_GT(english.size(), 0u);
    // Matches a number in braces with an optional format after it, such as {0} or {0:N2}, but not
    // {x}.
    const std::regex placeholder(R"(\{\d+[^}]*\})");
    for (const auto& [lang, name] : engine::EnumNames<SupportedLanguage>::values) {
        // Plain Chinese stands for one of the two scripts and has no file to read.
        if (lang == L::Chinese) continue;
        const Json doc = read(name);
        ASSERT_TRUE(doc.is_object()) << name;
        std::set<std::string> keys, englishKeys;
        for (const auto& [k, v] : doc.items()) {
            keys.insert(k);
            // An empty text would make the lookup show the bare key on screen.
            EXPECT_TRUE(v.is_string() && !v.get<std::string>().empty()) << name << " " << k;
        }
        for (const auto& [k, v] : english.items()) englishKeys.insert(k);
        EXPECT_EQ(keys, englishKeys) << name;
        for (const auto& [k, v] : english.items()) {
            // The key comparison above has already reported this key; reading it here would fail.
            if (!doc.contains(k)) continue;
            // The English text needs a variable of its own, because the regex iterator keeps
            // pointing into it during the loop.
            const std::string en = v.get<std::string>(), tr = doc[k].get<std::string>();
            // Each placeholder is searched for anywhere in the translation, so word order is free:
            // "{0} of {1}" may become a text with {1} first. The format part has to match exactly.
            for (std::sregex_iterator it(en.begin(), en.end(), placeholder), end; it != end; ++it)
                EXPECT_NE(tr.find(it->str()), std::string::npos)
                    << name << " " << k << " lacks " << it->str();
        }
    }
}

}  // namespace
