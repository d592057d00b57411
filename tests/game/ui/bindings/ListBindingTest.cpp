#include "game/ui/bindings/ListBindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "game/ui/bindings/BindingCheck.h"
#include "game/ui/bindings/ValueBindings.h"
#include "game/ui/bindings/VisibilityBindings.h"
#include "tests/game/ui/binding/Models.h"

namespace {

using engine::Vector3;
using testmodels::RowModel;

// A row: a widget to measure and its label shown as the object's tag; drag handles when asked.
std::shared_ptr<engine::Template> RowTemplate(bool drags = false) {
    Json components = Json::array({Json{{"type", "UIRectangle"}, {"width", 80}, {"height", 40}},
                                   Json{{"type", "Weft.TagBinding"}, {"Path", "Label"}}});
    if (drags) {
        components.push_back(Json{{"type", "UIDragCamera"}});
        components.push_back(Json{{"type", "UIDragObject"}});
    }
    Json row = {{"name", "Row"}, {"components", components}};
    std::vector<engine::ContentProblem> problems;
    auto t = engine::Template::Make("Rows/Row", "Row.json", std::make_shared<const Json>(row), problems);
    EXPECT_TRUE(t) << (problems.empty() ? "" : problems[0].Text());
    return t;
}

class ListTest : public ::testing::Test {
protected:
    ListTest() {
        page = world.CreateObject("Page");
        page->AddComponent<Weft::WidgetRootContext>()->SetContext(&model);
    }

    void Fill(int n, const std::string& prefix = "item") {
        for (int i = 0; i < n; ++i) model.Rows().Add(std::make_shared<RowModel>(prefix + std::to_string(i)));
    }
    engine::SceneObject* Child(const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject* o = world.CreateObject(name);
        o->transform()->SetParent(parent->transform(), false);
        return o;
    }
    static std::vector<std::string> Names(const engine::SceneObject* o) {
        std::vector<std::string> out;
        for (const engine::Transform* c : o->transform()->children()) out.push_back(c->gameObject()->name());
        return out;
    }
    static std::vector<std::string> Tags(const engine::SceneObject* o) {
        std::vector<std::string> out;
        for (const engine::Transform* c : o->transform()->children()) out.push_back(c->gameObject()->tag());
        return out;
    }
    void Frame() { world.Frame(1.0 / 30); }

    testmodels::PanelModel model;  // outlives the world, whose bindings unbind from it
    engine::World world;
    engine::SceneObject* page = nullptr;
    std::shared_ptr<engine::Template> row = RowTemplate();
};

// A list object under the page with a row template (or none) and a grid.
class ItemsSourceTest : public ListTest {
protected:
    Weft::ItemsSourceBinding* MakeList(bool withTemplate) {
        list = Child("List", page);
        if (withTemplate)
            list->AddComponent<Weft::ListItemTemplate>()->Template = engine::TemplateRef("Rows/Row", row);
        grid = list->AddComponent<engine::UIGrid>();
        auto* b = list->AddComponent<Weft::ItemsSourceBinding>();
        b->Path = "Rows";
        return b;
    }
    engine::SceneObject* list = nullptr;
    engine::UIGrid* grid = nullptr;
};

TEST_F(ItemsSourceTest, RowsFollowInsertsRemovalsAndClears) {
    Fill(3);
    auto* b = MakeList(true);
    Frame();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"item0", "item1", "item2"}));
    EXPECT_EQ(list->transform()->GetChild(0)->localScale(), Vector3::One());
    Frame();
    EXPECT_FLOAT_EQ(list->transform()->GetChild(1)->localPosition().x, grid->cellWidth);

    model.Rows().Add(std::make_shared<RowModel>("added"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "1", "2", "3"}));
    // No table above: the grid lays out on its next update.
    EXPECT_TRUE(grid->repositionPending());
    Frame();
    EXPECT_FLOAT_EQ(list->transform()->GetChild(3)->localPosition().x, 3 * grid->cellWidth);
    // The row of the removed position goes at once and the rows after it move up a name.
    model.Rows().Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"item0", "item2", "added"}));
    model.Rows().Clear();
    EXPECT_TRUE(Names(list).empty());

    Fill(2, "again");
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"again0", "again1"}));
    b->Unbind();  // unbinding clears like a clear
    EXPECT_TRUE(Names(list).empty());
    model.Rows().Add(std::make_shared<RowModel>("unheard"));
    EXPECT_TRUE(Names(list).empty());
}

// A row made under a hidden visibility binding is hidden with it; one made while it shows is shown.
TEST_F(ItemsSourceTest, NewRowsFollowTheVisibilityAboveTheList) {
    model.On(false);
    auto* shown = page->AddComponent<Weft::WidgetVisibilityBinding>();
    shown->Path = "On";
    MakeList(true);
    Frame();
    model.Rows().Add(std::make_shared<RowModel>("hidden"));
    auto* first = list->transform()->GetChild(0)->gameObject()->GetComponent<engine::UIRectangle>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->enabled());
    model.On(true);
    EXPECT_TRUE(first->enabled());
    model.Rows().Add(std::make_shared<RowModel>("shown"));
    EXPECT_TRUE(list->transform()->GetChild(1)->gameObject()->GetComponent<engine::UIRectangle>()->enabled());
}

TEST_F(ItemsSourceTest, AGridInsideATableIsLaidOutAtOnceAndTheTableOnItsNextUpdate) {
    auto* table = page->AddComponent<engine::UITable>();
    Fill(2);
    MakeList(true);
    Frame();
    Frame();
    model.Rows().Add(std::make_shared<RowModel>("added"));
    EXPECT_FALSE(grid->repositionPending());
    EXPECT_FLOAT_EQ(list->transform()->GetChild(2)->localPosition().x, 2 * grid->cellWidth);
    EXPECT_TRUE(table->repositionPending());
}

TEST_F(ItemsSourceTest, WithoutARowTemplateTheChildrenThereAreTheRows) {
    Fill(3);
    MakeList(false);
    for (const char* name : {"a", "b"}) {
        engine::SceneObject* r = Child(name, list);
        r->AddComponent<Weft::ItemDataContext>();
        r->AddComponent<Weft::TagBinding>()->Path = "Label";
    }
    Frame();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));  // named as they were
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"item0", "item1"}));
    model.Rows().Remove(0);
    model.Rows().Clear();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"item0", "item1"}));
}

TEST_F(ItemsSourceTest, ExistingRowsDestroyedByAClearAreMadeAgainNotHandedOut) {
    auto* b = MakeList(false);
    auto* exist = list->AddComponent<Weft::ExistListItemTemplate>();
    b->_itemTemplate = exist;
    // Three rows laid in the template under the list; two items use the first two.
    for (const char* name : {"r0", "r1", "r2"}) exist->existItems.emplace_back(Child(name, list));
    engine::SceneObject* firstRow = exist->existItems[0].get();
    Fill(2);
    Frame();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"r2", "0", "1"}));
    EXPECT_EQ(list->transform()->Find("0")->gameObject(), firstRow);
    EXPECT_EQ(exist->usedIndex, 2);

    // The clear destroys every row under the list, the unused r2 too. Without a template the
    // dead entry gives no row.
    model.Rows().Clear();
    EXPECT_TRUE(Names(list).empty());
    model.Rows().Add(std::make_shared<RowModel>("x"));
    EXPECT_TRUE(Names(list).empty());
    EXPECT_EQ(exist->usedIndex, 2);

    // With a template the dead entries are made again in their places, each row once.
    exist->Template = engine::TemplateRef("Rows/Row", row);
    exist->usedIndex = 0;
    model.Rows().Clear();
    Fill(4, "new");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"new0", "new1", "new2", "new3"}));
    ASSERT_EQ(exist->existItems.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(exist->existItems[i].get(), list->transform()->GetChild(static_cast<int>(i))->gameObject());
    }
}

TEST_F(ItemsSourceTest, RowTemplatesHandOutTheDragCameraAndTarget) {
    auto* cam = world.CreateObject("Cam")->AddComponent<engine::UIDraggableCamera>();
    engine::SceneObject* other = world.CreateObject("Other");
    auto* tmpl = world.CreateObject("T")->AddComponent<Weft::ListItemTemplate>();
    tmpl->Template = engine::TemplateRef("Rows/Row", RowTemplate(true));
    tmpl->DraggableCamera = cam;
    tmpl->DraggableObject = other->transform();
    RowModel item("dragged");
    engine::SceneObject* r = tmpl->Instantiate(&item, 4);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->transform()->parent(), tmpl->transform());
    EXPECT_EQ(r->transform()->position(), Vector3(0, -2000, 0));
    EXPECT_EQ(r->GetComponent<Weft::ItemDataContext>()->cachePathPrefix, "4");
    EXPECT_EQ(r->tag(), "dragged");
    EXPECT_EQ(r->GetComponent<engine::UIDragCamera>()->draggableCamera.get(), cam);
    EXPECT_EQ(r->GetComponent<engine::UIDragObject>()->target.get(), other->transform());
    tmpl->Template = {};
    EXPECT_EQ(tmpl->Instantiate(&item, 5), nullptr);
}

// A vertical recycled list of 8 rows of pitch 100 in a scroll view whose window is 400 x 700,
// centred on the middle of the rows.
class RecycledTest : public ListTest {
protected:
    RecycledTest() {
        scroll = Child("Scroll", page);
        panel = scroll->AddComponent<engine::UIPanel>();
        panel->clipping(engine::UIClipping::SoftClip);
        panel->clipRegion({0, -350, 400, 700});
        view = scroll->AddComponent<engine::UIScrollView>();
        view->movement = engine::UIScrollMovement::Vertical;
        list = Child("List", scroll);
        content = list->AddComponent<ListItemContent>();
        content->templ = engine::TemplateRef("Rows/Row", row);
        content->mScroll = view;
        binding = list->AddComponent<Weft::ListItemBinding>();
        binding->Path = "Rows";
    }
    // Scrolls the content up by `by` in steps of 50, as drags do.
    void ScrollUp(float by) {
        for (float done = 0; done < by; done += 50)
            engine::SpringPanel::MovePanel(scroll, {0, std::min(50.0f, by - done), 0});
    }
    struct Shown {
        float y;
        std::string tag;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    std::vector<Shown> Rows() const {
        std::vector<Shown> out;
        for (const auto& r : content->mChildren)
            out.push_back({r->localPosition().y, r->gameObject()->tag()});
        return out;
    }
    static std::vector<Shown> Expect(std::vector<int> indices) {
        std::vector<Shown> out;
        for (int i : indices) out.push_back({-100.0f * i, "item" + std::to_string(i)});
        return out;
    }

    engine::SceneObject* scroll = nullptr;
    engine::UIPanel* panel = nullptr;
    engine::UIScrollView* view = nullptr;
    engine::SceneObject* list = nullptr;
    ListItemContent* content = nullptr;
    Weft::ListItemBinding* binding = nullptr;
};

TEST_F(RecycledTest, RowsWrapBySpanWithinTheIndexRange) {
    Fill(20);
    Frame();
    content->Init(19);
    ASSERT_EQ(content->mChildren.size(), 8u);
    EXPECT_EQ(Rows(), Expect({0, 1, 2, 3, 4, 5, 6, 7}));

    struct Step {
        float scroll;            // further up, from the last step
        std::vector<int> shown;  // pool order
        bool restrict;
    };
    const Step steps[] = {
        {50, {0, 1, 2, 3, 4, 5, 6, 7}, false},  // centre 400 below row 0: still within the extents
        {1, {8, 1, 2, 3, 4, 5, 6, 7}, false},   // past 400: row 0 goes a span (800) down and shows 8
        {1149, {16, 17, 18, 19, 12, 13, 14, 15}, false},
        {50, {16, 17, 18, 19, 12, 13, 14, 15}, false},
        // Row 12 would stand for 20: it stays, and the scroll view keeps the content in the window.
        {50, {16, 17, 18, 19, 12, 13, 14, 15}, true},
    };
    for (const Step& s : steps) {
        ScrollUp(s.scroll);
        EXPECT_EQ(Rows(), Expect(s.shown)) << "after " << s.scroll;
        EXPECT_EQ(view->restrictWithinPanel, s.restrict) << "after " << s.scroll;
    }

    // The same maximum changes nothing; another one puts the rows back and shows 0 to 7 again.
    content->Init(19);
    EXPECT_EQ(Rows(), Expect({16, 17, 18, 19, 12, 13, 14, 15}));
    content->Init(30);
    EXPECT_EQ(Rows(), Expect({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(content->mChildren.size(), 8u);
    EXPECT_EQ(list->transform()->childCount(), 8);
}

TEST_F(RecycledTest, EqualBoundsWrapWithoutLimitAndIndicesWithoutItemsKeepTheirRow) {
    Fill(10);
    Frame();
    content->Init(0);  // minIndex 0 == maxIndex 0
    ScrollUp(1000);
    // Rows 0 and 1 went to 8 and 9 and on to 16 and 17, which have no item: they still show 8 and 9.
    // The others came to 10 to 15 and keep what they showed.
    const std::vector<Shown> want = {{-1600, "item8"}, {-1700, "item9"}, {-1000, "item2"}, {-1100, "item3"},
                                     {-1200, "item4"}, {-1300, "item5"}, {-1400, "item6"}, {-1500, "item7"}};
    EXPECT_EQ(Rows(), want);
    // A refill with other items replaces them by position; rows take them when shown again.
    model.Rows().Clear();
    Fill(20, "fresh");
    EXPECT_EQ(content->mChildren[1]->gameObject()->tag(), "item9");
    content->Init(19);
    EXPECT_EQ(content->mChildren[1]->gameObject()->tag(), "fresh1");
}

TEST_F(RecycledTest, CentringWaitsThenSpringsThePanelAlongTheList) {
    Fill(20);
    Frame();
    content->Init(19);
    content->firstChildBoundsCenter = {0, -50, 0};
    content->firstChildBoundsSize = {80, 100, 0};
    list->SetActive(false);
    model.Rows().Center(10, 0);
    Frame();
    EXPECT_EQ(scroll->GetComponent<engine::SpringPanel>(), nullptr);  // hidden: nothing
    list->SetActive(true);
    model.Rows().Center(10, 0.1f);
    Frame();
    EXPECT_EQ(scroll->GetComponent<engine::SpringPanel>(), nullptr);  // still waiting
    for (int i = 0; i < 5; ++i) Frame();
    auto* spring = scroll->GetComponent<engine::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    // Row 10 spans -1100..-1000; the window's lower edge is -700 + softness 4: up by 404.
    EXPECT_EQ(spring->target, Vector3(0, 404, 0));
}

TEST_F(ItemsSourceTest, CentringBringsTheGridRowIntoTheScrollView) {
    engine::SceneObject* scroll = Child("Scroll", page);
    auto* panel = scroll->AddComponent<engine::UIPanel>();
    panel->clipping(engine::UIClipping::SoftClip);
    panel->clipRegion({0, 0, 300, 100});
    panel->clipSoftness({0, 0});
    scroll->AddComponent<engine::UIScrollView>();
    Fill(6);
    list = Child("List", scroll);
    list->AddComponent<Weft::ListItemTemplate>()->Template = engine::TemplateRef("Rows/Row", row);
    grid = list->AddComponent<engine::UIGrid>();
    grid->arrangement = engine::UIArrangement::Vertical;
    grid->maxPerLine = 0;
    grid->cellHeight = 100;
    auto* b = list->AddComponent<Weft::ItemsSourceBinding>();
    b->Path = "Rows";
    Frame();
    Frame();
    model.Rows().Center(3, 0);
    Frame();
    auto* spring = scroll->GetComponent<engine::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    // Row 3 (40 high around y -300) comes up to the window's lower edge at -50.
    EXPECT_EQ(spring->target, Vector3(0, 270, 0));
}

TEST(ListTemplateTest, ListBindingsLoadFromTemplatesAndTheirPathsAreChecked) {
    auto page = [](const std::string& type, const std::string& path, const std::string& rowPath) {
        Json rowBinding = {{"type", "Weft.TagBinding"}, {"Path", rowPath}};
        Json listObject = {
            {"name", "List"},
            {"components",
             Json::array(
                 {Json{{"type", "ListItemContent"}, {"initialCount", 5}, {"itemSize", 120}, {"maxIndex", 3}},
                  Json{{"type", type}, {"Path", path}}})},
            {"children", Json::array({Json{{"name", "Row"}, {"components", Json::array({rowBinding})}}})}};
        return Json{
            {"name", "Page"},
            {"components", Json::array({Json{{"type", "WidgetRootContext"}, {"viewModel", "PanelModel"}}})},
            {"children", Json::array({listObject})}};
    };
    struct Case {
        Json doc;
        std::string problem;  // empty: sound
    };
    const Case cases[] = {
        {page("Weft.ItemsSourceBinding", "Rows", "Label"), ""},
        {page("Weft.ListItemBinding", "Rows", "Label"), ""},
        // The rows resolve against the item class, not the page's.
        {page("Weft.ItemsSourceBinding", "Rows", "Title"), "no property Title of RowModel"},
        {page("Weft.ListItemBinding", "Rows", "Title"), "no property Title of RowModel"},
        {page("Weft.ItemsSourceBinding", "Rowz", "Label"), "no collection Rowz of PanelModel"},
        {page("Weft.ListItemBinding", "Title", "Label"), "no collection Title of PanelModel"},
    };
    for (const Case& c : cases) {
        std::vector<engine::ContentProblem> problems;
        Weft::CheckBindingPaths({"UIs/Page", "Page.json", false, c.doc}, problems);
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems[0].Text();
        } else {
            ASSERT_FALSE(problems.empty()) << c.doc.dump();
            EXPECT_NE(problems[0].Text().find(c.problem), std::string::npos) << problems[0].Text();
        }
    }
    std::vector<engine::ContentProblem> problems;
    auto t =
        engine::Template::Make("UIs/Page", "Page.json", std::make_shared<const Json>(cases[1].doc), problems);
    ASSERT_TRUE(t) << (problems.empty() ? "" : problems[0].Text());
    engine::World world;
    engine::SceneObject* o = engine::Instantiate(*t);
    auto* content = o->transform()->Find("List")->gameObject()->GetComponent<ListItemContent>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->initialCount, 5);
    EXPECT_EQ(content->itemSize, 120);
    EXPECT_EQ(content->maxIndex, 3);
    // The binding took over the list's row handler when it was made.
    EXPECT_TRUE(content->onInitializeItem);
    content->minIndex = 6;
    content->OnValidate();
    EXPECT_EQ(content->maxIndex, 6);
}

}  // namespace
