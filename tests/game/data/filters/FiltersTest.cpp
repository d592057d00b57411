#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Text.h"
#include "engine/scene/World.h"
#include "game/data/filters/FilterKeyWords.h"
#include "game/data/filters/InputFilter.h"
#include "game/data/filters/KeyWordFilter.h"
#include "game/data/filters/WordFilterManagers.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Masked(const std::vector<std::string>& words, const std::string& text) {
    return FilterKeyWords::Replace(FilterKeyWords::Init(words), text);
}

TEST(FilterKeyWords, MatchingCases) {
    struct Case {
        std::vector<std::string> words;
        const char* text;
        const char* masked;
    } cases[] = {
        {{"bad"}, "this is bad", "this is ***"},
        {{"bad"}, "b-a-d!", "*****!"},
        {{"bad"}, "bad.", "***."},
        {{"bad"}, "B.A.D", "*****"},
        {{"bad", "badly"}, "badl!", "badl!"},  // the walk stops inside the longer word
        {{"bad", "badly"}, "bad bad", "*** ***"},
        {{"bad", "badly"}, "badly", "*****"},
        {{"ab", "abcd"}, "abc", "abc"},
        {{"ab", "abcd"}, "abcx", "abcx"},
        {{"ｂａｄ"}, "BaD", "***"},  // full-width words match ASCII of either case
        {{"bad"}, "ＢＡＤ", "***"},
        {{"爱"}, "我愛你", "我*你"},          // traditional text, simplified list
        {{"愛"}, "我爱你", "我*你"},          // and the other way round
        {{"疊"}, "疊", "*"},                  // 疊 becomes 叠 ...
        {{"疊"}, "叠", "叠"},                 // ... while 叠 itself becomes 迭: no chains
        {{"foo bar"}, "foo bar", "foo bar"},  // a word with a skip character inside
        // A carriage return left by Windows line ends stays part of its word, which then matches
        // only past a complete shorter word, with the carriage return typed.
        {{"bad\r"}, "bad\r\nbad", "bad\r\nbad"},
        {{"bad", "bad\r"}, "bad\r\nbad", "****\n***"},
        {{"😀"}, "a😀b", "a**b"},  // a match masks every UTF-16 unit
        {{""}, "anything", "anything"},
        {{}, "anything", "anything"},
        {{"bad"}, "", ""},
        {{"bad"}, "!!!", "!!!"},
        {{"Straße"}, "STRASSE straße", "STRASSE ******"},  // only A-Z change case
    };
    for (const Case& c : cases) EXPECT_EQ(Masked(c.words, c.text), c.masked) << c.text;
}

TEST(FilterKeyWords, FindAndReplaceActions) {
    auto root = FilterKeyWords::Init({"bad", "worse"});
    const std::string text = "so bad, so w.o.r.s.e, so bad";
    EXPECT_EQ(FilterKeyWords::Find(root, text), (std::map<int, int>{{3, 3}, {11, 9}, {25, 3}}));
    std::vector<std::string> pieces;
    EXPECT_TRUE(FilterKeyWords::Find(root, text, pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"bad", "w.o.r.s.e"}));
    EXPECT_FALSE(FilterKeyWords::Find(root, "fine", pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(FilterKeyWords::Replace(root, text,
                                      [](const std::string& piece, int start, int) {
                                          return "<" + std::to_string(start) + ":" +
                                                 engine::ToUpperInvariant(piece) + ">";
                                      }),
              "so <3:BAD>, so <11:W.O.R.S.E>, so <25:BAD>");
    // Indices are UTF-16 units of the text as given.
    EXPECT_EQ(FilterKeyWords::Find(root, "中文bad"), (std::map<int, int>{{2, 3}}));
    EXPECT_THROW(FilterKeyWords::Find(nullptr, "bad"), std::logic_error);
}

// Texts longer than the scan's stack room, nodes with many children, broken UTF-8.
TEST(FilterKeyWords, LongTextsWideNodesAndBrokenUtf8) {
    std::vector<std::string> words{
        "a\xFF"
        "b"};
    for (char c = 'a'; c <= 'z'; ++c) words.push_back(std::string("q") + c + "z");
    const auto root = FilterKeyWords::Init(words);
    for (char c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(FilterKeyWords::Replace(root, std::string("xq") + c + "z"), "x***") << c;
        EXPECT_EQ(FilterKeyWords::Replace(root, std::string("q") + c + "y"), std::string("q") + c + "y");
    }

    const std::string pad(300, '.');
    EXPECT_EQ(FilterKeyWords::Replace(root, pad + "中qbz😀qcz" + pad), pad + "中***😀***" + pad);
    EXPECT_EQ(FilterKeyWords::Find(root, pad + "😀qcz"), (std::map<int, int>{{302, 3}}));

    // A malformed sequence reads as U+FFFD: unchanged without a match, repaired with one.
    EXPECT_EQ(FilterKeyWords::Replace(root, "\xFFok\xC3"), "\xFFok\xC3");
    EXPECT_EQ(FilterKeyWords::Replace(root, "\xFFqaz\xE4\xB8"), "\xEF\xBF\xBD***\xEF\xBF\xBD");
    EXPECT_EQ(FilterKeyWords::Replace(root,
                                      "a\xFE"
                                      "b"),
              "***");
    std::vector<std::string> pieces;
    EXPECT_TRUE(FilterKeyWords::Find(root,
                                     "a\xFE"
                                     "b a\xEF\xBF\xBD"
                                     "b",
                                     pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a\xEF\xBF\xBD"
                                                "b"}));
}

TEST(FilterKeyWords, TraditionalTable) {
    const std::u16string& from = FilterKeyWords::TraditionalChinese();
    const std::u16string& to = FilterKeyWords::SimplifiedChinese();
    ASSERT_EQ(from.size(), to.size());
    EXPECT_GT(from.size(), 1273u);  // generated, larger than the hand-made list it stands for
    for (auto [t, s] : {std::pair{u'皚', u'皑'},
                        {u'愛', u'爱'},
                        {u'報', u'报'},
                        {u'疊', u'叠'},
                        {u'叠', u'迭'},
                        {u'洩', u'泄'}})
        EXPECT_EQ(FilterKeyWords::Translation(t), s);
    EXPECT_EQ(FilterKeyWords::Translation(u"ＡＢｃ！Ａé"), u"abc!aé");
    EXPECT_TRUE(FilterKeyWords::IsSkip(u' '));
    EXPECT_TRUE(FilterKeyWords::IsSkip(u'\x7F'));
    EXPECT_FALSE(FilterKeyWords::IsSkip(u'7'));
    EXPECT_FALSE(FilterKeyWords::IsSkip(u'é'));
}

// The builds run on worker threads; readers see nothing or the whole trie.
class FilterManagersTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
    test_support::LogEntries log_;
};

TEST_F(FilterManagersTest, FilterPassesTextUntilItsBuildIsPublished) {
    KeyWordFilter filter;
    EXPECT_EQ(filter.Filter("bad"), "bad");
    filter.Build("bad\nworse\n", "Test");
    // While the worker runs, every answer is either unchanged or fully masked.
    for (int i = 0; i < 2000; ++i) {
        const std::string got = filter.Filter("bad");
        ASSERT_TRUE(got == "bad" || got == "***") << got;
    }
    filter.Wait();
    EXPECT_EQ(filter.Filter("so bad, worse"), "so ***, *****");
}

TEST_F(FilterManagersTest, TwoBuildsAtOnceAndConcurrentReaders) {
    std::string names, words;
    for (int i = 0; i < 3000; ++i) names += "leader" + std::to_string(i) + "\n";
    for (int i = 0; i < 3000; ++i) words += "word" + std::to_string(i) + "\n";
    KeyWordFilter a, b;
    a.Build(names, "Names");
    b.Build(words, "Words");
    std::string seen;
    for (int i = 0; i < 500; ++i) seen = b.Filter(a.Filter("leader12 word7"));
    a.Wait();
    b.Wait();
    EXPECT_EQ(b.Filter(a.Filter("leader12 word7!")), "******** *****!");
}

TEST_F(FilterManagersTest, ManagersBuildOnceFromTheirCachedListAndInputFilterChainsThem) {
    // No list cached: nothing starts, and a later call may still build.
    SensitiveWordManager* words = SensitiveWordManager::inst();
    NameManager* names = NameManager::inst();
    words->Init();
    EXPECT_FALSE(words->inited);
    EXPECT_EQ(InputFilter::Filter("  bad name  ", 24, true), "bad name");

    words->filter().Build("bad", "SensitiveWordManager");
    names->filter().Build("admin", "NameManager");
    words->filter().Wait();
    names->filter().Wait();
    struct Case {
        const char* text;
        int maxLength;
        bool names;
        const char* expected;
    } cases[] = {
        {"this is bad", 24, true, "this is ***"},
        {"[ff0000]bad[-] [b]admin[/b]", 24, true, "*** *****"},
        {"admin", 24, false, "admin"},
        {"abcdefghijklmnopqrstuvwxyz0123", 24, true, "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxyz0123", 0, true, "abcdefghijklmnopqrstuvwxyz0123"},
        {"   ", 24, true, ""},
        {"", 24, true, ""},
        {"hi😀", 24, true, "hi**"},
        {"中文名字", 3, true, "中文名"},
        {"[url=x]link[/url] [12ab]", 24, true, "link [12ab]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputFilter::Filter(c.text, c.maxLength, c.names), c.expected) << c.text;
}

TEST_F(FilterManagersTest, AFailingBuildIsCaughtOnItsWorkerAndLeavesTheFilterUnbuilt) {
    KeyWordFilter filter;
    filter.Build("bad", "Probe", [](const std::vector<std::string>& words) -> FilterKeyWords::Root {
        std::lock_guard lock(FilterKeyWords::LockObj);
        if (!words.empty()) throw std::runtime_error("out of memory");
        return nullptr;
    });
    filter.Wait();
    EXPECT_EQ(filter.Filter("bad"), "bad");
    EXPECT_EQ(log_.Count(engine::LogKind::Error, "Probe filter not built: out of memory"), 1);
    // The lock came free, so the next build goes through.
    filter.Build("bad", "Probe");
    filter.Wait();
    EXPECT_EQ(filter.Filter("bad"), "***");
}

}  // namespace
