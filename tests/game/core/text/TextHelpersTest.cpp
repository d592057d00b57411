/*
 * Checks the small text helpers: vectors and colours from comma texts, code lists, shared regular
 * expressions, number parsing and text file access. The parsing tests run tables of inputs through
 * static functions and, where a failure is logged, read it back from a LogCapture that must exist
 * before the call. The file tests work in a folder of their own, where Raw() plants exact bytes
 * and P() gives the path that the helper under test receives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/base/NumberParse.h"
#include "game/core/text/RegexPools.h"
#include "game/core/text/StringExtensions.h"
#include "game/core/text/TextFileHelper.h"
#include "tests/game/core/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogKind;

TEST(StringExtensions, CommaTextsWithOrWithoutBrackets) {
    LogCapture log;
    EXPECT_EQ(StringExtensions::ToVector2("(64,32)"), engine::Vector2(64, 32));
    EXPECT_EQ(StringExtensions::ToVector2("64,32"), engine::Vector2(64, 32));
    // Nested brackets and spaces are accepted, and parts after the third are ignored, even when
    // they are not numbers.
    EXPECT_EQ(StringExtensions::ToVector3("((1, 2,3,junk))"), engine::Vector3(1, 2, 3));
    // A colour with three parts gets alpha 1.
    EXPECT_EQ(StringExtensions::ToColor("(1,0,0)"), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(StringExtensions::ToColor("1,0,0,0.5"), engine::Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(log.entries.empty());

    // Text that does not parse gives a default, zero for vectors and white for colours, and one
    // error each.
    EXPECT_EQ(StringExtensions::ToVector2("(64)"), engine::Vector2::Zero());
    EXPECT_EQ(StringExtensions::ToVector3(""), engine::Vector3::Zero());
    EXPECT_EQ(StringExtensions::ToColor("x"), engine::Color::White());
    // The message carries the text after the brackets are stripped, so "(64)" is reported as "64".
    EXPECT_EQ(log.Count(LogKind::Error, "ParseVector2 error :64"), 1);
    EXPECT_EQ(log.Count(LogKind::Error, "ParseVector3 error :"), 1);
    EXPECT_EQ(log.Count(LogKind::Error, "ParseColor error :x"), 1);
}

TEST(StringExtensions, CodeListsDropEmptyParts) {
    using V = std::vector<std::string>;
    const std::pair<const char*, V> cases[] = {
        {"E1,E2", {"E1", "E2"}}, {",E1,,E2,", {"E1", "E2"}}, {"M1", {"M1"}}, {"", {}}, {",,", {}}};
    for (const auto& [text, want] : cases) EXPECT_EQ(StringExtensions::SplitCodes(text), want) << text;
}

TEST(RegexPools, WordPatternMatchesSurrogateUnitsOnly) {
    const auto& word = RegexPools::wordRegex;
    // These characters each fit in one UTF-16 unit that is no surrogate, so the pattern leaves
    // them alone.
    EXPECT_EQ(word.Replace("ok 中文 ü", "*"), "ok 中文 ü");
    // An emoji is a surrogate pair in UTF-16, and each half is replaced by itself, which gives two
    // stars per emoji.
    EXPECT_EQ(word.Replace("a😀b🎉", "*"), "a**b**");
    EXPECT_EQ(word.Count("😀中"), 2);
    EXPECT_FALSE(word.IsMatch("plain"));
    EXPECT_TRUE(std::regex_search("E1_WingQL", RegexPools::WingQRegex));
    EXPECT_TRUE(std::regex_search("13812345678", RegexPools::phoneNumberRegex));
    EXPECT_FALSE(std::regex_search("12812345678", RegexPools::phoneNumberRegex));
}

TEST(NumberParse, InvariantNumberTexts) {
    using namespace KV::NumberParse;
    // Outer spaces and a leading plus are accepted, while inner spaces, a decimal point and a hex
    // prefix are format errors. 2147483648 is one above the largest 32-bit int, so it is well
    // formed but overflows.
    const std::pair<const char*, Status> ints[] = {
        {" 42 ", Status::Ok},        {"+7", Status::Ok},
        {"-2147483648", Status::Ok}, {"2147483648", Status::Overflow},
        {"1.0", Status::Format},     {"1 2", Status::Format},
        {"", Status::Format},        {"-", Status::Format},
        {"0x10", Status::Format},
    };
    for (auto [text, status] : ints) EXPECT_EQ(Int32(text).status, status) << text;
    // Digits may be missing on one side of the point, and a value too small for a float becomes 0
    // and still counts as a success.
    const std::pair<const char*, float> floats[] = {{"1.5", 1.5f},    {" -.5 ", -0.5f},  {"5.", 5.0f},
                                                    {"1e3", 1000.0f}, {"2.5E-1", 0.25f}, {"1e-60", 0.0f}};
    for (auto [text, value] : floats) {
        auto r = Float(text);
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_EQ(r.value, value) << text;
    }
    for (const char* bad : {"inf", "nan", "1e", ".", "1,5", "1.5f", "e5"})
        EXPECT_FALSE(Float(bad).ok()) << bad;
    // 1e39 is above the largest float, about 3.4e38, but well inside the range of a double.
    EXPECT_EQ(Float("1e39").status, Status::Overflow);
    EXPECT_TRUE(Double("1e39").ok());
}

class TextFileHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sk_textfile_" + std::to_string(::getpid()));
        // The process id can come round again, so what an earlier run left under the same name is
        // cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    // Binary mode and std::string keep each byte as given, zeros included, which the encoding
    // tests depend on.
    void Raw(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    fs::path dir;
};

TEST_F(TextFileHelperTest, SaveThenReadReplacesTheWholeFile) {
    ASSERT_TRUE(TextFileHelper::SaveTextToFile(P("a.txt"), "a much longer first text"));
    // The second text is shorter on purpose: without truncation the tail of the first would still
    // be in the file.
    ASSERT_TRUE(TextFileHelper::SaveTextToFile(P("a.txt"), "短"));
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(P("a.txt")), "短");
    EXPECT_EQ(fs::file_size(dir / "a.txt"), 3u);  // no byte-order mark
}

TEST_F(TextFileHelperTest, ReadingAMissingFileCreatesItEmpty) {
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(P("new.json")), "");
    EXPECT_TRUE(fs::exists(dir / "new.json"));
}

TEST_F(TextFileHelperTest, ByteOrderMarksDecideTheEncoding) {
    Raw("u8", "\xEF\xBB\xBFhi");
    // The length is given because the literal holds a zero byte, where a plain C string would end.
    // After the mark, 68 00 is h and 2D 4E is U+4E2D, low byte first.
    Raw("u16le", std::string("\xFF\xFEh\0\x2D\x4E", 6));
    // Here the high byte comes first, and D83D DE00 is a surrogate pair that must be joined into
    // one character.
    Raw("u16be", std::string("\xFE\xFF\0h\xD8\x3D\xDE\x00", 8));
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(P("u8")), "hi");
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(P("u16le")), "h中");
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(P("u16be")), "h😀");
}

TEST_F(TextFileHelperTest, SuffixesAreProbedInOrder) {
    Raw("cfg.json", "json");
    Raw("cfg.xml", "xml");
    Raw("cfg", "bare");
    // With all three files present .xml wins; once it is gone, .json comes before the bare name.
    EXPECT_EQ(TextFileHelper::ReadTextFromFileIgnoreSuffix(P("cfg")), "xml");
    fs::remove(dir / "cfg.xml");
    EXPECT_EQ(TextFileHelper::ReadTextFromFileIgnoreSuffix(P("cfg")), "json");
    EXPECT_TRUE(TextFileHelper::IsFileExistIgnoreSuffix(P("cfg")));
    // This call takes the path literally and is true only because the bare file exists.
    EXPECT_TRUE(TextFileHelper::IsFileExist(P("cfg")));
    EXPECT_FALSE(TextFileHelper::IsFileExist(P("cfg.txt")));
    EXPECT_FALSE(TextFileHelper::IsFileExistIgnoreSuffix(P("other")));
}

TEST_F(TextFileHelperTest, FailuresAreLoggedAndReported) {
    LogCapture log;
    // The parent folders do not exist, so neither saving nor the creation of a missing file on
    // reading can succeed.
    std::string bad = P("no/such/dir/x.txt");
    EXPECT_FALSE(TextFileHelper::SaveTextToFile(bad, "x"));
    EXPECT_EQ(TextFileHelper::ReadTextFromFile(bad), std::nullopt);
    EXPECT_EQ(TextFileHelper::ReadTextFromFileIgnoreSuffix(P("missing")), std::nullopt);
    // A folder does not count as an existing file.
    EXPECT_FALSE(TextFileHelper::IsFileExist(dir.string()));
    EXPECT_EQ(log.Count(LogKind::Error, "SaveTextToFile ERROR:" + bad), 1);
    EXPECT_EQ(log.Count(LogKind::Error, "ReadTextToFile ERROR:" + bad), 1);
    // A probe that finds nothing logs one error with the bare path, not one for each suffix tried.
    EXPECT_EQ(log.Count(LogKind::Error, "ReadTextToFile ERROR:" + P("missing")), 1);
    int infos = 0;
    for (auto& e : log.entries) infos += e.kind == LogKind::Info;
    EXPECT_EQ(infos, 3);
}

}  // namespace
