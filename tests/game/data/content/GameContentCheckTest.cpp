/*
 * Runs the content check over a temporary copy of the shipped content folder and compares its
 * problems, word for word and in order, with those a case expects. The fixture makes a new copy
 * before each test, a case then overwrites, adds or removes files in it, and the check reads the
 * result from disk. The untouched copy must give no problems, and the case tables build on that:
 * whatever the check reports after a change was caused by the change. Two tables feed the
 * parameterised tests, one of single broken files and one of text keys that templates, scenes and
 * language files must share.
 */
#include "game/data/content/GameContentCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/resources/ContentCheck.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The problems as "file: where: message" with the folder left off.
std::vector<std::string> Problems(const fs::path& dir) {
    std::vector<std::string> out;
    // The order of the check is kept, because the tests compare the lists element by element.
    for (const auto& p : engine::FindContentProblems(dir.string()).problems) {
        std::string text = p.Text();
        const std::string base = dir.string() + "/";
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. A text that does not begin with the folder stays whole.
        if (text.rfind(base, 0) == 0) text.erase(0, base.size());
        out.push_back(text);
    }
    return out;
}

// The shipped language file with one key taken out.
std::string LanguageWithout(const std::string& language, const std::string& key) {
    // Reads from the source tree, not from the test's copy, so the result does not depend on what
    // a case has already put there.
    std::ifstream in(fs::path(SK_SOURCE_DIR) / "content/resources/Languages" / (language + ".json"));
    engine::Json texts = engine::Json::parse(in);
    texts.erase(key);
    return texts.dump(2);
}

// A copy of the shipped content folder, changed by one case at a time.
class GameContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void Fresh() {
        // The copy below has no overwrite option and would fail on files that already exist, so
        // the old folder goes first. Removing a folder that is not there is no error.
        fs::remove_all(Content());
        fs::copy(fs::path(SK_SOURCE_DIR) / "content", Content(), fs::copy_options::recursive);
    }
    fs::path Content() const { return dir_.path() / "content"; }
    // nullopt removes the file (or folder).
    void Put(const std::string& relative, const std::optional<std::string>& text) {
        const fs::path file = Content() / relative;
        if (!text) {
            fs::remove_all(file);
            return;
        }
        // Lets a case name a file in a folder the shipped content does not have.
        fs::create_directories(file.parent_path());
        // Binary mode writes the bytes as given, without changing line ends. The unnamed stream
        // closes at the end of the statement, so the text is on disk before the check reads it.
        std::ofstream(file, std::ios::binary) << *text;
    }

    test_support::TempDir dir_;
    test_support::LogEntries log_;  // the store logs what it cannot load
};

TEST_F(GameContentCheckTest, TheShippedContentHasNoProblems) {
    EXPECT_THAT(Problems(Content()), ::testing::IsEmpty());
}

// Each broken file of the content folder is one problem, said in the file's own words. One test a
// case: each checks a whole copy of the content folder, so the cases run side by side.
struct BrokenFile {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string test;
    std::string file;
    // The whole new content, not an edit; nullopt removes the file or folder.
    std::optional<std::string> text;
    std::string problem;
};

std::vector<BrokenFile> BrokenFiles() {
    const std::string audio = "resources/Audio/AudioConfig.json";
    const std::string clip = "Sound/6_UI/BtnClip01";
    // Some expected values need working out. 1e400 is beyond the range of a double. The key "X/~"
    // shows as /X~1~0 because a JSON pointer writes "~" as ~0 and "/" as ~1. 10000 commas and then
    // 10000 line ends make a grid of 10001 by 10000 places, far past 2097152. A broken .wav is
    // reported at the audio table entry that names it, not at the sound file.
    return {
        {"SettingsNotJson", "settings/GameConfig.json", "{", "settings/GameConfig.json: not valid JSON"},
        {"SettingsNumberOutOfRange", "settings/GameConfig.json", "[1e400]",
         "settings/GameConfig.json: not valid JSON"},
        {"SettingsFlagNotBool", "settings/GameConfig.json", R"({"assetEncrypt": "yes"})",
         "settings/GameConfig.json: game settings: \"assetEncrypt\" must be true or false"},
        {"SettingsNoPlatformRecord", "settings/GameConfig.json",
         R"({"currentPlatform": "Amazon", "platformConfigs": [{}]})",
         "settings/GameConfig.json: game settings: no platform record for Amazon"},
        {"SettingsMissing", "settings/GameConfig.json", std::nullopt,
         "settings/GameConfig.json: missing: the game cannot start without its settings"},
        {"LayerNumberOutOfRange", "settings/physics_layers.json",
         R"({"layers": [{"number": 40, "name": "A"}]})",
         "settings/physics_layers.json: physics layers: layer number 40 is outside 0..31"},
        {"LayersMissing", "settings/physics_layers.json", std::nullopt,
         "settings/physics_layers.json: No such file or directory"},
        {"ClipPathLeavesUpwards", audio, R"({"X": "../)" + clip + "\"}",
         audio + ": /X: the clip path \"../" + clip + "\" leaves the resources folder"},
        {"ClipPathAbsolute", audio, R"({"X": "/)" + clip + "\"}",
         audio + ": /X: the clip path \"/" + clip + "\" leaves the resources folder"},
        {"ClipPathBackslash", audio, R"({"X": "Sound\\6_UI\\BtnClip01"})",
         audio + ": /X: the clip path \"Sound\\6_UI\\BtnClip01\" leaves the resources folder"},
        {"ClipMissing", audio, R"({"X/~": "Sound/None"})",
         audio + ": /X~1~0: no audio clip at \"Sound/None\""},
        {"ClipPathEmpty", audio, R"({"X": ""})", audio + ": /X: no clip path"},
        {"ClipVolumeNotANumber", audio, R"({"X": ")" + clip + ",loud\"}",
         audio + ": /X: the volume of X is not a number: loud"},
        {"AudioTableNotAnObject", audio, "[1, 2]",
         audio + ": The audio table Audio/AudioConfig is not a JSON object: no sound has a clip"},
        {"AudioTableMissing", audio, std::nullopt,
         audio + ": The audio table Audio/AudioConfig is missing: no sound has a clip"},
        {"ClipNotASound", "resources/" + clip + ".wav", "not a sound",
         audio + ": /BtnClip01: no audio clip at \"" + clip + "\""},
        {"TableNotJson", "datapack/tables/etcData.json",
         "{\"a\":", "datapack/tables/etcData.json: not a JSON table the game reads"},
        {"TableUnderTwoNames", "datapack/tables/expData.txt", "{}",
         "datapack/tables/expData.txt: becomes the entry \"expData\" as tables/expData.json does; the game "
         "keeps "
         "only this one"},
        {"TablePathBackslash", "datapack/tables/a\\b.json", "{}",
         "datapack/tables/a\\b.json: the package reader refuses this entry path: it holds a backslash"},
        {"CsvGridTooLarge", "datapack/tables/language.csv",
         std::string(10000, ',') + std::string(10000, '\n'),
         "datapack/tables/language.csv: CSV text of 10001 lines, the widest of 10000 cells, makes a grid "
         "past "
         "2097152 places"},
        {"NoDatapack", "datapack", std::nullopt, "datapack: no data package sources"},
    };
}

// gtest finds this by argument lookup and prints the case name on a failure instead of the raw
// bytes of the struct.
void PrintTo(const BrokenFile& c, std::ostream* os) {
    *os << c.test;
}

class EachBrokenFile : public GameContentCheckTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(EachBrokenFile, IsAProblemOfItsOwn) {
    const BrokenFile& c = GetParam();
    Put(c.file, c.text);
    // ElementsAre with one entry also fails on a second problem, so a broken file may not set off
    // follow-up reports.
    EXPECT_THAT(Problems(Content()), ::testing::ElementsAre(c.problem)) << c.file;
}

INSTANTIATE_TEST_SUITE_P(GameContentCheck, EachBrokenFile, ::testing::ValuesIn(BrokenFiles()),
                         [](const auto& info) { return info.param.test; });

// The text keys that templates and scenes name, against the language files and each other.
struct TextKeyCase {
    std::string name;
    // Put in this order before the one check; the second part follows the rule of Put, so nullopt
    // removes.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
    // The complete list in the order reported; empty means the change must cause no problem.
    std::vector<std::string> problems;
};

std::vector<TextKeyCase> TextKeyCases() {
    // A label whose binding names keys in its format; the label's own text is no format.
    auto page = [](const std::string& format, const std::string& labelText = "") {
        // Both arguments are pasted into the JSON unescaped, so they must hold no quote or
        // backslash. The binding is the second component of the first child, which gives the path
        // /children/0/components/1/Format used below.
        return R"({"name": "Keys", "components": [{"type": "WidgetRootContext", "viewModel": "WidgetSampleModel"}],
          "children": [{"name": "Label", "components": [{"type": "UILabel", "text": ")" +
               labelText + R"("}, {"type": "WidgetTextBinding", "Path": "Title", "Format": ")" + format +
               R"("}]}]})";
    };
    const std::string keys = "resources/UIs/Keys.json", where = ": /children/0/components/1/Format: ";
    const std::string languages = "resources/Languages/";
    // One key taken from a language file is reported twice if a template names it: at the template
    // and at the language file. In "$$5 $GOLD$ $$ $Keys_Unclosed" only GOLD counts as a key. The
    // scene case drops the leading ": " of the shared path to put /objects/0 before it.
    // Chinese.json also lacks GOLD, yet only its unknown language is reported.
    return {
        {"EveryLanguageHasTheKey", {{keys, page("$DIALOG_OK$: {0}")}}, {}},
        {"OneLanguageLacksIt",
         {{keys, page("$DIALOG_OK$: {0}")},
          {languages + "French.json", LanguageWithout("French", "DIALOG_OK")}},
         {keys + where + "the text key \"DIALOG_OK\" is missing from French.json",
          languages + "French.json: no text for the key \"DIALOG_OK\" that English.json has"}},
        {"NoLanguageHasIt",
         {{keys, page("[b]$Keys_Nowhere$[/b] {0}")}},
         {keys + where + "the text key \"Keys_Nowhere\" is in no language file"}},
        {"DoubledAndUnclosedMarksNameNoKey",
         {{keys, page("$$5 $GOLD$ $$ $Keys_Unclosed")},
          {languages + "Korean.json", LanguageWithout("Korean", "GOLD")}},
         {keys + where + "the text key \"GOLD\" is missing from Korean.json",
          languages + "Korean.json: no text for the key \"GOLD\" that English.json has"}},
        {"ALabelsOwnTextIsNotLookedUp", {{keys, page("{0}", "$Keys_Nowhere$")}}, {}},
        {"ScenesNameKeysToo",
         {{"scenes/Keys.json", "{\"objects\": [" + page("$Keys_Nowhere$") + "]}"}},
         {"scenes/Keys.json: /objects/0" + where.substr(2) +
          "the text key \"Keys_Nowhere\" is in no language file"}},
        {"AKeyOnlyALaterFileHas",
         {{languages + "English.json", LanguageWithout("English", "GOLD")}},
         {languages + "English.json: no text for the key \"GOLD\" that French.json has"}},
        {"ADisplayLanguageWithoutItsFile",
         {{languages + "Korean.json", std::nullopt}},
         {languages.substr(0, languages.size() - 1) + ": no language file Korean.json"}},
        {"AFileOfNoDisplayLanguage",
         {{keys, page("$GOLD$")}, {languages + "Chinese.json", LanguageWithout("English", "GOLD")}},
         {languages + "Chinese.json: no display language is called Chinese: the game never loads this file"}},
        {"ALanguageFileThatIsNoObject",
         {{languages + "Russian.json", "[\"Ok\"]"}},
         {languages + "Russian.json: a language file is a JSON object of texts"}},
    };
}

void PrintTo(const TextKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class TextKeysOfTemplatesAndLanguageFiles : public GameContentCheckTest,
                                            public ::testing::WithParamInterface<TextKeyCase> {};

TEST_P(TextKeysOfTemplatesAndLanguageFiles, AreInStep) {
    for (const auto& [file, text] : GetParam().files) Put(file, text);
    // Unlike ElementsAre, this takes a list whose length differs from case to case, the empty one
    // included.
    EXPECT_THAT(Problems(Content()), ::testing::ElementsAreArray(GetParam().problems));
}

INSTANTIATE_TEST_SUITE_P(GameContentCheck, TextKeysOfTemplatesAndLanguageFiles,
                         ::testing::ValuesIn(TextKeyCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
