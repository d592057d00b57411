/*
 * Tests the path from a binding's text path to a member of a view model. A model's member table
 * resolves a single name, a data context walks a dotted path through such tables and caches the
 * result, and the widget utilities choose which context up the scene tree a path belongs to. The
 * tests look at the caches directly as well as at the results, since a cached answer can differ
 * from what a new walk would find. Failures are observed through the engine log.
 */
#include "game/ui/binding/DataContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "tests/game/ui/binding/Models.h"

namespace {

using testmodels::PanelModel;
using testmodels::PlayerModel;
using testmodels::RowModel;

// Collects the engine log's errors and warnings.
struct LogSpy {
    // The listener captures this, so the spy has to stay where it was built until its destructor
    // removes the listener.
    LogSpy() {
        id = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogKind k) {
            // Warnings, errors and exceptions are collected alike, so the line counts in the tests
            // cover all three.
            if (k != engine::LogKind::Info) lines.push_back(m);
        });
    }
    ~LogSpy() { engine::Log::RemoveListener(id); }
    int id;
    std::vector<std::string> lines;
};

TEST(MemberTableTest, ClassMembersAreFoundByExactNameWithTheirTypes) {
    PanelModel m;
    struct Case {
        const char* name;
        bool found;
        Weft::MemberKind kind;
        Weft::ValueType type;
    };
    using K = Weft::MemberKind;
    using V = Weft::ValueType;
    // In the rows that expect no member, kind and type are fillers and are not compared. The last
    // three rows differ from real members by a missing suffix or by letter case alone.
    const std::vector<Case> cases = {
        {"TitleProperty", true, K::Property, V::String},
        {"CountProperty", true, K::Property, V::Int},
        {"RatioProperty", true, K::Property, V::Float},
        {"ScaleProperty", true, K::Property, V::Double},
        {"BigProperty", true, K::Property, V::Long},
        {"SmallProperty", true, K::Property, V::Short},
        {"LevelProperty", true, K::Property, V::Byte},
        {"OnProperty", true, K::Property, V::Bool},
        {"TintProperty", true, K::Property, V::Color},
        {"OffsetProperty", true, K::Property, V::Vector3},
        {"Player", true, K::Child, V::Other},
        {"Rows", true, K::Collection, V::Other},
        {"OnTapOk", true, K::Command, V::Other},
        {"Title", false, K::Property, V::Other},
        {"titleProperty", false, K::Property, V::Other},
        {"ontapok", false, K::Property, V::Other},
    };
    for (const Case& c : cases) {
        auto found = m.Lookup(c.name);
        ASSERT_EQ(found.has_value(), c.found) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->kind, c.kind) << c.name;
        // The value type is compared for properties only; V::Other in the child, collection and
        // command rows is not checked.
        if (c.kind == K::Property) {
            EXPECT_EQ(found->property->Type(), c.type) << c.name;
        }
    }
    // The accessors, the property object and the table see one value.
    EXPECT_EQ(m.Title(), "Ready");
    m.Count(4);
    // The number set through the accessor is read back through the table's property pointer, which
    // shows that the table points into this object and holds no copy.
    EXPECT_EQ(static_cast<Weft::Property<int>*>(m.Lookup("CountProperty")->property)->GetValue(), 4);
    m.Lookup("OnTapOk")->command();
    EXPECT_EQ(m.taps, 1);
    // A child is read when looked up.
    EXPECT_EQ(m.Lookup("Player")->object, nullptr);
    PlayerModel p;
    m.Player(&p);
    EXPECT_EQ(m.Lookup("Player")->object, &p);
    EXPECT_EQ(m.Lookup("Rows")->object->AsCollection(), &m.Rows());
    // One table per class, chained to the base's.
    EXPECT_EQ(&m.ClassMembers(), &PanelModel::StaticMembers());
    EXPECT_EQ(PanelModel::StaticMembers().base(), &Weft::Context::StaticMembers());
    EXPECT_EQ(Weft::ViewModelTypes::Find("PanelModel"), &PanelModel::StaticMembers());
    EXPECT_EQ(Weft::ViewModelTypes::Find("panelmodel"), nullptr);
}

TEST(MemberTableTest, ANameOfSeveralMembersIsAnError) {
    testmodels::ShadowModel m;
    // ShadowModel and its base PanelModel both declare Title, so the chained tables hold two
    // members called TitleProperty and the lookup throws instead of preferring the derived one.
    EXPECT_THROW(m.Lookup("TitleProperty"), Weft::MemberLookupError);
    EXPECT_TRUE(m.Lookup("CountProperty").has_value());  // inherited once
}

TEST(PropertyNullTest, TextsKeepNullApartFromEmpty) {
    Weft::Property<std::string> p;
    EXPECT_TRUE(p.IsNull());
    int n = 0;
    p.OnChange += Callback<>([&] { ++n; });
    // A text property starts as null, so storing "" is a change and n becomes 1. The second ""
    // changes nothing, SetNull raises n to 2, and a second SetNull leaves it there.
    p.SetValue("");
    EXPECT_FALSE(p.IsNull());
    EXPECT_EQ(n, 1);
    p.SetValue("");
    EXPECT_EQ(n, 1);
    p.SetNull();
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(n, 2);
    p.SetNull();
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(Weft::Property<std::string>("x").IsNull());
}

class DataContextTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers of page and root use it, and members are
    // initialised in the order of their declaration.
    engine::World world;
    engine::SceneObject* page = world.CreateObject("Page");
    Weft::WidgetRootContext* root = page->AddComponent<Weft::WidgetRootContext>();
    PanelModel model;
};

TEST_F(DataContextTest, LookupsAreCachedMissesIncluded) {
    root->SetContext(&model);
    EXPECT_EQ(root->FindProperty("Title"), &model.TitleProperty());
    EXPECT_EQ(root->FindProperty("Count"), &model.CountProperty());
    EXPECT_EQ(root->FindProperty("Nothing"), nullptr);
    // The outer key is the context's current prefix, "" for this root context, and the inner key
    // is the path. A miss is stored as an entry too, so asking again does not walk the model
    // again.
    EXPECT_TRUE(root->cahceProperties[""].count("Nothing"));
    EXPECT_EQ(root->FindProperty(""), nullptr);
    // An empty path gives null without leaving an entry in the cache.
    EXPECT_FALSE(root->cahceProperties[""].count(""));
    // Player is null at the lookup: the null is cached and a later child is not seen here.
    EXPECT_EQ(root->FindProperty("Player.Gold"), nullptr);
    PlayerModel p;
    model.Player(&p);
    EXPECT_EQ(root->FindProperty("Player.Gold"), nullptr);
    // This path was not asked for while Player was null, so it is walked now and reaches p, while
    // "Player.Gold" keeps answering with its cached null.
    EXPECT_EQ(root->FindProperty("Player.Name"), &p.NameProperty());
    EXPECT_EQ(root->FindCollection("Rows"), &model.Rows());
    EXPECT_EQ(root->FindCollection("Title"), nullptr);  // no such collection
    EXPECT_TRUE(static_cast<bool>(root->FindCommand("OnTapOk")));
    root->FindCommand("OnTapOk")();
    EXPECT_EQ(model.taps, 1);
}

TEST_F(DataContextTest, FailedWalksAreLoggedAndNotCached) {
    root->SetContext(&model);
    LogSpy spy;
    // OnPick takes an int, so it cannot be handed out as a command without arguments; the caller
    // gets an empty command and the log gets a line.
    EXPECT_FALSE(static_cast<bool>(root->FindCommand("OnPick")));
    ASSERT_EQ(spy.lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the text after the line break open.
    EXPECT_EQ(spy.lines[0].rfind("Failed to find command OnPick\n", 0), 0u) << spy.lines[0];
    EXPECT_FALSE(root->cacheCommands[""].count("OnPick"));
    root->FindCommand("OnPick");
    EXPECT_EQ(spy.lines.size(), 2u);  // tried again

    testmodels::ShadowModel shadow;
    engine::SceneObject* other = world.CreateObject("Other");
    auto* dc = other->AddComponent<Weft::WidgetRootContext>();
    dc->SetContext(&shadow);
    // The lookup error caused by the two Title members does not reach the caller: it turns into a
    // log line and a null result.
    EXPECT_EQ(dc->FindProperty("Title"), nullptr);
    EXPECT_EQ(spy.lines.back().rfind("Failed to find property Title\n", 0), 0u);
}

TEST_F(DataContextTest, RootContextKeepsTheFirstModel) {
    engine::SceneObject* o = world.CreateObject("Own");
    auto* own = o->AddComponent<Weft::ComponentContext>();
    auto* dc = o->AddComponent<Weft::WidgetRootContext>();
    // No SetContext has run on dc yet: its model is the ComponentContext on the same object, and
    // the SetContext call below does not replace it.
    EXPECT_EQ(dc->context(), own);  // the page is its own model
    dc->SetContext(&model);
    EXPECT_EQ(dc->context(), own);
    root->SetContext(&model);
    PanelModel second;
    root->SetContext(&second);
    EXPECT_EQ(root->context(), &model);
}

// Counts the rebinds an item context asks for.
class ProbeBinding : public Weft::IBinding {
    SK_COMPONENT(ProbeBinding, Weft::IBinding)
public:
    void OnContextChange() override { ++rebinds; }
    void SetDataContext(Weft::WidgetDataContext* c) override { given = c; }
    int rebinds = 0;
    Weft::WidgetDataContext* given = nullptr;
};
SK_REGISTER(ProbeBinding) {}

// A list reuses its row widgets for other items, so the item context caches lookups under a prefix
// for each index. The entries of an index may serve only the item they were looked up on; when a
// different item arrives at that index they have to go.
TEST_F(DataContextTest, ItemContextKeepsPrefixesAndDropsOneWhenAnotherItemArrives) {
    engine::SceneObject* row = world.CreateObject("Row");
    engine::SceneObject* label = world.CreateObject("Label", row->transform());
    engine::SceneObject* hidden = world.CreateObject("Hidden", row->transform());
    auto* probe = label->AddComponent<ProbeBinding>();
    hidden->AddComponent<ProbeBinding>();
    // Made inactive before the first SetContext, which is when the bindings are collected, so this
    // probe is left out and the count is 1.
    hidden->SetActive(false);
    auto* item = row->AddComponent<Weft::ItemDataContext>();
    RowModel a("a"), b("b"), c("c");

    item->SetContext(&a, 3);
    EXPECT_EQ(item->cachedBindings.size(), 1u);  // active ones only, collected once
    EXPECT_EQ(probe->given, item);
    EXPECT_EQ(probe->rebinds, 1);
    EXPECT_EQ(item->FindProperty("Label"), &a.LabelProperty());

    item->SetContext(&b, 4);
    EXPECT_EQ(item->FindProperty("Label"), &b.LabelProperty());
    // One set of entries for index 3 and one for index 4.
    EXPECT_EQ(item->cahceProperties.size(), 2u);  // index 3's entries stay

    item->SetContext(&a, 3);  // the same item again: served from its cache
    EXPECT_EQ(item->FindProperty("Label"), &a.LabelProperty());
    // Index 3 still has "Label" cached for a. Without dropping that entry, the next lookup would
    // return a's property while the row shows c.
    item->SetContext(&c, 3);  // another item where a was: never a's data
    EXPECT_EQ(item->FindProperty("Label"), &c.LabelProperty());
    item->SetContext(&b, 4);
    // Dropping the entries of index 3 leaves the answer for index 4 correct.
    EXPECT_EQ(item->FindProperty("Label"), &b.LabelProperty());
    // Five SetContext calls give five rebinds, so setting an item that was shown before also makes
    // the bindings read again.
    EXPECT_EQ(probe->rebinds, 5);
}

TEST(WidgetUtilsTest, DepthPrefixes) {
    LogSpy spy;
    EXPECT_EQ(Weft::WidgetUtils::GetPathDepth("#2.Name"), 2);
    EXPECT_EQ(Weft::WidgetUtils::GetPathDepth("##.Name"), 100500);
    EXPECT_EQ(Weft::WidgetUtils::GetPathDepth("Name"), 0);
    EXPECT_TRUE(spy.lines.empty());
    // A prefix whose depth is not a number counts as depth 0 and logs one line, unlike a plain
    // path, which gives 0 silently.
    EXPECT_EQ(Weft::WidgetUtils::GetPathDepth("#x.Name"), 0);
    ASSERT_EQ(spy.lines.size(), 1u);
    EXPECT_EQ(spy.lines[0], "Failed to get binding context depth for: #x.Name");
    EXPECT_EQ(Weft::WidgetUtils::GetCleanPath("#2.Name"), "Name");
    // Without a dot there is no path after the prefix, so the text comes back whole.
    EXPECT_EQ(Weft::WidgetUtils::GetCleanPath("#2"), "#2");
    EXPECT_EQ(Weft::WidgetUtils::GetCleanPath("A.B"), "A.B");
}

TEST(WidgetUtilsTest, RootContextsAndParentsUpTheTree) {
    engine::World world;
    auto* outer = world.CreateObject("Outer");
    auto* mid = world.CreateObject("Mid", outer->transform());
    auto* leaf = world.CreateObject("Leaf", mid->transform());
    auto* outerDc = outer->AddComponent<Weft::WidgetRootContext>();
    auto* midDc = mid->AddComponent<Weft::ItemDataContext>();
    // Depth counts data contexts and not scene objects: starting from Leaf, which has none, Mid's
    // context is 0 and Outer's is 1.
    EXPECT_EQ(Weft::WidgetUtils::FindRootContext(leaf, 0), midDc);
    EXPECT_EQ(Weft::WidgetUtils::FindRootContext(leaf, 1), outerDc);
    EXPECT_EQ(Weft::WidgetUtils::FindRootContext(leaf, 5), outerDc);  // the outermost when the chain ends
    EXPECT_EQ(Weft::WidgetUtils::FindRootContext(world.CreateObject("Alone"), 0), nullptr);
    EXPECT_EQ(Weft::WidgetUtils::FindParent(leaf, {outer}), outer);
    // The search begins at the object itself, so leaf is found before outer. It goes upwards only,
    // which is why starting from outer does not find leaf.
    EXPECT_EQ(Weft::WidgetUtils::FindParent(leaf, {leaf, outer}), leaf);
    EXPECT_EQ(Weft::WidgetUtils::FindParent(outer, {leaf}), nullptr);
}

}  // namespace
