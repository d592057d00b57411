/*
 * Checks how template JSON is read, how its problems are reported and what an instance of it
 * contains. A table drives one parameterised test, in which a row must either load and instance
 * without complaint or be refused with a message that starts with the file and the JSON path. The
 * other tests cover missing files, several problems in one file, instanced values, references
 * between templates and reloading a changed file. They write JSON below "resources/" in the
 * content directory of the base fixture and load it by path without extension. Each ErrorLog is
 * opened before the calls whose messages it has to catch.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "TestSupport.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::ErrorLog;
using restest::Gun;
using restest::Marker;

namespace {

// An empty where differs from a null one: the file must still be refused, but the problem concerns
// the whole document, such as invalid JSON, so the message carries no JSON path.
struct TemplateCase {
    // Also becomes the test's name, with other characters than letters and digits turned into
    // underscores. Names must still differ after that, since GoogleTest refuses duplicates.
    const char* name;
    const char* json;
    // Null when the template must load; else the JSON path and the message it must be reported with.
    const char* where;
    // A fragment to be found somewhere in the message, not its full text.
    const char* message;
};

// Two children, "A" (with "B" below it, holding a Marker) and "C".
#define TREE \
    R"("children": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Marker"}]}]}, {"name": "C"}])"

// TREE is joined in as a neighbouring string literal, so the raw string has to close before it and
// a final "}" follows it. List indices in expected paths count from zero: in [1, 2, "x"] the bad
// element is bursts/2. A missing type is reported at the component itself, a wrong one at its
// "type" key. Layer 32 is the first value above the allowed 0..31.
const TemplateCase kCases[] = {
    {"nested children", R"({"name": "Root", )" TREE "}", nullptr, nullptr},
    {"references by path", R"({"name": "Root", "components": [{"type": "Gun", "barrel": {"ref": "A/B"},
       "firePos": {"ref": ""}, "points": [{"ref": "C"}, null]}], )" TREE "}",
     nullptr, nullptr},
    {"component references", R"({"name": "Root", "components": [{"type": "Gun",
       "marker": {"ref": "A/B", "component": "Marker"}}], )" TREE "}",
     nullptr, nullptr},
    {"component reference by the field's type", R"({"name": "Root", "components": [{"type": "Gun",
       "marker": {"ref": "A/B"}}], )" TREE "}",
     nullptr, nullptr},
    {"template references", R"({"components": [{"type": "Gun", "bullet": {"template": "Prefab/Bullet"}}]})",
     nullptr, nullptr},
    {"enum and colour fields", R"({"components": [{"type": "Gun", "team": "Neutral", "tint": "#ff000080"}]})",
     nullptr, nullptr},
    {"bad type", R"({"components": [{"type": "Nope"}]})", "/components/0/type",
     "unknown component type \"Nope\""},
    {"abstract type", R"({"components": [{"type": "Behaviour"}]})", "/components/0/type", "abstract"},
    {"component without type", R"({"components": [{"speed": 1}]})", "/components/0", "needs its \"type\""},
    {"bad field", R"({"components": [{"type": "Gun", "sped": 2}]})", "/components/0/sped",
     "unknown field \"sped\" of Gun"},
    {"bad value", R"({"components": [{"type": "Gun", "speed": "fast"}]})", "/components/0/speed",
     "expected a number"},
    {"bad list element", R"({"components": [{"type": "Gun", "bursts": [1, 2, "x"]}]})",
     "/components/0/bursts/2", "expected a number"},
    {"bad enum name", R"({"components": [{"type": "Gun", "team": "Purple"}]})", "/components/0/team",
     "\"Purple\" is not one of A, B, Neutral"},
    {"bad colour", R"({"components": [{"type": "Gun", "tint": "#12345"}]})", "/components/0/tint",
     "not a colour"},
    {"bad reference path",
     R"({"name": "Root", "components": [{"type": "Gun", "barrel": {"ref": "A/Nope"}}], )" TREE "}",
     "/components/0/barrel", "no object at \"A/Nope\""},
    {"bad reference inside a list", R"({"name": "Root", "components": [{"type": "Gun",
       "points": [{"ref": "C"}, {"ref": "D"}]}], )" TREE "}",
     "/components/0/points/1", "no object at \"D\""},
    {"reference to a missing component", R"({"name": "Root", "components": [{"type": "Gun",
       "marker": {"ref": "C"}}], )" TREE "}",
     "/components/0/marker", "no Marker on \"C\""},
    {"reference naming a type of another kind", R"({"name": "Root", "components": [{"type": "Gun",
       "marker": {"ref": "", "component": "Gun"}}], )" TREE "}",
     "/components/0/marker/component", "Gun is not a Marker"},
    {"object reference naming a component", R"({"components": [{"type": "Gun",
       "barrel": {"ref": "", "component": "Gun"}}]})",
     "/components/0/barrel", "takes no \"component\""},
    {"malformed template reference", R"({"components": [{"type": "Gun", "bullet": "Prefab/Bullet"}]})",
     "/components/0/bullet", "expected a template reference"},
    {"problem deep in the tree", R"({"children": [{"name": "A", "children": [{"name": "B",
       "components": [{"type": "Marker", "id": true}]}]}]})",
     "/children/0/children/0/components/0/id", "expected a number"},
    {"unknown object key", R"({"children": [{"nmae": "A"}]})", "/children/0/nmae", "unknown key \"nmae\""},
    {"layer out of range", R"({"layer": 32, "children": []})", "/layer", "0..31"},
    {"bad position", R"({"position": [1, "2"], "children": []})", "/position/1", "expected a number"},
    {"not an object", R"([{"name": "A"}])", "", "expected an object"},
    {"invalid JSON", R"({"name": "A", })", "", "not valid JSON"},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one WorldTest already has.
class TemplateCases : public restest::WorldTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateCases, LoadOrReportWithFileAndPath) {
    const TemplateCase& c = GetParam();
    // Write returns the file name in the form the error messages use, so it can serve as the start
    // of the expected text.
    const std::string file = content.Write("resources/Prefab/Case.json", c.json);
    // Present for each row because the "template references" row is also instanced, and that looks
    // up Prefab/Bullet. Without the file its instance would log a complaint.
    content.Write("resources/Prefab/Bullet.json", R"({"name": "Bullet", "children": []})");
    ErrorLog log;
    auto t = Resources::Load<Template>("Prefab/Case");
    if (!c.where) {
        ASSERT_NE(t, nullptr) << log.All();
        EXPECT_TRUE(log.errors.empty()) << log.All();
        // A sound template also instances without complaint.
        EXPECT_NE(Instantiate(*t), nullptr);
        // The log is still open during Instantiate, so a reference that fails to resolve there
        // would show up with its /components path.
        EXPECT_FALSE(log.Mentions("/components")) << log.All();
        return;
    }
    EXPECT_EQ(t, nullptr);
    const std::string expected = std::string(c.where).empty() ? file + ": " : file + ": " + c.where + ": ";
    bool found = false;
    // rfind with position 0 can match only at the very start, so it is a prefix test. One fitting
    // error is enough; further errors in the log do no harm.
    for (auto& e : log.errors)
        if (e.rfind(expected, 0) == 0 && e.find(c.message) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "wanted \"" << expected << "..." << c.message << "\" in:\n" << log.All();
}

// GoogleTest accepts only letters, digits and underscores in these names, so "the field's type"
// ends up as "the_field_s_type".
INSTANTIATE_TEST_SUITE_P(All, TemplateCases, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // The cast in the loop is needed because isalnum is undefined for negative values, which a
    // plain char can hold.
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

using TemplateTest = restest::WorldTest;

// A missing file is an ordinary answer and gives only null; errors are kept for files that exist
// but can't be used.
TEST_F(TemplateTest, MissingFileIsNullWithoutComplaint) {
    ErrorLog log;
    EXPECT_EQ(Resources::Load<Template>("Prefab/Nowhere"), nullptr);
    EXPECT_EQ(Resources::Load("Prefab/Nowhere"), nullptr);
    EXPECT_TRUE(log.errors.empty()) << log.All();
}

// Reading must go on after a problem. The file has two bad fields in one component and a bad layer
// in a child, and all three must be logged by a single load.
TEST_F(TemplateTest, EveryProblemOfAFileIsReported) {
    content.Write(
        "resources/Two.json",
        R"({"components": [{"type": "Gun", "speed": "x", "sped": 1}], "children": [{"layer": -1}]})");
    ErrorLog log;
    EXPECT_EQ(Resources::Load<Template>("Two"), nullptr);
    EXPECT_TRUE(log.Mentions("/components/0/speed: expected a number")) << log.All();
    EXPECT_TRUE(log.Mentions("/components/0/sped: unknown field")) << log.All();
    EXPECT_TRUE(log.Mentions("/children/0/layer: ")) << log.All();
}

TEST_F(TemplateTest, InstancedFieldsAndReferencesHoldTheTemplateValues) {
    // Has to exist before the Gun is instanced, since that is when the bullet reference is looked
    // up.
    content.Write("resources/Prefab/Bullet.json",
                  R"({"name": "Bullet", "components": [{"type": "Marker", "id": 9}]})");
    // Several values are left incomplete on purpose to show the defaults: position lacks z, scale
    // has only x, offset only y, and tint has no alpha. Body is inactive, yet references into it
    // must still resolve.
    content.Write("resources/Prefab/Gun.json", R"({
        "name": "Gun", "tag": "Weapon", "layer": 9, "position": [1, 2], "rotation": [0, 0, 90], "scale": {"x": -1},
        "components": [{"type": "Gun", "enabled": false, "speed": 2.5, "ammo": 3, "automatic": true, "label": "main",
            "offset": {"y": 4}, "aim": [1, 2, 3], "turn": [0, 0, 45], "tint": [0.5, 0.25, 1], "team": "B",
            "bursts": [3, 1], "recoil": [[0, 0], [1, 10]],
            "barrel": {"ref": "Body/Barrel"}, "firePos": {"ref": "Body/Barrel/FirePos"},
            "marker": {"ref": "Body", "component": "Marker"}, "bullet": {"template": "Prefab/Bullet"},
            "points": [{"ref": ""}, null, {"ref": "Body"}]}],
        "children": [{"name": "Body", "active": false, "components": [{"type": "Marker", "id": 4}],
            "children": [{"name": "Barrel", "children": [{"name": "FirePos", "position": [0, 5, 0]}]}]}]})");
    auto t = Resources::Load<Template>("Prefab/Gun");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Gun");
    SceneObject* root = Instantiate(*t);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Weapon");
    EXPECT_EQ(root->layer(), 9);
    // The list gave only x and y, so z stays 0.
    EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 0));
    EXPECT_NEAR(root->transform()->localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(root->transform()->localScale(), Vector3(-1, 1, 1));  // what is not written keeps its default

    Transform* body = root->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->gameObject()->activeSelf());
    Transform* barrel = root->transform()->Find("Body/Barrel");
    Transform* firePos = root->transform()->Find("Body/Barrel/FirePos");
    // Covers barrel as well, because FirePos could not be found below a Barrel that does not
    // exist.
    ASSERT_NE(firePos, nullptr);

    auto* gun = root->GetComponent<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_FALSE(gun->enabled());
    EXPECT_EQ(gun->speed, 2.5f);
    EXPECT_EQ(gun->ammo, 3);
    EXPECT_TRUE(gun->automatic);
    EXPECT_EQ(gun->label, "main");
    // Only y was written, so x keeps its 0.
    EXPECT_EQ(gun->offset, Vector2(0, 4));
    EXPECT_EQ(gun->aim, Vector3(1, 2, 3));
    EXPECT_NEAR(gun->turn.EulerAngles().z, 45, 1e-3);
    // Three numbers set red, green and blue, and alpha stays at 1.
    EXPECT_EQ(gun->tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(gun->team, restest::Team::B);
    EXPECT_EQ(gun->bursts, (std::vector<int>{3, 1}));
    // Halfway between the keys (0, 0) and (1, 10) the curve gives 5.
    EXPECT_EQ(gun->recoil.Evaluate(0.5f), 5.0f);
    // This and the following references must point into this very instance, so they are compared
    // with the objects found below root.
    EXPECT_EQ(gun->barrel.get(), barrel->gameObject());
    EXPECT_EQ(gun->firePos.get(), firePos);
    EXPECT_EQ(gun->marker.get(), body->gameObject()->GetComponent<Marker>());
    EXPECT_EQ(gun->marker->id, 4);
    // The null entry keeps its place in the list; dropping it would give 2 and shift the reference
    // to Body.
    ASSERT_EQ(gun->points.size(), 3u);
    // An empty path names the object that holds the Gun, here the root.
    EXPECT_EQ(gun->points[0].get(), root->transform());
    EXPECT_EQ(gun->points[1].get(), nullptr);
    EXPECT_EQ(gun->points[2].get(), body);
    // The referenced template is loaded by instancing and can itself be instanced.
    EXPECT_EQ(gun->bullet.path(), "Prefab/Bullet");
    ASSERT_TRUE(gun->bullet);
    SceneObject* bullet = Instantiate(*gun->bullet);
    EXPECT_EQ(bullet->name(), "Bullet");
    EXPECT_EQ(bullet->GetComponent<Marker>()->id, 9);
}

TEST_F(TemplateTest, ReferencesToOtherTemplatesResolveAtInstancing) {
    // The target need not exist when the template is loaded...
    content.Write("resources/Launcher.json",
                  R"({"components": [{"type": "Gun", "bullet": {"template": "Shell"}}]})");
    // Loading checks only the form of the reference, so it succeeds although no Shell file exists
    // yet.
    auto t = Resources::Load<Template>("Launcher");
    ASSERT_NE(t, nullptr);
    {
        // ...but an instance made while it is missing says so, keeps the path and holds no template.
        ErrorLog log;
        auto* gun = Instantiate(*t)->GetComponent<Gun>();
        EXPECT_EQ(gun->bullet.path(), "Shell");
        EXPECT_FALSE(gun->bullet);
        // The message names the file holding the reference and the place inside it, not the file
        // that could not be found.
        EXPECT_TRUE(log.Mentions("Launcher.json: /components/0/bullet: no template at \"Shell\""))
            << log.All();
    }
    content.Write("resources/Shell.json", R"({"name": "Shell", "children": []})");
    // Uses the same loaded template as before. The lookup happens again for each instance, so the
    // earlier failure must not be remembered.
    auto* gun = Instantiate(*t)->GetComponent<Gun>();
    ASSERT_TRUE(gun->bullet);
    EXPECT_EQ(gun->bullet->name(), "Shell");
}

TEST_F(TemplateTest, EveryLoadReadsTheFileAsItIsNow) {
    const std::string file = content.Write("resources/Changing.json", R"({"name": "First", "children": []})");
    auto first = Resources::Load<Template>("Changing");
    // Both pointers stay alive, so differing addresses really mean two objects.
    auto again = Resources::Load<Template>("Changing");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, again);  // no object is handed out twice
    content.Write("resources/Changing.json", R"({"name": "Second one", "children": []})");
    // A same-size rewrite in the same clock tick is the only change a cache could miss; move the time anyway.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    auto second = Resources::Load<Template>("Changing");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "Second one");
    // A template that is already loaded is not touched by later changes to its file.
    EXPECT_EQ(first->name(), "First");
    content.Write("resources/Changing.json", R"({"name": "Broken", "children": [{"type": 1}]})");
    // Two seconds, not one: the previous version's time was already moved one second ahead, and a
    // quick rewrite moved by the same amount could land on that very time.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    ErrorLog log;
    // The last good version must not be served in place of the broken file.
    EXPECT_EQ(Resources::Load<Template>("Changing"), nullptr);
}

}  // namespace
