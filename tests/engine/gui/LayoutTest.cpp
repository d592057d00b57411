/*
 * Checks how UI objects are laid out, scrolled, dragged and dropped, along with a slider, a text
 * field, a sprite animation and a few geometry helpers. A grid's or table's Reposition acts at
 * once, so those tests read local positions straight after it; springs, momentum, queued input and
 * animation need frames to run first. The fixture makes one unit a pixel, so a screen point is a
 * widget's place plus (640, 360). Local y grows upward, which is why lower rows have negative y.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIControls.h"
#include "engine/gui/UIDragDrop.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIScrollView.h"
#include "engine/gui/UISprite.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace gui_test {
namespace {

using engine::UIGrid;
using engine::Vector2;
using engine::Vector3;

class LayoutTest : public GuiTest {
protected:
    LayoutTest() { root->manualHeight(720); }  // one unit a pixel, screen = 640 + x, 360 + y

    // Lists x and y of the direct children in child order and leaves out the inactive ones. It
    // asks for the child's own active flag, so turning off a parent further up does not empty the
    // list.
    std::vector<Vector2> Positions(const engine::Transform* t) {
        std::vector<Vector2> out;
        for (const engine::Transform* c : t->children())
            if (c->gameObject()->activeSelf()) out.push_back({c->localPosition().x, c->localPosition().y});
        return out;
    }
};

TEST_F(LayoutTest, GridPlacesActiveChildrenByArrangementAndPivot) {
    struct Case {
        const char* name;
        engine::UIArrangement arrangement;
        int maxPerLine;
        engine::UIPivot pivot;
        bool hideInactive;
        std::vector<Vector2> want;  // of the active children a, c, d (b is inactive)
    };
    using A = engine::UIArrangement;
    using P = engine::UIPivot;
    // Cells are 10 by 5. When the inactive b keeps its cell, c and d move on to x = 20 and 30.
    // Filling by columns with two in each puts c below a, and d at the top of the next column.
    // Centring takes off half the span between the first and last cells, 10 by 5, so a goes from
    // (0, 0) to (-5, 2.5).
    const Case cases[] = {
        {"row", A::Horizontal, 0, P::TopLeft, true, {{0, 0}, {10, 0}, {20, 0}}},
        {"row keeps a cell for the inactive",
         A::Horizontal,
         0,
         P::TopLeft,
         false,
         {{0, 0}, {20, 0}, {30, 0}}},
        {"two per row", A::Horizontal, 2, P::TopLeft, true, {{0, 0}, {10, 0}, {0, -5}}},
        {"two per column", A::Vertical, 2, P::TopLeft, true, {{0, 0}, {0, -5}, {10, 0}}},
        {"centred", A::Horizontal, 2, P::Center, true, {{-5, 2.5f}, {5, 2.5f}, {-5, -2.5f}}},
    };
    for (const Case& c : cases) {
        auto* g = Add(c.name)->AddComponent<UIGrid>();
        g->arrangement = c.arrangement;
        g->maxPerLine = c.maxPerLine;
        g->pivot = c.pivot;
        g->hideInactive = c.hideInactive;
        g->cellWidth = 10;
        g->cellHeight = 5;
        // The children start far off at (99, 99), so a child the grid fails to place shows up in
        // the comparison.
        for (const char* n : {"a", "b", "c", "d"}) Add(n, g->transform(), {99, 99, 0});
        g->transform()->Find("b")->gameObject()->SetActive(false);
        g->Reposition();
        auto got = Positions(g->transform());
        // Guards the loop below, which reads both lists with one index.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, c.want[i].x) << c.name << " child " << i;
            EXPECT_FLOAT_EQ(got[i].y, c.want[i].y) << c.name << " child " << i;
        }
        g->gameObject()->SetActive(false);
    }
    // Later: asked during a frame, laid out in the grid's next update; a new active child gets a cell.
    auto* g = Add("later")->AddComponent<UIGrid>();
    g->cellWidth = 10;
    // Lets the grid's first frame pass while it has no children, so that the move checked below
    // comes from RepositionLater.
    Frames(1);
    Add("x", g->transform(), {50, 50, 0});
    Add("y", g->transform(), {50, 50, 0});
    g->RepositionLater();
    EXPECT_FLOAT_EQ(g->transform()->Find("y")->localPosition().x, 50);
    Frames(1);
    EXPECT_FLOAT_EQ(g->transform()->Find("y")->localPosition().x, 10);
    EXPECT_EQ(g->GetChildList().size(), 2u);
}

TEST_F(LayoutTest, TableCellsTakeTheWidestAndHighestOfTheirColumnAndRow) {
    auto* t = Add("table")->AddComponent<engine::UITable>();
    t->columns = 2;
    auto cell = [&](const char* n, int w, int h) {
        // With the pivot at the top left a widget's position is the corner of its cell, so the
        // expected numbers are plain sums of widths and heights.
        AddWidget<engine::UIRectangle>(n, t->transform(), {}, w, h)->pivot(engine::UIPivot::TopLeft);
    };
    cell("a", 30, 10);
    cell("b", 10, 20);
    cell("c", 10, 10);
    // Column 0 is max(30, 10) = 30 wide and row 0 is max(10, 20) = 20 high, so b starts at x = 30,
    // and c, the first of the second row, at y = -20.
    t->Reposition();
    EXPECT_EQ(Positions(t->transform()), (std::vector<Vector2>{{0, 0}, {30, 0}, {0, -20}}));
}

TEST_F(LayoutTest, SpringPanelReportsTheDirectionItMoved) {
    struct Case {
        Vector3 to;
        engine::UISpringDirection want;
    };
    // The axis with the longer way decides and its sign picks the side: (5, 80) counts as Up
    // although it also goes a little to the right.
    const Case cases[] = {{{-100, 10, 0}, engine::UISpringDirection::Left},
                          {{100, -10, 0}, engine::UISpringDirection::Right},
                          {{5, 80, 0}, engine::UISpringDirection::Up},
                          {{0, -80, 0}, engine::UISpringDirection::Down}};
    for (const Case& c : cases) {
        auto* p = Add("p")->AddComponent<engine::UIPanel>();
        auto* sp = engine::SpringPanel::Begin(p->gameObject(), c.to);
        std::vector<engine::UISpringDirection> got;
        // Set after Begin but before a frame runs, so the end of the move is not missed.
        // Collecting into a list also catches a second call, which a flag would hide.
        sp->onFinished = [&](engine::UISpringDirection d) { got.push_back(d); };
        Frames(30);
        EXPECT_EQ(got, std::vector<engine::UISpringDirection>{c.want});
        EXPECT_EQ(p->transform()->localPosition(), c.to);
        // The clip region stayed on screen: the offset took the opposite of the move.
        EXPECT_FLOAT_EQ(p->clipOffset().x, -c.to.x);
        p->gameObject()->SetActive(false);
    }
}

TEST_F(LayoutTest, ScrollMomentumComesToRestAndSpringsBackInside) {
    auto* panel = Add("scroll")->AddComponent<engine::UIPanel>();
    panel->clipping(engine::UIClipping::SoftClip);
    panel->clipRegion({0, 0, 200, 200});
    auto* view = panel->gameObject()->AddComponent<engine::UIScrollView>();
    view->movement = engine::UIScrollMovement::Horizontal;
    // Content 600 wide starting at the window's left edge.
    auto* content = AddWidget<engine::UIRectangle>("content", panel->transform(), {200, 0, 0}, 600, 100);
    // The collider lets the content take the press, and the drag component beside it passes the
    // motion on to the scroll view on the panel above.
    content->gameObject()->AddComponent<engine::UICollider>();
    content->gameObject()->AddComponent<engine::UIDragScrollView>();
    PointerAt(engine::InputEventType::PointerDown, {640, 360});
    // Eight moves of 10 pixels, from 640 down to 560, add up to the -80 expected below.
    for (int x = 630; x >= 560; x -= 10)
        PointerAt(engine::InputEventType::PointerMove, {static_cast<float>(x), 360});
    const float dragged = panel->transform()->localPosition().x;
    EXPECT_FLOAT_EQ(dragged, -80);  // every move of the drag, the first one included
    PointerAt(engine::InputEventType::PointerUp, {560, 360});
    // Letting go while moving left leaves a leftward speed. The frames that follow have to wear it
    // down to exactly zero, after which the panel must not creep.
    EXPECT_LT(view->momentum().x, 0.0f);
    Frames(60);
    EXPECT_EQ(view->momentum().x, 0.0f);
    const float rest = panel->transform()->localPosition().x;
    EXPECT_LT(rest, dragged);  // it glided on
    Frames(5);
    EXPECT_EQ(panel->transform()->localPosition().x, rest);
    // Thrown past the right end: it glides, then springs back so the content's right edge meets the window's.
    view->MoveRelative({-1000, 0, 0});
    // True says that the content was out of bounds and has to be brought back. The way back takes
    // frames, hence the wait that follows.
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    Frames(60);
    // Both Rects are given by their left edge, so x + width is the right edge, whereas clipRegion
    // above takes the centre of the region. The tolerance of half a unit leaves room for where the
    // spring stops.
    const engine::Rect b = view->bounds();
    const engine::Rect clip = panel->finalClipRegion();
    EXPECT_NEAR(b.x + b.width, clip.x + clip.width, 0.5f);
}

TEST_F(LayoutTest, ProgressBarsSlidersAndInputFields) {
    auto* bg = AddWidget<engine::UIRectangle>("bar", nullptr, {}, 200, 20);
    auto* fg = AddWidget<engine::UIRectangle>("fg", bg->transform(), {}, 200, 20);
    bg->gameObject()->AddComponent<engine::UICollider>();
    auto* slider = bg->gameObject()->AddComponent<engine::UISlider>();
    slider->foregroundWidget = fg;
    slider->backgroundWidget = bg;
    int changes = 0;
    slider->onChange.Add({&changes, "count", [&] { ++changes; }});
    // A quarter of the bar's 200 units makes the foreground 50 wide.
    slider->value(0.25f);
    EXPECT_EQ(fg->width(), 50);
    slider->value(7);  // clamped
    EXPECT_FLOAT_EQ(slider->value(), 1);
    // Press at three quarters of the bar, drag to the left end and beyond.
    PointerAt(engine::InputEventType::PointerDown, {640 + 50, 360});
    // The bar reaches from -100 to 100, so the press at x = 50 gives (50 + 100) / 200 = 0.75.
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    PointerAt(engine::InputEventType::PointerMove, {640 - 150, 360});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    PointerAt(engine::InputEventType::PointerUp, {640 - 150, 360});
    // The value went to 0.25, 1, 0.75 and 0, with one call each. The release leaves it at 0 and
    // adds none.
    EXPECT_EQ(changes, 4);

    auto* box = AddWidget<engine::UIRectangle>("input", nullptr, {0, 200, 0}, 200, 40);
    box->gameObject()->AddComponent<engine::UICollider>();
    auto* input = box->gameObject()->AddComponent<engine::UIInput>();
    auto* label = AddWidget<engine::UILabel>("text", box->transform());
    input->label = label;
    input->characterLimit = 4;
    int submits = 0;
    input->onSubmit.Add({&submits, "submit", [&] { ++submits; }});
    // This tap picks the field: the text and key events below are given no target of their own.
    PointerAt(engine::InputEventType::PointerDown, {640, 560});
    PointerAt(engine::InputEventType::PointerUp, {640, 560});
    engine::InputEvent text;
    text.type = engine::InputEventType::Text;
    // Five characters against a limit of 4. The limit counts characters, not bytes, so the cut
    // falls between two Chinese characters and not inside one.
    text.text = "ab中文字";
    engine::Input::Queue(engine::Time::frameCount() + 1, text);
    Frames(1);
    EXPECT_EQ(input->value(), "ab中文");
    EXPECT_EQ(label->text(), "ab中文");
    engine::InputEvent key;
    key.type = engine::InputEventType::KeyDown;
    // One Backspace has to take away the whole last character, which is several bytes long in
    // UTF-8.
    key.key = engine::KeyCode::Backspace;
    engine::Input::Queue(engine::Time::frameCount() + 1, key);
    Frames(1);
    EXPECT_EQ(input->value(), "ab中");
    key.key = engine::KeyCode::Return;
    engine::Input::Queue(engine::Time::frameCount() + 1, key);
    Frames(1);
    EXPECT_EQ(submits, 1);
}

TEST_F(LayoutTest, SpriteAnimationRunsFramesByPrefixInAtlasOrder) {
    auto* s = AddWidget<engine::UISprite>("anim");
    s->atlas("Atlas/Strip");
    s->spriteName("f0");
    auto* a = s->gameObject()->AddComponent<engine::UISpriteAnimation>();
    // The prefix picks the four frames, f0 to f3. Without looping the animation stops on the last
    // one and no longer counts as playing.
    a->namePrefix = "f";
    a->framesPerSecond = 10;
    a->loop = false;
    Frames(1);
    EXPECT_EQ(a->frames(), 4);
    EXPECT_EQ(s->spriteName(), "f0");
    Frames(3);  // 0.1 s
    EXPECT_EQ(s->spriteName(), "f1");
    // The widget was made 100 wide, so 16 shows that it took on another size on the way here.
    EXPECT_EQ(s->width(), 16);
    Frames(30);
    EXPECT_EQ(s->spriteName(), "f3");
    EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace gui_test

namespace gui_test {
namespace {

TEST_F(LayoutTest, DraggedItemsLandInTheContainerBelowOrGoBack) {
    // Builds a box that is container and grid in one: a dropped item becomes a child of the same
    // object whose grid then places it.
    auto make = [&](const char* name, float x) {
        auto* box = AddWidget<engine::UIRectangle>(name, nullptr, {x, 0, 0}, 200, 200);
        box->gameObject()->AddComponent<engine::UICollider>();
        box->gameObject()->AddComponent<engine::UIDragDropContainer>();
        auto* grid = box->gameObject()->AddComponent<engine::UIGrid>();
        grid->cellWidth = 50;
        return grid;
    };
    auto* a = make("A", -300);
    auto* b = make("B", 300);
    auto add = [&](const char* name) {
        auto* w = AddWidget<engine::UIRectangle>(name, a->transform(), {}, 40, 40);
        // Puts the item in front of its box, whose collider covers the same point, so that the
        // press finds the item and not the box.
        w->depth(1);
        w->gameObject()->AddComponent<engine::UICollider>();
        return w->gameObject()->AddComponent<engine::UIDragDropItem>();
    };
    auto* first = add("first");
    add("second");
    Frames(1);  // the grids lay out: first at A's centre, second 50 to the right
    // Into B: first leaves A, whose grid closes the gap.
    PointerAt(engine::InputEventType::PointerDown, {340, 360});
    // Ten moves of 60 pixels, from A's centre at x = -300 to B's centre at x = 300.
    for (float x = 400; x <= 940; x += 60) PointerAt(engine::InputEventType::PointerMove, {x, 360});
    PointerAt(engine::InputEventType::PointerUp, {940, 360});
    EXPECT_EQ(first->transform()->parent(), b->transform());
    EXPECT_EQ(a->GetChildList().size(), 1u);
    EXPECT_FLOAT_EQ(a->transform()->Find("second")->localPosition().x, 0);
    EXPECT_EQ(first->lastSurface(), b->gameObject());
    // Onto empty ground: back into B where it was.
    PointerAt(engine::InputEventType::PointerDown, {940, 360});
    // The last point lies 340 above the middle, far beyond B's top edge at 100, so no container is
    // below the release.
    for (float y = 400; y <= 700; y += 60) PointerAt(engine::InputEventType::PointerMove, {940, y});
    PointerAt(engine::InputEventType::PointerUp, {940, 700});
    EXPECT_EQ(first->transform()->parent(), b->transform());
    EXPECT_FLOAT_EQ(first->transform()->localPosition().y, 0);
    // The collider is off during a drag and has to be back on, or the item could not be picked up
    // again.
    EXPECT_TRUE(first->GetComponent<engine::UICollider>()->enabled());
}

// A subclass that records what the toolkit hands it and leaves the item where the release found it.
class RecordingItem : public engine::UIDragDropItem {
    SK_COMPONENT(RecordingItem, engine::UIDragDropItem)
public:
    engine::Transform* parentWhileDragged = nullptr;
    engine::Transform* preDragParentSeen = nullptr;
    engine::SceneObject* surface = nullptr;
    int releases = 0;

protected:
    void OnDragDropStart() override {
        // The base class moves the item under the drag root and notes the old parent, so both are
        // read after this call and not before it.
        UIDragDropItem::OnDragDropStart();
        parentWhileDragged = transform()->parent();
        preDragParentSeen = preDragParent();
    }
    // The base release is not called, so the item is not given a new parent, and this override has
    // to tidy up itself. Without the collider a second press could not hit the item, and without
    // ResetTouch it would still count as held by the pointer that has let go.
    void OnDragDropRelease(engine::SceneObject* s) override {
        surface = s;
        ++releases;
        Collider(true);
        ResetTouch();
    }
};
SK_REGISTER(RecordingItem) {}

TEST_F(LayoutTest, DraggedItemTravelsUnderTheDragRootAndReportsTheSurface) {
    auto* dragRoot = Add("DragRoot");
    // The deep panel keeps an item that travels under this root in front of panels with a lower
    // depth.
    dragRoot->AddComponent<engine::UIPanel>()->depth(50);
    dragRoot->AddComponent<engine::UIDragDropRoot>();
    // The slot gets no collider and the target does, so a release can report the target as its
    // surface but not the slot.
    auto* slot = AddWidget<engine::UIRectangle>("Slot", nullptr, {-300, 0, 0}, 200, 200);
    auto* target = AddWidget<engine::UIRectangle>("Target", nullptr, {300, 0, 0}, 200, 200);
    target->gameObject()->AddComponent<engine::UICollider>();
    auto* w = AddWidget<engine::UIRectangle>("Item", slot->transform(), {}, 40, 40);
    w->gameObject()->AddComponent<engine::UICollider>();
    auto* item = w->gameObject()->AddComponent<RecordingItem>();
    Frames(1);
    auto At = [](float x, float y) { return Vector2{640 + x, 360 + y}; };

    const Vector2 from = At(-300, 0);
    // Two pointers go down on the item; the first to move drags it and alone moves and drops it.
    PointerAt(engine::InputEventType::PointerDown, from, 0);
    PointerAt(engine::InputEventType::PointerDown, from, 1);
    PointerAt(engine::InputEventType::PointerMove, from + Vector2{30, 0}, 0);
    EXPECT_EQ(item->parentWhileDragged, dragRoot->transform());
    EXPECT_EQ(item->preDragParentSeen, slot->transform());
    EXPECT_EQ(item->touchId(), 0);
    // With its collider off, the item does not hide what lies under the pointer, so the release
    // can find the surface below it.
    EXPECT_FALSE(w->GetComponent<engine::UICollider>()->enabled());
    // It keeps its place on the screen when it changes parent.
    EXPECT_NEAR(item->transform()->position().x, slot->transform()->position().x + 30, 0.5f);
    // Kept for comparison: pointer 1 now wanders 80 pixels up and lets go, and that may neither
    // move the item nor count as its release.
    const float x = item->transform()->position().x;
    PointerAt(engine::InputEventType::PointerMove, from + Vector2{0, 40}, 1);
    PointerAt(engine::InputEventType::PointerMove, from + Vector2{0, 80}, 1);
    EXPECT_FLOAT_EQ(item->transform()->position().x, x);
    EXPECT_FLOAT_EQ(item->transform()->position().y, slot->transform()->position().y);
    PointerAt(engine::InputEventType::PointerUp, from + Vector2{0, 80}, 1);
    EXPECT_EQ(item->releases, 0);
    EXPECT_TRUE(item->isDragging());

    // Pointer 0 takes up the drag again where it left off and ends at the centre of the target,
    // which covers x from 200 to 400.
    for (float vx = 0; vx <= 300; vx += 100) PointerAt(engine::InputEventType::PointerMove, At(vx, 0), 0);
    PointerAt(engine::InputEventType::PointerUp, At(300, 0), 0);
    EXPECT_EQ(item->releases, 1);
    EXPECT_EQ(item->surface, target->gameObject());
    EXPECT_EQ(item->touchId(), engine::UIDragDropItem::kNoTouch);
    EXPECT_FALSE(item->isDragging());

    // A release over nothing reports no surface.
    PointerAt(engine::InputEventType::PointerDown, At(300, 0), 0);
    // This second drag can start because the override left the item over the target with its
    // collider on. It ends at y = 400, above the target's top edge at 100, and null has to replace
    // the surface recorded before.
    for (float vy = 100; vy <= 400; vy += 100) PointerAt(engine::InputEventType::PointerMove, At(300, vy), 0);
    PointerAt(engine::InputEventType::PointerUp, At(300, 400), 0);
    EXPECT_EQ(item->releases, 2);
    EXPECT_EQ(item->surface, nullptr);
}

TEST_F(LayoutTest, DepthsAfterReparentingLiftTheItemAboveItsNewParent) {
    struct Case {
        const char* name;
        int parentDepth;  // -1: the parent has no widget
        std::vector<int> item, want;
    };
    // In the first case every widget rises by 10: the front one goes from 1 to 11, one above the
    // parent's 10, and the gaps between the widgets stay. In the second the front one, at 1, is
    // above the parent's 0 already, so nothing changes.
    const Case cases[] = {
        {"lifted, order kept", 10, {1, 2, 6}, {11, 12, 16}},
        {"already above", 0, {1, 2, 6}, {1, 2, 6}},
        {"no widget on the parent", -1, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform* parent = Add(c.name)->transform();
        if (c.parentDepth >= 0)
            parent->gameObject()->AddComponent<engine::UIRectangle>()->depth(c.parentDepth);
        engine::Transform* at = parent;
        std::vector<engine::UIWidget*> widgets;
        // Each widget is nested in the one before, so the call on the first has to reach the
        // others through the tree.
        for (int d : c.item) {
            widgets.push_back(AddWidget<engine::UIRectangle>("w", at));
            widgets.back()->depth(d);
            at = widgets.back()->transform();
        }
        engine::UIDragDropItem::RecomputeDepths(widgets.front()->transform());
        std::vector<int> got;
        for (auto* w : widgets) got.push_back(w->depth());
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(LayoutTest, GridSortsByNameAsNumbersOrAsText) {
    struct Case {
        engine::UISorting sorting;
        std::vector<std::string> names, want;
    };
    const std::vector<std::string> names{"10", "2", "999", "-1", "x", "0", "11", "1"};
    // As numbers, 2 comes before 10, and x, which is no number, goes last. As text, the first
    // characters decide, so 10 and 11 come before 2. Without sorting the children keep the order
    // in which they were added.
    const Case cases[] = {
        {engine::UISorting::Numeric, names, {"-1", "0", "1", "2", "10", "11", "999", "x"}},
        {engine::UISorting::Alphabetic, names, {"-1", "0", "1", "10", "11", "2", "999", "x"}},
        {engine::UISorting::None, names, names},
    };
    for (const Case& c : cases) {
        auto* g = Add("grid")->AddComponent<UIGrid>();
        g->sorting = c.sorting;
        g->cellWidth = 10;
        for (const std::string& n : c.names) Add(n, g->transform());
        g->Reposition();
        std::vector<std::string> got;
        for (engine::Transform* t : g->GetChildList()) got.push_back(t->gameObject()->name());
        EXPECT_EQ(got, c.want);
        // Laid out in that order, left to right.
        EXPECT_LT(g->GetChildList().front()->localPosition().x, g->GetChildList().back()->localPosition().x);
    }
}

TEST_F(LayoutTest, RectanglesAreConstrainedInsideAnArea) {
    struct Case {
        engine::Rect rect;
        Vector2 want;
    };
    const engine::Rect area{0, 0, 100, 100};
    // The result is the move that corrects the rectangle, not its new place. The second one spans
    // y from 90 to 110 and must come down by 10 to end at 100. The fifth reaches from x = -80 to
    // 70 and needs 30 more to meet the area's right edge at 100.
    const Case cases[] = {
        {{10, 10, 20, 20}, {0, 0}},      // inside
        {{-30, 90, 20, 20}, {30, -10}},  // out past the left and the top
        {{95, -5, 10, 10}, {-5, 5}},     // out past the right and the bottom
        {{20, 0, 150, 50}, {-20, 0}},    // wider: it must cover the area, its left edge goes to 0
        {{-80, 0, 150, 50}, {30, 0}},    // wider and short on the right
        {{-20, -20, 140, 140}, {0, 0}},  // covers it already
    };
    for (const Case& c : cases) {
        const Vector2 got = engine::ConstrainRect(c.rect, area);
        EXPECT_EQ(got, c.want) << c.rect.x << "," << c.rect.y << " " << c.rect.width;
    }
}

TEST_F(LayoutTest, PanelsReportClipMovesCornersAndWidgetBounds) {
    auto* panel = Add("panel", nullptr, {100, 50, 0})->AddComponent<engine::UIPanel>();
    panel->clipping(engine::UIClipping::SoftClip);
    panel->clipRegion({0, 0, 200, 100});
    int moves = 0;
    panel->onClipMove = [&](engine::UIPanel* p) {
        EXPECT_EQ(p, panel);
        ++moves;
    };
    panel->clipOffset({0, 0});  // no change, no call
    EXPECT_EQ(moves, 0);
    engine::SpringPanel::MovePanel(panel->gameObject(), {0, -30, 0});
    // Moving the panel shifts the clip offset to hold the window in place, and that one change
    // makes one call.
    EXPECT_EQ(moves, 1);
    // The window stayed on screen: its corners in world space did not move.
    const auto c = panel->worldCorners();
    // A window of 200 by 100 centred on (100, 50) reaches from (0, 0) to (200, 100).
    EXPECT_EQ(c[0], Vector3(0, 0, 0));      // lower left
    EXPECT_EQ(c[2], Vector3(200, 100, 0));  // upper right
    auto* row = Add("row", panel->transform(), {0, 0, 0});
    AddWidget<engine::UIRectangle>("a", row->transform(), {0, 0, 0}, 40, 20);
    AddWidget<engine::UIRectangle>("b", row->transform(), {100, -100, 0}, 20, 20);
    const engine::Rect b = engine::RelativeWidgetBounds(panel->transform(), row);
    // a covers x from -20 to 20 and y from -10 to 10, b covers 90 to 110 and -110 to -90. Together
    // x runs from -20 to 110, which is 130 wide, and y from -110 to 10, which is 120 high.
    EXPECT_EQ(b, engine::Rect(-20, -110, 130, 120));
    // With no widget in the tree there is nothing to enclose, and the result is a default Rect.
    EXPECT_EQ(engine::RelativeWidgetBounds(panel->transform(), Add("empty")), engine::Rect());
}

TEST_F(LayoutTest, DragsMoveATargetOrACamera) {
    auto* item = AddWidget<engine::UIRectangle>("item");
    auto* window = Add("window", nullptr, {10, 0, 0});
    auto* mover = item->gameObject()->AddComponent<engine::UIDragObject>();
    mover->target = window->transform();
    // OnDrag is called directly, so the item needs no collider and no frame has to run: (10, 0)
    // plus (5, -3) gives (15, -3).
    mover->OnDrag({5, -3});
    EXPECT_EQ(window->transform()->localPosition(), Vector3(15, -3, 0));
    mover->target = nullptr;
    mover->OnDrag({5, 5});  // no target: nothing moves
    EXPECT_EQ(item->transform()->localPosition(), Vector3(0, 0, 0));
    auto* cam = Add("cam")->AddComponent<engine::UIDraggableCamera>();
    auto* handle = item->gameObject()->AddComponent<engine::UIDragCamera>();
    handle->draggableCamera = cam;
    // The camera goes against the drag, so what it shows seems to follow the pointer.
    handle->OnDrag({20, 0});
    EXPECT_EQ(cam->transform()->localPosition(), Vector3(-20, 0, 0));
}

}  // namespace
}  // namespace gui_test
