// Every built-in language shows on screen: each text of each language file has a glyph in the game's
// fonts, and one key of each, looked up through the language manager, renders to a PNG that is not
// empty.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Text.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/base/Json.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/SupportedLanguage.h"
#include "tests/support/TestSupport.h"

namespace {

// The fonts the game draws with (Debian's fonts-noto-cjk and fonts-dejavu-core).
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// File names without the extension. The order matters: the rendering test casts the index to
// SupportedLanguage, so an entry moved here would be checked under another language's name.
const char* kFiles[] = {"Simplified_Chinese",
                        "Traditional_Chinese",
                        "English",
                        "Japanese",
                        "Korean",
                        "Russian",
                        "French",
                        "German",
                        "Spanish",
                        "Portuguese",
                        "Italian"};

// Goes through UTF-16 and joins surrogate pairs, because the font lookup wants whole code points.
// For D83D DE00 the high part gives 0x3D << 10 = 0xF400, the low part adds 0x200, and with 0x10000
// the result is U+1F600.
std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::u16string u = engine::ToUtf16(utf8);
    std::vector<char32_t> out;
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        // The length check keeps a high surrogate at the very end from reading past the string; it
        // is passed on as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

class LanguageGlyphs : public ::testing::Test {
protected:
    // The asserts stop the test early when a font is not installed. TearDown still runs then,
    // which is why both pointers start as null and are tested before closing.
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        cjk_ = TTF_OpenFont(kCjkFont, 32);
        latin_ = TTF_OpenFont(kLatinFont, 32);
        ASSERT_NE(cjk_, nullptr) << kCjkFont << ": " << TTF_GetError();
        ASSERT_NE(latin_, nullptr) << kLatinFont << ": " << TTF_GetError();
    }
    void TearDown() override {
        if (cjk_) TTF_CloseFont(cjk_);
        if (latin_) TTF_CloseFont(latin_);
        // Comes last, since fonts have to be closed while the library is still up.
        TTF_Quit();
    }
    // The font that has every code point of the text (the CJK font first), or null.
    TTF_Font* FontFor(const std::string& text, std::string* missing) const {
        // One font must cover the whole text, as a line is rendered with a single font. A text
        // whose characters are split between the two fonts gives null as well, with nothing added
        // to missing.
        for (TTF_Font* f : {cjk_, latin_}) {
            bool all = true;
            for (char32_t c : CodePoints(text))
                if (c >= 0x20 && !TTF_GlyphIsProvided32(f, c)) all = false;
            if (all) return f;
        }
        // Collects the code points that neither font has, as "U+E000 " with at least four hex
        // digits. Control characters such as line breaks are skipped because they draw nothing.
        for (char32_t c : CodePoints(text))
            if (c >= 0x20 && !TTF_GlyphIsProvided32(cjk_, c) && !TTF_GlyphIsProvided32(latin_, c)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
                *missing += buf;
                *missing += ' ';
            }
        return nullptr;
    }

    TTF_Font* cjk_ = nullptr;
    TTF_Font* latin_ = nullptr;
};

TEST_F(LanguageGlyphs, EveryTextOfEveryLanguageHasGlyphs) {
    std::string missing;
    // Tries the helper on a known failure first; otherwise a FontFor that accepted everything
    // would let the whole test pass.
    ASSERT_EQ(FontFor("A\xEE\x80\x80", &missing), nullptr);  // a private-use character: no font has it
    EXPECT_EQ(missing, "U+E000 ");
    for (const char* name : kFiles) {
        // The path is relative, so the test has to run from the directory that holds content.
        std::ifstream in(std::string("content/resources/Languages/") + name + ".json", std::ios::binary);
        ASSERT_TRUE(in) << name;
        const Json table = Json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(table.is_object()) << name;
        for (const auto& [key, value] : table.items()) {
            if (!value.is_string()) continue;
            // A fresh string for each text, so that one failure does not show up in the message of
            // the next.
            std::string missing;
            EXPECT_NE(FontFor(value.get<std::string>(), &missing), nullptr)
                << name << " " << key << ": no glyph for " << missing;
        }
    }
}

TEST_F(LanguageGlyphs, OneKeyOfEachLanguageRendersToAPicture) {
    test_support::TempDir dir;
    // The preferences must be open before the manager exists, because changing the language stores
    // the choice.
    ASSERT_TRUE(engine::Prefs::Open((dir.path() / "prefs.db").string()));
    engine::Platform::Reset();
    {
        // The inner scope ends the World, and the manager with it, before the preferences are
        // closed.
        engine::World world;
        auto* manager = world.CreateObject("Languages")->AddComponent<LanguageManager>();
        for (int i = 0; i < static_cast<int>(std::size(kFiles)); ++i) {
            manager->ChangeLanguage(static_cast<SupportedLanguage>(i));
            const std::string text = manager->GetValue("TIP_1");
            ASSERT_FALSE(text.empty()) << kFiles[i];
            // A lookup without a text returns the key itself, so a plain check for an empty string
            // would miss it.
            EXPECT_NE(text, "TIP_1") << kFiles[i] << ": the key has no text";
            std::string missing;
            TTF_Font* font = FontFor(text, &missing);
            ASSERT_NE(font, nullptr) << kFiles[i] << ": no glyph for " << missing;
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            ASSERT_NE(s, nullptr) << kFiles[i] << ": " << TTF_GetError();
            // RGBA32 fixes the byte order in memory, so byte 3 of each pixel is alpha on every
            // platform.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            ASSERT_NE(rgba, nullptr);
            int inked = 0;
            for (int y = 0; y < rgba->h; ++y) {
                // Rows are stepped by pitch, which counts bytes and may be larger than four times
                // the width.
                const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
                // Adds one for each pixel that is more than half opaque.
                for (int x = 0; x < rgba->w; ++x) inked += row[4 * x + 3] > 128;
            }
            // A line of text inks a fair share of its box; a lone missing-glyph box or nothing does not.
            EXPECT_GT(inked, rgba->w * rgba->h / 50) << kFiles[i];
            const auto png = dir.path() / (std::string(kFiles[i]) + ".png");
            EXPECT_EQ(IMG_SavePNG(rgba, png.string().c_str()), 0) << IMG_GetError();
            SDL_FreeSurface(rgba);
            EXPECT_GT(std::filesystem::file_size(png), 0u) << kFiles[i];
        }
    }
    engine::Prefs::Close();
    engine::Platform::Reset();
}

}  // namespace
