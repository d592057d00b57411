/*
 * Exercises sprite sheets, sprite and line drawing, and content checks against small files written
 * to a temporary folder. Drawing is judged from what a RecordingDevice receives: a new frame
 * clears the previous calls, renderers are sorted and gathered into batches by texture, and the
 * tests read the quads and batches that arrive. With the fixture's camera and a 1280 x 720 device,
 * world (0, 0) falls on pixel (640, 360). Tests that attach a device detach it at the end, because
 * it is a local variable. Loading is judged by the object returned and by the entries caught in
 * the log.
 */
#include "engine/render/LineRenderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/ContentCheck.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

using engine::Color;
using engine::LogKind;
using engine::SpriteStore;

TEST_F(RenderTest, AtlasNamesRectanglesOfOneTextureInOrder) {
    auto atlas = SpriteStore::GetAtlas("Atlas/Strip");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->sprites().size(), 4u);
    EXPECT_EQ(atlas->texture()->width(), 64);
    for (int i = 0; i < 4; ++i) {
        const auto& s = atlas->sprites()[static_cast<size_t>(i)];
        EXPECT_EQ(s->name(), "f" + std::to_string(i));
        EXPECT_EQ(s->rect(), engine::Rect(16.0f * i, 0, 16, 16));
        // u runs from 0 to 1 over the 64 pixel sheet: f2 starts at pixel 32 and ends at 48, giving
        // 0.5 and 0.75.
        EXPECT_FLOAT_EQ(s->u0(), i / 4.0f);
        EXPECT_FLOAT_EQ(s->u1(), (i + 1) / 4.0f);
    }
    // Looking a sprite up by name hands out the very object the atlas holds, not an equal one.
    EXPECT_EQ(SpriteStore::Get("Atlas/Strip", "f2"), atlas->sprites()[2]);
    // Loaded once per World.
    EXPECT_EQ(SpriteStore::GetAtlas("Atlas/Strip"), atlas);
    // A texture used without a sheet acts as one sprite covering it whole, with its pivot in the
    // middle.
    auto whole = SpriteStore::GetTexture("Textures/Red");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), engine::Vector2(8, 8));
    EXPECT_EQ(whole->pivot(), engine::Vector2(0.5f, 0.5f));
}

TEST_F(RenderTest, BrokenSheetsAreRefusedWithTheReason) {
    struct Case {
        const char* sheet;
        // A part of the expected error text: the JSON path of the bad field, or a phrase that
        // gives the reason.
        const char* problem;
    };
    // The \"outside\" rectangle, for instance, starts at x 60 and is 16 wide, so it ends at 76 on
    // a texture only 64 wide.
    const Case cases[] = {
        {R"({"sprites": []})", "/texture"},
        {R"({"texture": "Atlas/None", "sprites": []})", "no texture"},
        {R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [60, 0, 16, 16]}]})", "outside"},
        {R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [0, 0, 0, 16]}]})", "empty"},
        {R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [0, 0, 8]}]})",
         "[x, y, width, height]"},
        {R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [0, 0, 8, 8]},
                                                  {"name": "a", "rect": [8, 0, 8, 8]}]})",
         "named twice"},
        {R"({"texture": "Atlas/Strip", "pixelsPerUnit": 0, "sprites": []})", "/pixelsPerUnit"},
        {R"({"texture": "Atlas/Strip", "sprites": [{"name": "a", "rect": [0, 0, 8, 8], "pivot": "x"}]})",
         "pivot"},
        {"not json", "JSON"},
    };
    for (const Case& c : cases) {
        // The same file is overwritten for each case. It is read with Atlas::Load, since GetAtlas
        // keeps what it loads for the World.
        WriteText(dir / "resources/Atlas/Bad.json", c.sheet);
        // A fresh log for each sheet, so the count of 1 below belongs to this case alone.
        test_support::LogEntries log;
        EXPECT_EQ(engine::Atlas::Load("Atlas/Bad"), nullptr) << c.sheet;
        EXPECT_EQ(log.CountContaining(LogKind::Error, c.problem), 1) << c.sheet;
    }
}

TEST_F(RenderTest, MissingSpriteNameLogsOnceAndDrawsNothing) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    test_support::LogEntries log;
    AddSprite("A", {0, 0, 0}, "nope");
    AddSprite("B", {20, 0, 0}, "nope");
    AddSprite("C", {40, 0, 0}, "f1");
    // Two renderers over three frames could ask for the missing sprite six times, yet one error is
    // expected. The single quad is C's.
    Frames(3);
    EXPECT_EQ(log.CountContaining(LogKind::Error, "has no sprite \"nope\""), 1);
    EXPECT_EQ(device.Quads(), 1u);
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, RenderersDrawBySortingLayerThenOrderThenFartherZFirst) {
    // The order of this list is the drawing order, from back to front.
    engine::SortingLayers::Set({"Back", "Default", "Front"});
    struct Case {
        const char* layer;
        int order;
        float z;
        int red;  // tint, to tell them apart in the device
    };
    // Listed in creation order; drawn in the order of their red values.
    const Case cases[] = {
        {"Front", 0, 0, 90},  {"Default", 5, 0, 70}, {"Default", 0, 3, 40},  {"Default", 0, -3, 60},
        {"Back", 100, 0, 20}, {"Default", 0, 0, 50}, {"Unknown", 0, 10, 30}, {"Default", -1, -9, 25},
        {"Front", 0, 0, 95},  // same keys as the first: creation order decides
    };
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    test_support::LogEntries log;
    for (const Case& c : cases) {
        auto* r = AddSprite(c.layer, {0, 0, c.z});
        r->sortingLayerName(c.layer);
        r->sortingOrder(c.order);
        // Dividing by 255 lets the tint come back as the same number in the vertex's red byte,
        // which QuadReds reads.
        r->color(Color(c.red / 255.0f, 0, 0, 1));
    }
    Frames(1);
    // The unknown layer sorts as Default: red 30 has order 0 and z 10, so it comes before z 3
    // (40), z 0 (50) and z -3 (60). Order -1 (25) precedes them in spite of its z of -9, and order
    // 5 (70) follows them. An order of 100 counts only within its own layer, so Back's 20 stays
    // first.
    EXPECT_EQ(device.QuadReds(), (std::vector<int>{20, 25, 30, 40, 50, 60, 70, 90, 95}));
    EXPECT_EQ(log.CountContaining(LogKind::Warning, "Unknown sorting layer \"Unknown\""), 1);
    // One texture throughout: a single batch.
    EXPECT_EQ(device.calls.size(), 1u);
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, BatchesBreakWhereTheTextureChangesAndSkipWhatIsHidden) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    engine::Camera* cam = AddCamera();
    auto* a = AddSprite("A", {0, 0, 0});
    auto* b = AddSprite("B", {10, 0, 0});
    b->sprite(SpriteStore::GetTexture("Textures/Red"));
    b->sortingOrder(1);
    auto* c = AddSprite("C", {20, 0, 0});
    c->sortingOrder(2);
    auto* d = AddSprite("D", {30, 0, 0});
    d->sortingOrder(3);
    Frames(1);
    // A uses the same texture as C and D, but B's lies between them in sorting order, so A cannot
    // join their batch.
    EXPECT_EQ(device.calls.size(), 3u);  // A | B | C D
    EXPECT_EQ(device.calls[2].vertices.size(), 8u);

    // Each entry hides A in one way and then undoes it, so the next entry starts from four visible
    // quads again.
    struct Hide {
        const char* what;
        std::function<void()> hide, show;
    };
    const Hide hides[] = {
        {"disabled", [&] { a->enabled(false); }, [&] { a->enabled(true); }},
        {"inactive", [&] { a->gameObject()->SetActive(false); }, [&] { a->gameObject()->SetActive(true); }},
        {"transparent", [&] { a->color(Color(1, 1, 1, 0)); }, [&] { a->color(Color::White()); }},
        {"off screen",
         [&] {
             // Half the screen is 640 units wide, so x 2000 lies well beyond the right edge.
             a->transform()->position({2000, 0, 0});
         },
         [&] { a->transform()->position({}); }},
        {"layer culled",
         [&] {
             a->gameObject()->layer(5);
             // The mask holds a bit per layer. This clears bit 5 alone, and the -1 below sets them
             // all again.
             cam->cullingMask(~(1 << 5));
         },
         [&] {
             a->gameObject()->layer(0);
             cam->cullingMask(-1);
         }},
    };
    for (const Hide& h : hides) {
        h.hide();
        Frames(1);
        EXPECT_EQ(device.Quads(), 3u) << h.what;
        h.show();
        Frames(1);
        EXPECT_EQ(device.Quads(), 4u) << h.what;
    }
    // Destroyed in the frame's Update: not drawn in that frame's Render phase already.
    struct Killer : engine::Behaviour {
        engine::SceneObject* victim = nullptr;
        void Update() override {
            if (victim) engine::World::Destroy(victim);
            // Cleared so that later updates do not touch the object after it is gone.
            victim = nullptr;
        }
    };
    world->CreateObject("Killer")->AddComponent<Killer>()->victim = a->gameObject();
    Frames(1);  // Killer starts
    EXPECT_EQ(device.Quads(), 3u);
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, SpriteCornersFollowPivotScaleRotationAndFlip) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    auto* r = AddSprite("S", {100, 50, 0});
    // Draws a frame and returns the corners in vertex order, which for an upright sprite is bottom
    // left, bottom right, top right, top left. World (100, 50) is pixel (740, 310), the 50 being
    // subtracted because y runs down, and 8 pixels to either side give 732 to 748 and 302 to 318.
    auto corners = [&] {
        Frames(1);
        std::vector<std::pair<float, float>> out;
        // Rounding absorbs the small float errors that a rotation leaves, so whole pixels can be
        // compared exactly.
        for (const auto& v : device.calls.at(0).vertices) out.emplace_back(std::round(v.x), std::round(v.y));
        return out;
    };
    using P = std::vector<std::pair<float, float>>;
    // 16 x 16 about its centre; device pixels run from the top-left, y down.
    EXPECT_EQ(corners(), (P{{732, 318}, {748, 318}, {748, 302}, {732, 302}}));
    r->transform()->localScale({2, 1, 1});
    EXPECT_EQ(corners(), (P{{724, 318}, {756, 318}, {756, 302}, {724, 302}}));
    r->transform()->localScale({1, 1, 1});
    r->transform()->eulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise carries the first corner from bottom left to bottom right,
    // (748, 318), and the others follow round.
    EXPECT_EQ(corners(), (P{{748, 318}, {748, 302}, {732, 302}, {732, 318}}));
    r->transform()->eulerAngles({0, 0, 0});
    r->flipX(true);
    const auto flipped = corners();
    EXPECT_EQ(flipped, (P{{748, 318}, {732, 318}, {732, 302}, {748, 302}}));
    // Texture coordinates stay with their corners: the picture is mirrored.
    EXPECT_FLOAT_EQ(device.calls[0].vertices[0].u, 0.0f);
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, MaterialOffsetScrollsTheImageInsideTheSpriteWrappingRound) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    auto* a = AddSprite("A", {0, 0, 0});
    auto* b = AddSprite("B", {40, 0, 0});
    // Both renderers start on one shared material, so the addresses are compared, not the
    // contents.
    EXPECT_EQ(&a->sharedMaterial(), &b->sharedMaterial());
    a->material().mainTextureOffset({0.25f, 0});
    // The instance is a's own: b keeps the shared one.
    EXPECT_NE(&a->sharedMaterial(), &b->sharedMaterial());
    EXPECT_EQ(b->sharedMaterial().mainTextureOffset(), engine::Vector2(0, 0));
    Frames(1);
    // Two pieces of a, split where the image wraps, and the whole of b.
    EXPECT_EQ(device.Quads(), 3u);
    const auto& v = device.calls[0].vertices;
    // The first stretch, three quarters wide, shows the image from a quarter in (u of f0 is 0..0.25).
    EXPECT_NEAR(v[1].x - v[0].x, 12.0f, 1e-4f);
    // A quarter of f0's own width of 0.25 is 0.0625. The second stretch, vertices 4 to 7, fills
    // the remaining 4 pixels with the part that was scrolled out, so its right edge, v[5], ends at
    // 0.0625.
    EXPECT_NEAR(v[0].u, 0.0625f, 1e-6f);
    EXPECT_NEAR(v[1].u, 0.25f, 1e-6f);
    EXPECT_NEAR(v[5].u, 0.0625f, 1e-6f);
    // An offset of 1.5 wraps to 0.5, so the image is now split in both directions, two by two.
    a->material().SetTextureOffset(engine::Material::kMainTex, {1.5f, 0.5f});
    Frames(1);
    EXPECT_EQ(device.Quads(), 5u);  // four pieces and b
    a->material().SetTextureOffset("_Other", {0, 0});
    // The offset reads back as given, 1.5 and not 0.5, so wrapping belongs to the drawing. Setting
    // one under another name has left it untouched.
    EXPECT_EQ(a->material().GetTextureOffset("_MainTex"), engine::Vector2(1.5f, 0.5f));
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, LineRendererDrawsOneQuadPerSegment) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    AddCamera();
    auto* line = world->CreateObject("Line")->AddComponent<engine::LineRenderer>();
    // Three points make two segments, and these are drawn without a texture.
    line->SetPositions({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    line->width(4);
    line->color(Color::Green());
    Frames(1);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].texture, nullptr);
    EXPECT_EQ(device.Quads(), 2u);
    const auto& v = device.calls[0].vertices;
    // Vertices 0 and 3 lie across the line from each other, so on a level segment their distance
    // in y is the width.
    EXPECT_NEAR(v[0].y - v[3].y, 4.0f, 1e-4f);  // the first segment is 4 pixels thick
    // A single point makes no segment, so nothing is left to draw.
    line->positionCount(1);
    Frames(1);
    EXPECT_EQ(device.Quads(), 0u);
    line->SetPosition(5, {1, 1, 1});  // out of range: ignored
    EXPECT_EQ(line->GetPosition(5), engine::Vector3());
    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, SpriteFieldsComeFromTemplates) {
    WriteText(dir / "resources/Prefab/S.json", R"({"name": "S", "components": [
        {"type": "SpriteRenderer", "sprite": {"atlas": "Atlas/Strip", "sprite": "f3"}, "color": "#80808080",
         "flipX": true, "sortingLayerName": "Default", "sortingOrder": 4}]})");
    auto t = engine::Resources::Load<engine::Template>("Prefab/S");
    ASSERT_TRUE(t);
    auto* o = engine::Instantiate(*t);
    auto* r = o->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(r && r->sprite());
    EXPECT_EQ(r->sprite()->name(), "f3");
    EXPECT_TRUE(r->flipX());
    EXPECT_EQ(r->sortingOrder(), 4);
    // This copies the live object, not the template, and both renderers then point at the same
    // sprite.
    auto* copy = engine::Instantiate(*o);
    EXPECT_EQ(copy->GetComponent<engine::SpriteRenderer>()->sprite(), r->sprite());

    test_support::LogEntries log;
    // The reference names a sheet but no sprite. It is refused while loading, before anything is
    // instantiated, and the error gives the place as a JSON path.
    WriteText(dir / "resources/Prefab/Bad.json",
              R"({"name": "B", "components": [{"type": "SpriteRenderer", "sprite": {"atlas": "A"}}]})");
    EXPECT_EQ(engine::Resources::Load<engine::Template>("Prefab/Bad"), nullptr);
    EXPECT_EQ(log.CountContaining(LogKind::Error, "/components/0/sprite"), 1);
}

TEST_F(RenderTest, ContentCheckFindsSheetsAndNamesThatAreNotThere) {
    // Holds four bad references: f9, f7, the sheet Atlas/Gone and the texture Textures/None. The
    // missing sheet is reported once, at its atlas field, and its frames a and b are not listed as
    // well.
    WriteText(dir / "resources/Prefab/Unit.json", R"({"name": "U", "components": [
        {"type": "SpriteRenderer", "sprite": {"atlas": "Atlas/Strip", "sprite": "f9"}},
        {"type": "Animator", "states": [{"name": "Run", "atlas": "Atlas/Strip", "frames": ["f0", "f7"]},
                                        {"name": "Gone", "atlas": "Atlas/Gone", "frames": ["a", "b"]}]}],
        "children": [{"name": "c", "components": [{"type": "ParticleSystem", "sprite": {"texture": "Textures/None"}}]}]})");
    // These references resolve, so nothing from this file may appear in the result. A LineRenderer
    // without a sprite is no problem either.
    WriteText(dir / "resources/Prefab/Fine.json", R"({"name": "F", "components": [
        {"type": "SpriteRenderer", "sprite": {"atlas": "Atlas/Strip", "sprite": "f1"}},
        {"type": "LineRenderer"}, {"type": "ParticleEmitter", "sprite": {"texture": "Textures/Red"}}]})");
    // Scenes are searched as well as prefabs, and their paths start at the objects list.
    WriteText(dir / "scenes/Field.json", R"({"objects": [{"name": "Sky", "components": [
        {"type": "SpriteRenderer", "sprite": {"atlas": "Atlas/Sky", "sprite": "sky"}}]}]})");
    const engine::ContentReport r = engine::FindContentProblems(dir.path().string());
    std::vector<std::string> texts;
    for (const auto& p : r.problems) texts.push_back(p.where + ": " + p.message);
    // Sorted so that the comparison does not depend on the order in which the problems were found.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "/children/0/components/0/sprite/texture: no texture at \"Textures/None\"",
                         "/components/0/sprite/sprite: sprite sheet \"Atlas/Strip\" has no sprite \"f9\"",
                         "/components/1/states/0/frames/1: sprite sheet \"Atlas/Strip\" has no sprite \"f7\"",
                         "/components/1/states/1/atlas: No sprite sheet at \"Atlas/Gone\"",
                         "/objects/0/components/0/sprite/atlas: No sprite sheet at \"Atlas/Sky\"",
                     }));
}

}  // namespace
}  // namespace render_test
