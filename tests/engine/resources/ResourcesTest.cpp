/*
 * Loads assets by path through Resources and checks the concrete type each path yields, which
 * paths are refused, which files a typed load considers, what is logged for damaged files, and the
 * size an SVG gets. The tests read either the "good" fixture tree, selected before each test, or a
 * temporary content directory that they fill and select themselves. The content directory is
 * static state of Resources, so it is saved before a test and put back after it. An ErrorLog
 * opened before a load collects the messages that are then searched or required to be absent.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::ErrorLog;
using restest::Fixture;

namespace {

// Binary mode prevents newline translation, so the tests can cut the result at exact byte offsets.
// A file that can't be opened gives an empty string, not an error.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        // Must be read before the next line replaces it, or TearDown would restore the fixture
        // directory.
        saved_ = Resources::ContentDir();
        Resources::SetContentDir(Fixture("good"));
    }
    void TearDown() override {
        // A TempContent local to a test body is already destroyed when this runs, so the directory
        // it stood for must not stay selected for later tests.
        Resources::SetContentDir(saved_);
        Log::SetConsole(true);
    }

private:
    std::string saved_;
};

TEST_F(ResourcesTest, LoadsEveryKindByPathWithoutExtension) {
    // Each check receives the base pointer, and its dynamic cast proves which kind the untyped
    // load chose. A failing ASSERT inside a check leaves only that lambda, so the loop carries on
    // with the log check and the next case.
    struct Case {
        const char* path;
        std::function<void(const std::shared_ptr<Resource>&)> check;
    };
    const Case cases[] = {
        {"Text/Hello",
         [](auto r) {
             auto t = std::dynamic_pointer_cast<TextAsset>(r);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->text(), "hello\n");   // without the byte order mark...
             // Six characters of "hello\n" plus three bytes of a UTF-8 byte order mark make 9.
             EXPECT_EQ(t->bytes().size(), 9u);  // ...which the bytes keep
         }},
        {"Text/Config",  // JSON that is not a template is a text asset
         [](auto r) {
             auto t = std::dynamic_pointer_cast<TextAsset>(r);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(Json::parse(t->text())["volume"], 0.5);
         }},
        {"Prefab/Gun", [](auto r) { EXPECT_NE(std::dynamic_pointer_cast<Template>(r), nullptr); }},
        {"Images/Dot",
         [](auto r) {
             auto t = std::dynamic_pointer_cast<Texture>(r);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->width(), 3);
             EXPECT_EQ(t->height(), 2);
         }},
        {"Images/Icon",
         [](auto r) {
             auto t = std::dynamic_pointer_cast<Texture>(r);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->width(), 16);
             EXPECT_EQ(t->height(), 8);
         }},
        {"Audio/Beep",  // 4000 frames of 8 kHz mono WAV
         [](auto r) {
             auto a = std::dynamic_pointer_cast<AudioClip>(r);
             ASSERT_NE(a, nullptr);
             // 4000 frames / 8000 frames per second = 0.5 seconds.
             EXPECT_FLOAT_EQ(a->length(), 0.5f);
             EXPECT_EQ(a->frequency(), 8000);
             EXPECT_EQ(a->channels(), 1);
         }},
        {"Audio/Tone",  // Ogg Vorbis, 11025 frames of 44.1 kHz stereo
         [](auto r) {
             auto a = std::dynamic_pointer_cast<AudioClip>(r);
             ASSERT_NE(a, nullptr);
             // 11025 / 44100 = 0.25 seconds.
             EXPECT_FLOAT_EQ(a->length(), 0.25f);
             EXPECT_EQ(a->frequency(), 44100);
             EXPECT_EQ(a->channels(), 2);
         }},
        {"Audio/Chime",  // Ogg Opus of the WAV above: positions count 48 kHz after the pre-skip
         [](auto r) {
             auto a = std::dynamic_pointer_cast<AudioClip>(r);
             ASSERT_NE(a, nullptr);
             // Half a second is 24000 positions at 48 kHz. Leaving the pre-skip in would make the
             // clip too long.
             EXPECT_NEAR(a->length(), 0.5f, 1e-4);
             // The rate of the source WAV is expected here, not the 48 kHz in which positions
             // count.
             EXPECT_EQ(a->frequency(), 8000);
         }},
        {"Fonts/Mono", [](auto r) { EXPECT_NE(std::dynamic_pointer_cast<Font>(r), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ErrorLog log;
        auto r = Resources::Load(c.path);
        ASSERT_NE(r, nullptr) << log.All();
        // The resource keeps the path as it was asked for, without the extension of the file that
        // was found.
        EXPECT_EQ(r->path(), c.path);
        c.check(r);
        EXPECT_TRUE(log.errors.empty()) << log.All();
    }
}

// A refused path is treated like a missing one: null and no message. The list covers an empty
// path, a missing file, a folder, a leading slash, a backslash, a written extension and ".."
// steps, even where these would lead back to an existing file inside the folder.
TEST_F(ResourcesTest, MissingOrOutsidePathsGiveNullQuietly) {
    ErrorLog log;
    // "../resources/Text/Hello" names a file that exists, but by leaving the resources folder.
    for (const char* path : {"", "Text/Nope", "Text", "../resources/Text/Hello", "Text/../Text/Hello",
                             "/Text/Hello", "Text\\Hello", "Text/Hello.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::Load(path), nullptr);
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr);
    }
    EXPECT_TRUE(log.errors.empty()) << log.All();
}

TEST_F(ResourcesTest, TypedLoadsTryOnlyTheirOwnKind) {
    restest::TempContent c;
    c.Write("resources/Both.json", R"({"name": "Both", "children": []})");
    // Same stem as the JSON file, so the path "Both" fits two files and the requested type has to
    // decide between them.
    c.Write("resources/Both.png", ReadBytes(Fixture("good/resources/Images/Dot.png")));
    c.Write("resources/Config.json", R"({"volume": 1})");
    Resources::SetContentDir(c.dir());
    EXPECT_NE(std::dynamic_pointer_cast<Template>(Resources::Load("Both")), nullptr);  // .json comes first
    ASSERT_NE(Resources::Load<Texture>("Both"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Both")->width(), 3);
    EXPECT_NE(Resources::Load<TextAsset>("Both"), nullptr);  // any .json also reads as text
    EXPECT_EQ(Resources::Load<AudioClip>("Both"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("Config"), nullptr);  // a JSON object, not a template
    EXPECT_NE(Resources::Load<TextAsset>("Config"), nullptr);
    // Both temporaries live until the comparison is done, so a reused address can't make two
    // separate objects look like one.
    EXPECT_NE(Resources::Load("Both"), Resources::Load("Both"));  // every load is a new object
}

TEST_F(ResourcesTest, BrokenFilesGiveNullAndSayWhy) {
    const std::string png = ReadBytes(Fixture("good/resources/Images/Dot.png"));
    const std::string wav = ReadBytes(Fixture("good/resources/Audio/Beep.wav"));
    const std::string ogg = ReadBytes(Fixture("good/resources/Audio/Tone.ogg"));
    struct Case {
        const char* file;
        std::string bytes;
        // A fragment of the expected message, not its whole text.
        const char* why;
    };
    // Most inputs are real files cut short. A PNG holds its width and height in bytes 16 to 23, so
    // 16 good bytes plus eight zeros declare a 0 x 0 image. The first 12 bytes of a WAV are only
    // its RIFF header; 24 bytes end four bytes into the body of the first chunk (12 + 8 + 4).
    const Case cases[] = {
        {"Short.png", png.substr(0, 20), "not a PNG image"},
        {"Renamed.png", wav, "not a PNG image"},
        {"Empty.png", png.substr(0, 16) + std::string(8, '\0'), "impossible size"},
        {"Junk.svg", "this is not an image", "not a readable SVG"},
        {"Headless.wav", wav.substr(0, 12), "without format or data"},
        {"Cut.wav", wav.substr(0, 24), "broken format chunk"},
        {"Garbage.ogg", "OggS", "not an Ogg file"},
        {"Cut.ogg", ogg.substr(0, 40), "truncated"},
        {"Text.ttf", "hello world", "not a TrueType or OpenType font"},
    };
    restest::TempContent c;
    Resources::SetContentDir(c.dir());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        // Cut.wav is still in the directory when Cut.ogg is loaded under the same path "Cut", so
        // the log has to name this exact file.
        const std::string file = c.Write(std::string("resources/") + k.file, k.bytes);
        std::string path = k.file;
        path.erase(path.find('.'));
        ErrorLog log;
        EXPECT_EQ(Resources::Load(path), nullptr);
        EXPECT_TRUE(log.Mentions(file + ": ") && log.Mentions(k.why)) << log.All();
    }
}

TEST_F(ResourcesTest, AnSvgImageHasTheSizeItsRootDeclares) {
    struct Case {
        const char* file;
        std::string text;
        int width, height;
    };
    // Ends with the closing svg tag, so each case supplies only what comes before it, up to its
    // opening root tag.
    const std::string square = R"(<rect width="4" height="4"/></svg>)";
    // Units.svg has a stroke-width of 3 that must not be taken for the width, along with single
    // quotes, a px suffix and spaces around the equals sign. Commented.svg would give 1 x 1 if the
    // tag inside the comment were read. ViewBox.svg has neither width nor height, so its 24 x 12
    // comes from the view box.
    const Case cases[] = {
        {"Plain.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">)" + square, 64, 32},
        {"Units.svg",
         "<?xml version=\"1.0\"?>\n<svg stroke-width=\"3\" width='48px'\n  height = \"20\">" + square, 48,
         20},
        {"Commented.svg", R"(<!-- <svg width="1" height="1"> --><svg width="30" height="40">)" + square, 30,
         40},
        // Not whole pixels: the rasteriser decides.
        {"ViewBox.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 12">)" + square, 24, 12},
    };
    restest::TempContent c;
    Resources::SetContentDir(c.dir());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        c.Write(std::string("resources/") + k.file, k.text);
        std::string path = k.file;
        path.erase(path.find('.'));
        const auto texture = Resources::Load<Texture>(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), k.width);
        EXPECT_EQ(texture->height(), k.height);
    }
}

}  // namespace
