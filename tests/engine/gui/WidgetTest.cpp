/*
 * Checks how UI objects are placed, laid out, clipped and ordered for drawing on a 1280 x 720
 * screen. Sizes are virtual units, 1080 to the screen's height, so a unit is 2/3 of a pixel unless
 * a case sets the manual height to 720. Widget and panel settings feed corners, geometry and
 * alpha, and a recording device shows which quads come out of a frame. Label markup, anchors and
 * the check of content files are tried here too.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIControls.h"
#include "engine/gui/UIDraw.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/render/Camera.h"
#include "engine/resources/ContentCheck.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace gui_test {
namespace {

using engine::Color;
using engine::UIPanel;
using engine::UIPivot;
using engine::UIRectangle;
using engine::UIWidget;
using engine::Vector2;
using engine::Vector3;

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}
// z is left out, as these cases judge places on the screen plane.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(GuiTest, VirtualUnitsMapToScreenPixelsThroughTheRoot) {
    EXPECT_NEAR(root->transform()->localScale().x, 720.0f / 1080.0f, 1e-6f);
    auto* w = AddWidget<UIRectangle>("w", nullptr, {480, -270, 0});
    // 480 and -270 units times 2/3 are 320 and -180 pixels from the centre (640, 360), which gives
    // pixel (960, 180) with y counted upwards.
    ExpectNear(camera->UIToScreen(w->transform()->position()), Screen(480, -270));
    ExpectNear(engine::UICamera::ScreenPointOf(w->transform()->position()), Screen(480, -270));
    ExpectNear(camera->ScreenToUI(Screen(480, -270)), w->transform()->position());
    // A world camera's point lands where the UI shows the same screen point.
    engine::Camera* cam = AddCamera();
    const Vector3 ui = camera->WorldToUI({100, 50, 0}, *cam);
    ExpectNear(camera->UIToScreen(ui), {740, 410});
    // A new manual height rescales at once.
    root->manualHeight(720);
    ExpectNear(camera->UIToScreen(w->transform()->position()), {640 + 480, 360 - 270});
    // With no UI camera a UI point is its own screen point.
    camera->enabled(false);
    ExpectNear(engine::UICamera::ScreenPointOf({12, 34, 0}), {12, 34});
}

TEST_F(GuiTest, CornersFollowPivotScaleAndMirroring) {
    auto* parent = Add("parent", nullptr, {100, 0, 0});
    auto* w = AddWidget<UIRectangle>("w", parent->transform(), {10, 0, 0}, 40, 20);
    w->pivot(UIPivot::BottomLeft);
    auto c = w->worldCorners();
    const float s = 720.0f / 1080.0f;
    // The pivot sits at 100 + 10 = 110 and is the lower left corner, so the 40 x 20 rectangle
    // reaches (150, 20) before the root's scale.
    ExpectNear(c[0], Vector3(110 * s, 0, 0));
    ExpectNear(c[2], Vector3(150 * s, 20 * s, 0));
    // Turned 180° about y: the child stands on the other side and its rectangle runs leftwards.
    parent->transform()->localEulerAngles({0, 180, 0});
    parent->transform()->localScale({2, 2, 1});
    c = w->worldCorners();
    // Turned and doubled, the pivot goes to 100 - 2 * 10 = 80 and the far corner to 100 - 2 * 50 =
    // 0, at a height of 2 * 20 = 40. Corner 0 remains the widget's own lower left, though it is
    // now on the right.
    ExpectNear(c[0], Vector3(80 * s, 0, 0));
    ExpectNear(c[2], Vector3(0, 40 * s, 0));
}

TEST_F(GuiTest, FinalAlphaMultipliesThroughWidgetsAndPanels) {
    auto* panel = Add("panel")->AddComponent<UIPanel>();
    panel->alpha(0.5f);
    auto* outer = AddWidget<UIRectangle>("outer", panel->transform());
    outer->alpha(0.5f);
    auto* inner = AddWidget<UIRectangle>("inner", outer->transform());
    inner->alpha(0.8f);
    // 0.5 of the panel * 0.5 of outer * 0.8 of its own = 0.2. plain is no child of outer, so it
    // gets the panel's 0.5 alone.
    EXPECT_FLOAT_EQ(inner->finalAlpha(), 0.2f);
    auto* plain = AddWidget<UIRectangle>("plain", panel->transform());
    EXPECT_FLOAT_EQ(plain->finalAlpha(), 0.5f);
    EXPECT_EQ(plain->panel(), panel);
}

// Red bytes tell the widgets apart in drawing order.
TEST_F(GuiTest, DrawOrderIsPanelDepthThenWidgetDepth) {
    render_test::RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    auto* back = Add("back")->AddComponent<UIPanel>();
    auto* front = Add("front")->AddComponent<UIPanel>();
    back->depth(1);
    front->depth(5);
    auto add = [&](UIPanel* p, int depth, int red) {
        auto* w = AddWidget<UIRectangle>("w" + std::to_string(red), p->transform());
        w->depth(depth);
        w->color(Color(red / 255.0f, 0, 0, 1));
    };
    // Made front panel first, in shuffled depths.
    add(front, 2, 40);
    add(front, -1, 30);
    add(back, 9, 20);
    add(back, 0, 10);
    Frames(1);
    // Panel depth decides first: the widget of depth 9 in back still comes before the one of depth
    // -1 in front.
    EXPECT_EQ(device.QuadReds(), (std::vector<int>{10, 20, 30, 40}));
    // Headless keeps the lists but draws nothing.
    engine::NullDevice null(1280, 720);
    engine::RenderSystem::Get().SetDevice(&null);
    Frames(1);
    EXPECT_EQ(engine::CollectUI(*camera).panels.size(), 2u);
    // The render system was given the addresses of locals, so it must let go of them before they
    // leave scope.
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(GuiTest, SoftClipCutsQuadsAndFadesTheirEdges) {
    render_test::RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    root->manualHeight(720);  // one unit a pixel
    auto* panel = Add("panel")->AddComponent<UIPanel>();
    panel->clipping(engine::UIClipping::SoftClip);
    // The region is a centre and a size: it runs from -50 to 50 on both axes, which puts its right
    // edge at pixel 640 + 50 = 690.
    panel->clipRegion({0, 0, 100, 100});
    panel->clipSoftness({10, 0});
    AddWidget<UIRectangle>("half", panel->transform(), {50, 0, 0}, 100, 20);  // x 0..100, cut at 50
    AddWidget<UIRectangle>("gone", panel->transform(), {300, 0, 0}, 50, 50);
    Frames(1);
    // The widget at 275..325 lies wholly outside and yields no quad. A failure has to stop the
    // test here, as calls[0] is read next.
    ASSERT_EQ(device.Quads(), 1u);
    const auto& v = device.calls[0].vertices;
    EXPECT_NEAR(v[0].x, 640, 0.01f);
    EXPECT_NEAR(v[1].x, 690, 0.01f);
    EXPECT_EQ(v[1].color.a, 0);    // on the region's edge
    EXPECT_EQ(v[0].color.a, 255);  // far inside
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(GuiTest, SpriteKindsBuildTheirQuads) {
    auto* s = AddWidget<engine::UISprite>("s", nullptr, {}, 64, 32);
    s->atlas("Atlas/Strip");
    s->spriteName("f1");
    s->pivot(UIPivot::BottomLeft);
    struct Case {
        engine::UISpriteType type;
        size_t quads;
    };
    s->border({4, 4, 4, 4});
    // Sliced makes a 3 x 3 grid around the borders. Tiled repeats the 16 x 16 sprite over 64 x 32,
    // which takes 4 * 2 = 8 quads.
    for (auto [type, quads] : {Case{engine::UISpriteType::Simple, 1}, Case{engine::UISpriteType::Sliced, 9},
                               Case{engine::UISpriteType::Tiled, 8}, Case{engine::UISpriteType::Filled, 1}}) {
        s->type(type);
        EXPECT_EQ(s->geometry().quads(), quads) << static_cast<int>(type);
    }
    // Filled to 0.25 from the left: a quarter of the width and of the sprite's texture span.
    s->fillAmount(0.25f);
    const auto& g = s->geometry().corners;
    // 0.25 * 64 = 16 units of width. The sprite takes up 16/64 of the sheet's width, so a quarter
    // of it spans 0.0625 in u.
    EXPECT_FLOAT_EQ(g[1].pos.x, 16);
    EXPECT_NEAR(g[1].u - g[0].u, 0.25f * 16 / 64, 1e-6f);
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), 16);
    EXPECT_EQ(s->height(), 16);
}

// Colour tags work as a stack: [-] returns to the colour before, so red2 is red again and the next
// [-] leads back to white. Surplus [-] tags change nothing, and a malformed colour tag stays in
// the text.
TEST(LabelMarkup, ColoursNestAndLinksEnd) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> runs;  // text, colour as hex of r g b bytes
    };
    auto hex = [](Color c) {
        char b[8];
        engine::Color32 c32(c);
        std::snprintf(b, sizeof b, "%02x%02x%02x", c32.r, c32.g, c32.b);
        return std::string(b);
    };
    const Case cases[] = {
        {"plain", {{"plain", "ffffff"}}},
        {"a[ff0000]red[00ff00]green[-]red2[-]white",
         {{"a", "ffffff"}, {"red", "ff0000"}, {"green", "00ff00"}, {"red2", "ff0000"}, {"white", "ffffff"}}},
        {"[-][-]x", {{"x", "ffffff"}}},
        {"[zz0000]not a tag", {{"[zz0000]not a tag", "ffffff"}}},
        {"[12345]short", {{"[12345]short", "ffffff"}}},
    };
    for (const Case& c : cases) {
        auto runs = engine::UILabel::ParseMarkup(c.text);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].first) << c.text;
            EXPECT_EQ(hex(runs[i].color), c.runs[i].second) << c.text;
        }
    }
    auto links = engine::UILabel::ParseMarkup("go [url=shop]here[/url] now\nnext");
    // The runs are "go ", "here", " now" and "next": the link's two ends and the line break each
    // start a new run, and lines count from 0.
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[1].url, "shop");
    EXPECT_EQ(links[2].url, "");
    EXPECT_EQ(links[3].line, 1);
    // Without encoding the brackets are text.
    EXPECT_EQ(engine::UILabel::ParseMarkup("[ff0000]x", false)[0].text, "[ff0000]x");
}

TEST_F(GuiTest, LabelsLayOutEveryScriptHeadlessAndFindLinks) {
    root->manualHeight(720);
    for (const char* text : {"Latin", "Кириллица", "中文字", "日本語かな", "한국어"}) {
        auto* l = AddWidget<engine::UILabel>(text);
        l->fontSize(24);
        l->text(text);
        EXPECT_GT(l->width(), 24) << text;
        EXPECT_GE(l->height(), 24) << text;
    }
    auto* l = AddWidget<engine::UILabel>("link");
    l->pivot(UIPivot::BottomLeft);
    l->text("abc [url=more]defgh[/url]");
    EXPECT_EQ(l->processedText(), "abc defgh");
    const float w = static_cast<float>(l->width()), h = static_cast<float>(l->height());
    // With the pivot at the lower left, local x runs from 0 to the width, so w - 2 falls on the
    // linked word at the end and 2 on the plain one at the start.
    EXPECT_EQ(l->GetUrlAtPosition(l->transform()->TransformPoint({w - 2, h / 2, 0})), "more");
    EXPECT_EQ(l->GetUrlAtPosition(l->transform()->TransformPoint({2, h / 2, 0})), "");
}

}  // namespace
}  // namespace gui_test

namespace gui_test {
namespace {

TEST_F(GuiTest, TheContentCheckFindsUiSpritesThatAreNotInTheirSheet) {
    render_test::WriteText(dir / "scenes/Empty.json", R"({"objects": []})");
    render_test::WriteText(dir / "resources/UIs/Page.json", R"({"name": "Page", "components": [
        {"type": "UISprite", "atlas": "Atlas/Strip", "spriteName": "f1"}], "children": [
        {"name": "bad", "components": [{"type": "UISprite", "atlas": "Atlas/Strip", "spriteName": "f9"}]}]})");
    const engine::ContentReport r = engine::FindContentProblems(dir.path().string());
    ASSERT_EQ(r.problems.size(), 1u);
    // The path walks the JSON from the page's root: first child, first component, then the field.
    // The root's own f1 is in the sheet and is not reported.
    EXPECT_EQ(r.problems[0].where, "/children/0/components/0/spriteName");
}

}  // namespace
}  // namespace gui_test

namespace gui_test {
namespace {

TEST_F(GuiTest, OversizedTextIsKeptToWhatFontsAndTexturesTake) {
    test_support::LogEntries log;
    auto* l = AddWidget<engine::UILabel>("big");
    l->fontSize(100000);
    l->text("x");
    EXPECT_EQ(l->fontSize(), engine::UILabel::kMaxFontSize);
    l->text(std::string(4000, 'W'));
    // 4000 letters at the largest font size would run far past the limit, so the width is held at
    // kMaxPicture and a single warning is logged.
    EXPECT_EQ(l->width(), engine::UILabel::kMaxPicture);
    EXPECT_EQ(log.CountContaining(engine::LogKind::Warning, "is cut to 8192"), 1);
}

TEST_F(GuiTest, AnchorsHoldTheirObjectAtAPointOfTheContainerOrTheScreen) {
    auto* box = AddWidget<engine::UIRectangle>("box", nullptr, {100, 50, 0}, 200, 100);
    auto* pinned = Add("pinned")->AddComponent<engine::UIAnchor>();
    pinned->container = box;
    pinned->side = UIPivot::TopRight;
    pinned->pixelOffset = {-10, 0};
    auto* corner = Add("corner")->AddComponent<engine::UIAnchor>();
    corner->side = UIPivot::BottomLeft;
    corner->relativeOffset = {0.25f, 0};
    // One frame lets the anchors place their objects. Their offsets are virtual units, so the
    // root's scale applies to them as well.
    Frames(1);
    const float s = 720.0f / 1080.0f;
    ExpectNear(pinned->transform()->position(), Vector3((100 + 100 - 10) * s, (50 + 50) * s, 0));
    // The screen is 1920 x 1080 virtual units around its centre.
    ExpectNear(camera->UIToScreen(corner->transform()->position()), {320, 0});
}

TEST_F(GuiTest, AWidgetPlacesWhatAnchorsToItAtOnce) {
    auto* box = AddWidget<engine::UIRectangle>("box", nullptr, {0, 0, 0}, 200, 100);
    auto* self = box->gameObject()->AddComponent<engine::UIAnchor>();
    self->side = UIPivot::Center;
    self->pixelOffset = {30, 0};
    auto* badge = Add("badge", box->transform())->AddComponent<engine::UIAnchor>();
    badge->container = box;
    badge->side = UIPivot::Right;
    auto* other = Add("other", box->transform())->AddComponent<engine::UIAnchor>();  // holds to the screen
    const Vector3 otherWas = other->transform()->localPosition();
    box->width(400);
    // box hangs on the screen by its own anchor, so it has to move first; badge then takes the new
    // place and half the new width, 200. other names no container, so it is passed over although
    // it is a child of box.
    box->UpdateAnchors();  // no frame in between
    const float s = 720.0f / 1080.0f;
    ExpectNear(box->transform()->position(), Vector3(30 * s, 0, 0));
    ExpectNear(badge->transform()->position(), Vector3((30 + 200) * s, 0, 0));
    ExpectNear(other->transform()->localPosition(), otherWas);  // left for its own update
}

}  // namespace
}  // namespace gui_test
