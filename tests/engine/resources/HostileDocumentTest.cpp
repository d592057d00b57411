// Documents no editor would write: nested far too deep, numbers beyond range, folders with nothing in
// them. Each must end as a reported problem, never as a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "TestComponents.h"
#include "TestSupport.h"
#include "engine/resources/ContentCheck.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::ErrorLog;
using ::testing::HasSubstr;

namespace {

// An object with `levels` objects in a chain below it (levels = 0: a single object).
std::string Chain(int levels, const std::string& innermost = "{}") {
    // One level gives {"name": "n", "children": [{}]}. Each level adds an object and a list, so n
    // levels around a plain object nest 2n + 1 deep in JSON.
    std::string out;
    for (int i = 0; i < levels; ++i) out += R"({"name": "n", "children": [)";
    out += innermost;
    for (int i = 0; i < levels; ++i) out += "]}";
    return out;
}

// Follows the first child only, which is enough for a chain. It loops instead of calling itself
// because one test goes 200000 objects deep.
int Depth(const SceneObject* o) {
    int d = 0;
    while (o->transform()->childCount() > 0) {
        o = o->transform()->GetChild(0)->gameObject();
        ++d;
    }
    return d;
}

std::string ProblemsOf(const std::string& dir) {
    std::ostringstream out;
    for (const ContentProblem& p : FindContentProblems(dir).problems) out << p.Text() << "\n";
    return out.str();
}

using HostileDocumentTest = restest::WorldTest;

// The three roads into a document: a template load, a scene load and the content checker.
TEST_F(HostileDocumentTest, UnreadableDocumentsAreProblemsOnEveryRoad) {
    struct Case {
        const char* name;
        std::string json;
        const char* message;
    };
    // Chain(20000) nests 40001 levels, far past the limit. 1e400 is beyond the largest double,
    // about 1.8e308, and must be refused even where a position is expected. Each message is only
    // the start of the reported text, right after the file name.
    const Case cases[] = {
        {"deep", Chain(20000), "nested deeper than 512 levels"},
        {"deep lists", std::string(20000, '[') + std::string(20000, ']'), "nested deeper than 512 levels"},
        {"number out of range", R"({"children": [], "position": [1e400, 0]})",
         "not valid JSON: number overflow"},
        {"bare number out of range", "[1e400]", "not valid JSON: number overflow"},
        {"trailing bytes", R"({"children": []} x)", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a folder of its own, so the report made at the end of the turn can only
        // speak of this case's two files.
        restest::TempContent dir;
        const std::string tmpl = dir.Write("resources/T.json", c.json);
        // A scene file is a list of root objects, so the same text is wrapped in a list. That puts
        // it one level deeper than in the template file.
        const std::string scene = dir.Write("scenes/S.json", "[" + c.json + "]");
        Resources::Install(world, dir.dir());
        // Has to exist before the loads below, whose errors it is there to collect.
        ErrorLog log;
        EXPECT_EQ(Resources::Load<Template>("T"), nullptr);
        EXPECT_TRUE(log.Mentions(tmpl + ": " + c.message)) << log.All();
        world.LoadScene("S");
        // A frame is run before the outcome is looked at, so that a load carried out during the
        // frame has happened by then.
        Frame();
        // A scene that cannot be read must leave no half-built objects in the world.
        EXPECT_TRUE(world.roots().empty());
        EXPECT_TRUE(log.Mentions(scene + ": " + c.message)) << log.All();
        // The checker goes over the same two files on its own and must give the same wording as
        // the loads did.
        const std::string report = ProblemsOf(dir.dir());
        EXPECT_THAT(report, HasSubstr(tmpl + ": " + c.message));
        EXPECT_THAT(report, HasSubstr(scene + ": " + c.message));
    }
}

TEST_F(HostileDocumentTest, DepthLimitIsExactAndWhatPassesItInstancesAndClones) {
    // A template's objects sit on every other JSON level: 255 objects below the root is level 511,
    // 256 is level 513.
    content.Write("resources/Deepest.json", Chain(255));
    content.Write("resources/TooDeep.json", Chain(256));
    ErrorLog log;
    auto deepest = Resources::Load<Template>("Deepest");
    ASSERT_NE(deepest, nullptr) << log.All();
    // Passing the limit is not enough: the deepest allowed template must also build, and the built
    // tree must clone, without losing a level.
    SceneObject* made = Instantiate(*deepest);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Depth(made), 255);
    EXPECT_EQ(Depth(Instantiate(*made)), 255);
    EXPECT_EQ(Resources::Load<Template>("TooDeep"), nullptr);
    EXPECT_TRUE(log.Mentions("TooDeep.json: nested deeper than 512 levels")) << log.All();
}

TEST_F(HostileDocumentTest, DocumentsMadeInCodeAreHeldToTheSameDepth) {
    // Not from a file, so the reader's limit never saw it; the checks stop at the limit themselves.
    auto doc = std::make_shared<Json>(Json::object());
    Json* at = doc.get();
    // Each turn gives the current object a list with one empty object and steps down into that
    // object. The pointer stays good because nothing above it is changed again.
    for (int i = 0; i < 20000; ++i) at = &((*at)["children"] = Json::array({Json::object()}))[0];
    std::vector<ContentProblem> problems;
    EXPECT_EQ(Template::Make("Code", "code.json", doc, problems), nullptr);
    // One problem, not one for every level below the limit: the walk ends where it first goes too
    // deep.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "nested deeper than 512 levels");
    // The path has 256 steps of "/children/0", 11 characters each, so 2816 in all. The object 256
    // steps down is at level 513, the first one past 512.
    EXPECT_EQ(problems[0].where.size(), std::string("/children/0").size() * 256);
}

TEST_F(HostileDocumentTest, CloneOfAVeryDeepLiveTree) {
    SceneObject* root = world.CreateObject("root");
    SceneObject* at = root;
    // The limit of 512 is for documents; live objects may be nested deeper. A clone that called
    // itself once per level would risk running out of stack here.
    for (int i = 0; i < 200000; ++i) at = world.CreateObject("n", at->transform());
    at->AddComponent<restest::Marker>()->id = 3;
    SceneObject* clone = Instantiate(*root);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Depth(clone), 200000);
}

TEST(ContentFolders, FoldersWithNothingToCheckDoNotPass) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::vector<std::string> problems;
    };
    // A missing folder is reported as missing and not also as empty. An empty resources folder is
    // accepted, while an empty scenes folder is a problem, as there is no scene to run.
    const Case cases[] = {
        {"empty", {}, {"resources: no such folder", "scenes: no such folder"}},
        {"no scenes folder", {"resources"}, {"scenes: no such folder"}},
        {"no resources folder", {"scenes"}, {"resources: no such folder", "scenes: no scene in it"}},
        {"empty folders", {"resources", "scenes"}, {"scenes: no scene in it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restest::TempContent dir;
        for (const std::string& f : c.folders) std::filesystem::create_directories(dir.dir() + "/" + f);
        std::vector<std::string> got;
        // Cuts off the folder and the slash after it, so every text must begin with the folder's
        // path.
        for (const ContentProblem& p : FindContentProblems(dir.dir()).problems)
            got.push_back(p.Text().substr(dir.dir().size() + 1));
        // Compares the order as well: resources come before scenes.
        EXPECT_EQ(got, c.problems);
        std::ostringstream out;
        EXPECT_EQ(CheckContent(dir.dir(), out), 1);
    }
}

}  // namespace
