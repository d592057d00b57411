/*
 * Runs FindContentProblems and CheckContent over fixture folders. The first returns the problems
 * with counts of what was looked at; the second writes them as text and returns 1 if there are
 * problems and 0 if not. AddContentCheck adds a named callback, per document or per folder, that
 * can push problems of its own. Tests that add one register an empty callback under the same name
 * after the report is made, because the first one refers to locals of the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "TestComponents.h"
#include "TestSupport.h"
#include "engine/resources/ContentCheck.h"

using namespace engine;
using restest::Fixture;
using ::testing::UnorderedElementsAre;

namespace {

// Makes the expected texts independent of where the fixtures lie. The base is cut only at the very
// start of a text; a problem that does not begin with it stays whole and so shows up in the
// comparison.
std::vector<std::string> Texts(const ContentReport& r, const std::string& base) {
    std::vector<std::string> out;
    for (const ContentProblem& p : r.problems) {
        std::string t = p.Text();
        if (t.rfind(base, 0) == 0) t.erase(0, base.size());
        out.push_back(t);
    }
    return out;
}

TEST(ContentCheck, BrokenContentIsReportedWithFileAndPath) {
    const std::string dir = Fixture("broken");
    ContentReport r = FindContentProblems(dir);
    // The order is left open, but there must be exactly these six. One bad template can cause two
    // entries: BadType has its own, and UsesBad gets another for pointing at it. The parser's own
    // wording after "not valid JSON: " is not pinned down.
    EXPECT_THAT(
        Texts(r, dir + "/"),
        UnorderedElementsAre(
            "resources/Prefab/BadType.json: /components/0/type: unknown component type \"NoSuchType\"",
            "resources/Prefab/BadRef.json: /components/0/firePos: no object at \"Muzzle\"",
            "resources/Prefab/NoTarget.json: /components/0/bullet: no template at \"Prefab/Nowhere\"",
            "resources/Prefab/UsesBad.json: /components/0/bullet: the template \"Prefab/BadType\" has "
            "problems",
            ::testing::StartsWith("resources/Text/Config.json: not valid JSON: "),
            "scenes/Level.json: /objects/0/children/0/colour: unknown key \"colour\""));
    // Documents with problems are counted too: the one scene here is Level, which is listed above.
    EXPECT_EQ(r.templates, 5);
    EXPECT_EQ(r.scenes, 1);

    std::ostringstream out;
    EXPECT_EQ(CheckContent(dir, out), 1);
    EXPECT_THAT(out.str(),
                ::testing::HasSubstr(dir + "/resources/Prefab/BadRef.json: /components/0/firePos: "));
    EXPECT_THAT(out.str(), ::testing::HasSubstr("6 problems"));
}

TEST(ContentCheck, SoundContentPasses) {
    std::ostringstream out;
    EXPECT_EQ(CheckContent(Fixture("good"), out), 0) << out.str();
    ContentReport r = FindContentProblems(Fixture("good"));
    EXPECT_EQ(r.templates, 2);
    EXPECT_EQ(r.scenes, 2);
    EXPECT_EQ(r.textAssets, 1);
}

TEST(ContentCheck, AMissingFolderIsAProblemNotAPass) {
    std::ostringstream out;
    EXPECT_EQ(CheckContent(Fixture("no-such-folder"), out), 1);
    EXPECT_THAT(out.str(), ::testing::HasSubstr("no such content folder"));
}

TEST(ContentCheck, RegisteredChecksSeeEverySoundDocument) {
    std::vector<std::string> seen;
    AddContentCheck("test", [&](const CheckedDocument& d, std::vector<ContentProblem>& problems) {
        seen.push_back((d.scene ? "scene " : "template ") + d.name);
        // A problem pushed by the callback must arrive in the report beside the built-in ones,
        // with its file and path kept.
        if (d.name == "Menu")
            problems.push_back({d.file, "/0/components/0", "binding path does not resolve"});
    });
    ContentReport r = FindContentProblems(Fixture("good"));
    AddContentCheck("test", [](const CheckedDocument&, std::vector<ContentProblem>&) {});
    EXPECT_THAT(seen, UnorderedElementsAre("template Prefab/Bullet", "template Prefab/Gun", "scene Battle",
                                           "scene Menu"));
    EXPECT_THAT(Texts(r, Fixture("good") + "/"),
                UnorderedElementsAre("scenes/Menu.json: /0/components/0: binding path does not resolve"));
}

TEST(ContentCheck, FolderChecksRunOnceWithTheFolderAndAFailingOneIsAProblem) {
    std::vector<std::string> seen;
    AddContentCheck("folder", [&](const std::string& dir, std::vector<ContentProblem>& problems) {
        seen.push_back(dir);
        problems.push_back({dir + "/settings/Game.json", "", "broken"});
    });
    // An exception from one check must not end the run: it becomes a problem that names the check,
    // and what the other check pushed is kept.
    AddContentCheck(
        "throws", [](const std::string&, std::vector<ContentProblem>&) { throw std::runtime_error("boom"); });
    const std::string dir = Fixture("good");
    ContentReport r = FindContentProblems(dir);
    AddContentCheck("folder", [](const std::string&, std::vector<ContentProblem>&) {});
    AddContentCheck("throws", [](const std::string&, std::vector<ContentProblem>&) {});
    // A single entry shows that the check ran once for the folder, not once per document.
    EXPECT_THAT(seen, ::testing::ElementsAre(dir));
    // The base has no trailing slash here because the failed check is reported against the folder
    // itself, leaving just ": the throws check failed: boom". The problem with an empty path shows
    // that Text() then leaves the path part out.
    EXPECT_THAT(Texts(r, dir),
                ::testing::ElementsAre("/settings/Game.json: broken", ": the throws check failed: boom"));
}

}  // namespace
