/*
 * Tests binding documents in two ways: by resolving their paths against a named view-model class
 * without making any objects, and by loading them and reading what the bindings write to the
 * scene. Page builds a document with one binding and Problems turns the checker's findings into
 * strings, which the table tests compare with an expected fragment. The loading tests make a
 * Template from JSON, instantiate it, give the root context a PanelModel and run one frame before
 * reading results. Declared binding paths outlive a test, so the one that changes a declaration
 * declares the field again at its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "game/ui/bindings/BindingCheck.h"
#include "game/ui/bindings/ValueBindings.h"
#include "game/ui/bindings/WidgetBindings.h"
#include "tests/game/ui/binding/Models.h"

// Documents name their view model as a string, and the checker looks the class up under the name
// given here. A name with no entry is itself a problem, reported at viewModel, as the NoSuchModel
// case below shows.
WEFT_REGISTER_NAMED(testmodels::PanelModel, "PanelModel");
WEFT_REGISTER_NAMED(testmodels::RowModel, "RowModel");

namespace {

// A page naming its model, with one binding of `type` whose `field` holds `path`.
Json Page(const std::string& type, const std::string& field, const std::string& path,
          const std::string& model = "PanelModel") {
    // The field name is a parameter because some bindings keep paths under names such as MinPath
    // or MaxPath. The binding sits on the child W, so its problems are located at
    // /children/0/components/0/ followed by the field, while a problem with the model name is
    // located at /components/0/viewModel on the page itself.
    Json binding = {{"type", type}, {field, path}};
    return Json{{"name", "Page"},
                {"components", Json::array({Json{{"type", "WidgetRootContext"}, {"viewModel", model}}})},
                {"children", Json::array({Json{{"name", "W"}, {"components", Json::array({binding})}}})}};
}

// Runs only the path check, with no template or world. Location and message are joined as "where:
// message", so a case can pin down the place of a problem as well as its wording by including both
// in its fragment.
std::vector<std::string> Problems(const Json& doc) {
    std::vector<engine::ContentProblem> problems;
    Weft::CheckBindingPaths({"UIs/Page", "Page.json", false, doc}, problems);
    std::vector<std::string> out;
    for (auto& p : problems) out.push_back(p.where + ": " + p.message);
    return out;
}

TEST(BindingCheckTest, EveryPathResolvesAgainstTheNamedModel) {
    struct Case {
        Json doc;
        std::string problem;  // empty: sound
    };
    const std::string at = "/children/0/components/0/";
    // A dotted path is resolved a segment at a time, and the message names the class where it
    // stopped: Player.Nam fails in PlayerModel, Playr.Name already in PanelModel. Names are
    // case-sensitive, so title does not find Title. A path that resolves can still fail on its
    // value type, as Tint does for a tag. The last case has no root context above the binding, so
    // there is no class to resolve against.
    const std::vector<Case> cases = {
        {Page("Weft.TagBinding", "Path", "Title"), ""},
        {Page("Weft.TagBinding", "Path", "Titel"),
         at + "Path: the binding path \"Titel\": no property Titel of PanelModel"},
        {Page("Weft.TagBinding", "Path", "title"), "no property title"},
        {Page("Weft.TagBinding", "Path", "Player.Name"), ""},
        {Page("Weft.TagBinding", "Path", "Player.Nam"), "no property Nam of PlayerModel"},
        {Page("Weft.TagBinding", "Path", "Playr.Name"), "\"Playr\" is no child view model of PanelModel"},
        {Page("Weft.TagBinding", "Path", "Tint"), "holds a colour, which this binding does not take"},
        {Page("Weft.ActiveBinding", "Path", "On"), ""},
        {Page("Weft.TransformValueBinding", "Path", "Title"), "holds a string"},
        {Page("Weft.TransformValueBinding", "Path", "Level"), ""},
        {Page("Weft.LocalPositionBinding", "Path", "Offset"), ""},
        {Page("Weft.LocalPositionBinding", "Path", "Count"), "holds a int"},
        {Page("Weft.TagBinding", "Path", ""), ""},  // unbound on purpose
        {Page("Weft.TagBinding", "Path", "Title", "NoSuchModel"),
         "/components/0/viewModel: no view-model class named"},
        {Json{{"name", "Loose"},
              {"components", Json::array({Json{{"type", "Weft.TagBinding"}, {"Path", "Title"}}})}},
         "/components/0/Path: the binding path \"Title\" has no view-model class"},
    };
    for (const Case& c : cases) {
        auto found = Problems(c.doc);
        if (c.problem.empty()) {
            EXPECT_TRUE(found.empty()) << c.doc.dump() << ": " << (found.empty() ? "" : found[0]);
        } else {
            // Exactly one problem is wanted, so a bad path or model name must not bring follow-up
            // reports. This has to be an ASSERT: it leaves the test on a mismatch, before found[0]
            // could be read from an empty vector.
            ASSERT_EQ(found.size(), 1u) << c.doc.dump();
            EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
        }
    }
}

TEST(BindingCheckTest, BoundsAndCommandsAreCheckedToo) {
    Json doc = Page("Weft.TransformValueBinding", "Path", "Count");
    // A reference into doc, so changing the type here changes the document that is checked. The
    // path stays Count, which a tag binding accepts although it holds an int.
    Json& c = doc["children"][0]["components"][0];
    c["type"] = "Weft.TagBinding";
    EXPECT_TRUE(Problems(doc).empty());
    // A binding kind of the list and widget layers declares its own fields; here a command.
    Weft::DeclareBindingPaths("Weft.BehaviourEnableBinding", {{"Path", Weft::PathLookup::Command, 0}});
    // Both names are found as commands, but OnPick is refused as one that cannot be bound, which
    // is a different problem from a missing command.
    EXPECT_TRUE(Problems(Page("Weft.BehaviourEnableBinding", "Path", "OnTapOk")).empty());
    auto unfit = Problems(Page("Weft.BehaviourEnableBinding", "Path", "OnPick"));
    ASSERT_EQ(unfit.size(), 1u);
    EXPECT_NE(unfit[0].find("cannot be bound"), std::string::npos);
    // Declarations are not tied to a document or a world, so the command lookup set above would
    // still hold for later tests in the same process. The field is declared again as a boolean
    // property to end that.
    Weft::DeclareBindingPaths("Weft.BehaviourEnableBinding",
                              {{"Path", Weft::PathLookup::Property, Weft::kBooleanTypes}});
}

TEST(BindingCheckTest, WidgetBindingsHaveTheirPathsChecked) {
    struct Case {
        const char* type;
        const char* field;
        const char* path;
        std::string problem;  // empty: sound
    };
    // The lookup depends on the binding kind: Title is a property of PanelModel, yet a command
    // binding given Title reports that there is no such command. Accepted value types differ too,
    // so RollTextBinding takes the int Count but not the float Ratio.
    const std::vector<Case> cases = {
        {"WidgetTextBindingExtend", "Path", "Count", ""},
        {"WidgetSpriteBindingExtend", "Path", "Titel", "no property Titel"},
        {"WidgetFillAmountBinding", "MaxPath", "Bigg", "no property Bigg"},
        {"WidgetSliderBinding", "MinPath", "Title", "holds a string"},
        {"WidgetColorBindingExtend", "Path", "Count", "holds a int"},
        {"WidgetVisibilityBindingAnimation", "Path", "On", ""},
        {"WidgetOnClickBinding", "Path", "OnTapOk", ""},
        {"WidgetOnDoubleClickBinding", "Path", "OnPick", "cannot be bound"},
        {"WidgetOnAutoCompleteBinding", "Path", "Title", "no command Title"},
        {"RollTextBinding", "Path", "Count", ""},
        {"RollTextBinding", "Path", "Ratio", "holds a float"},
    };
    for (const Case& c : cases) {
        auto found = Problems(Page(c.type, c.field, c.path));
        if (c.problem.empty()) {
            EXPECT_TRUE(found.empty()) << c.type << ": " << (found.empty() ? "" : found[0]);
        } else {
            ASSERT_EQ(found.size(), 1u) << c.type;
            EXPECT_NE(found[0].find(c.problem), std::string::npos) << found[0];
        }
    }
}

TEST(BindingTemplateTest, WidgetBindingsLoadWithTheirFields) {
    Json doc = {
        {"name", "Page"},
        {"components", Json::array({Json{{"type", "WidgetRootContext"}, {"viewModel", "PanelModel"}}})},
        {"children",
         Json::array({Json{
             {"name", "Icon"},
             {"components",
              Json::array({Json{{"type", "UILabel"}},
                           Json{{"type", "WidgetTextBinding"}, {"Path", "Title"}, {"textCase", "UpperCase"}},
                           Json{{"type", "WidgetSpriteBindingExtend"},
                                {"Path", "Title"},
                                {"spriteNames", {"a", "b"}},
                                {"spriteScales", {2}},
                                {"scale", 0.5}}})}}})}};
    std::vector<engine::ContentProblem> problems;
    auto t = engine::Template::Make("UIs/Page", "Page.json", std::make_shared<const Json>(doc), problems);
    // Make can return null, and the reasons are in problems. The empty check keeps the failure
    // message from indexing an empty list.
    ASSERT_TRUE(t) << (problems.empty() ? "" : problems[0].Text());
    engine::World world;
    // Instantiate is not handed a world, so the world is constructed before the call and then
    // drives the new objects through Frame.
    engine::SceneObject* page = engine::Instantiate(*t);
    testmodels::PanelModel model;
    // Set before the context is attached, so the label's text must come from the value found when
    // binding, not from a later change notice.
    model.Title("ready");
    page->GetComponent<Weft::WidgetRootContext>()->SetContext(&model);
    world.Frame(1.0 / 30);
    engine::SceneObject* icon = page->transform()->Find("Icon")->gameObject();
    EXPECT_EQ(icon->GetComponent<engine::UILabel>()->text(), "READY") << "the label found on its object";
    auto* sprite = icon->GetComponent<Weft::WidgetSpriteBindingExtend>();
    // Scales pair with sprite names by position: a is first and takes 2. The scales list ends
    // before b, and c is not a listed name, so both fall back to the single scale of 0.5.
    EXPECT_EQ(sprite->ScaleOf("a"), 2);
    EXPECT_EQ(sprite->ScaleOf("b"), 0.5f);
    EXPECT_EQ(sprite->ScaleOf("c"), 0.5f);
}

TEST(BindingTemplateTest, BindingsLoadWithTheirFieldsAndBind) {
    Json doc = {
        {"name", "Page"},
        {"components", Json::array({Json{{"type", "WidgetRootContext"}, {"viewModel", "PanelModel"}}})},
        {"children",
         Json::array({Json{{"name", "Flag"},
                           {"components", Json::array({Json{{"type", "Weft.TransformVariantBinding"},
                                                            {"Path", "Count"},
                                                            {"CheckType", "BETWEEN"},
                                                            {"ReferenceMin", 0},
                                                            {"ReferenceMax", 10},
                                                            {"Invert", true},
                                                            {"target", "Sy"},
                                                            {"falseValue", 2},
                                                            {"trueValue", 3}}})}},
                      Json{{"name", "Mover"},
                           {"components", Json::array({Json{{"type", "Weft.LocalPositionBinding"},
                                                            {"Path", "Offset"},
                                                            {"Direction", "ModelToViewOnly"},
                                                            {"mul", {2, 2, 1}},
                                                            {"add", {10, 0, 0}}}})}}})}};
    std::vector<engine::ContentProblem> problems;
    auto t = engine::Template::Make("UIs/Page", "Page.json", std::make_shared<const Json>(doc), problems);
    ASSERT_TRUE(t) << (problems.empty() ? "" : problems[0].Text());
    // Loading and path checking are separate calls, and the same document has to pass both.
    EXPECT_TRUE(Problems(doc).empty());

    engine::World world;
    engine::SceneObject* page = engine::Instantiate(*t);
    testmodels::PanelModel model;
    model.Count(5);
    model.Offset({1, 2, 3});
    page->GetComponent<Weft::WidgetRootContext>()->SetContext(&model);
    world.Frame(1.0 / 30);
    engine::Transform* flag = page->transform()->Find("Flag");
    engine::Transform* mover = page->transform()->Find("Mover");
    EXPECT_FLOAT_EQ(flag->localScale().y, 2);  // 5 is between, inverted: false
    // No frame is run after this change, so the binding must write the new value during the setter
    // call. The upper reference is outside BETWEEN: 10 with a maximum of 10 gives false, Invert
    // makes it true, and trueValue 3 is written.
    model.Count(10);
    EXPECT_FLOAT_EQ(flag->localScale().y, 3);
    EXPECT_FLOAT_EQ(flag->localScale().x, 1);  // the other components are kept
    // The vector is multiplied first and then added to, component by component: x is 1 * 2 + 10 =
    // 12, y is 2 * 2 + 0 = 4 and z is 3 * 1 + 0 = 3. Adding first would give 22 for x.
    EXPECT_FLOAT_EQ(mover->localPosition().x, 12);
    EXPECT_FLOAT_EQ(mover->localPosition().y, 4);
    EXPECT_FLOAT_EQ(mover->localPosition().z, 3);
}

}  // namespace
