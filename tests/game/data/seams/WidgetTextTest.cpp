/*
 * Checks how widget text is built, comparing literal results for "$key$" replacement with and
 * without an installed localizer and for case changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/World.h"
#include "game/data/seams/PageController.h"

namespace {

// "$key$" sections become their language text, "$$" a "$", and an unclosed "$" ends the text.
TEST(WidgetText, LocalizeFormatReplacesKeysAndStopsAtAnUnclosedMark) {
    engine::World world;
    WidgetUtils::localizer.Install([](const std::string& key) { return "<" + key + ">"; });
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"$$$$", "$$"},
        {"Gold $Gold$ left", "Gold <Gold> left"},
        {"$A$$B$", "<A><B>"},
        {"100$$", "100$"},
        {"cut $here", "cut "},
        {"$", ""},
    };
    // In "$A$$B$" the second mark closes A, so the pair in the middle is not an escape; in "$$$$"
    // nothing is open and the marks pair up into two "$".
    for (const auto& c : cases) EXPECT_EQ(WidgetUtils::LocalizeFormat(c.in), c.out) << c.in;
}

TEST(WidgetText, WithoutALocalizerAKeyReadsAsItself) {
    engine::World world;
    EXPECT_EQ(WidgetUtils::LocalizeFormat("$Gold$ 5"), "Gold 5");
}

TEST(WidgetText, CaseChangesTouchAsciiLettersOnly) {
    using Case = WidgetUtils::TextCase;
    // The accented letters take several bytes in UTF-8 and must come through unchanged.
    EXPECT_EQ(WidgetUtils::GetTextWithCase("Héllo wörld 金", Case::UpperCase), "HéLLO WöRLD 金");
    EXPECT_EQ(WidgetUtils::GetTextWithCase("ABC", Case::LowerCase), "abc");
    EXPECT_EQ(WidgetUtils::GetTextWithCase("aBc", Case::None), "aBc");
}

}  // namespace
