#include <array>
#include <utility>

#include "engine/render/LineRenderer.h"
#include "engine/render/SdlDevice.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const std::vector<uint8_t>& rgba, int w, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

TEST_F(RenderTest, SoftwareDevicePaintsSpritesWhereTheCameraSeesThem) {
    auto device = engine::SdlDevice::Offscreen(320, 180);
    ASSERT_TRUE(device);
    engine::RenderSystem::Get().SetDevice(device.get());
    engine::Camera* cam = AddCamera();
    cam->orthographicSize(90);  // one unit a pixel on 320 x 180
    cam->backgroundColor(engine::Color(0, 0, 1, 1));
    auto* red = AddSprite("Red", {-100, 0, 0});
    red->sprite(engine::SpriteStore::GetTexture("Textures/Red"));
    red->transform()->localScale({4, 4, 1});  // 32 x 32
    auto* green = AddSprite("Green", {100, 50, 0});
    green->color(engine::Color::Green());
    auto* faded = AddSprite("Half", {0, -50, 0});
    faded->color(engine::Color(1, 1, 1, 0.5f));
    Frames(1);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h, error)) << error;
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 180);
    struct Probe {
        const char* what;
        int x, y;
        Pixel expected;
    };
    // Screen centre (160, 90); device rows run down.
    const Probe probes[] = {
        {"red square, centre", 60, 90, {255, 0, 0}},
        {"red square, inside its corner", 45, 75, {255, 0, 0}},
        {"just outside the red square", 42, 90, {0, 0, 255}},
        {"green sprite", 260, 40, {0, 255, 0}},
        {"half white over blue", 160, 140, {128, 128, 255}},
        {"background", 160, 90, {0, 0, 255}},
    };
    for (const Probe& p : probes) {
        const Pixel got = At(rgba, w, p.x, p.y);
        EXPECT_NEAR(got.r, p.expected.r, 2) << p.what << " " << got;
        EXPECT_NEAR(got.g, p.expected.g, 2) << p.what << " " << got;
        EXPECT_NEAR(got.b, p.expected.b, 2) << p.what << " " << got;
    }
    EXPECT_EQ(device->batches(), 2u);  // the red texture, then the strip twice

    engine::RenderSystem::Get().SetDevice(nullptr);
}

TEST_F(RenderTest, SoftwareDeviceMirrorsAndTurnsSprites) {
    // Left half red, right half blue.
    WriteText(
        dir / "resources/Textures/Halves.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8"><rect width="8" height="8" fill="#ff0000"/>)"
        R"(<rect x="8" width="8" height="8" fill="#0000ff"/></svg>)");
    auto device = engine::SdlDevice::Offscreen(320, 180);
    ASSERT_TRUE(device);
    engine::RenderSystem::Get().SetDevice(device.get());
    AddCamera()->orthographicSize(90);
    auto add = [&](const char* name, engine::Vector3 at) {
        auto* r = AddSprite(name, at);
        r->sprite(engine::SpriteStore::GetTexture("Textures/Halves"));
        r->transform()->localScale({4, 4, 1});  // 64 x 32
        return r;
    };
    add("Plain", {-100, 40, 0});
    add("FlipX", {100, 40, 0})->flipX(true);
    add("Mirrored", {-100, -40, 0})->transform()->localScale({-4, 4, 1});
    add("Turned", {100, -40, 0})->transform()->eulerAngles({0, 0, 180});
    auto* line = world->CreateObject("Line")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-150, 0, 0}, {150, 0, 0}});
    line->width(4);
    line->color(engine::Color::Green());
    Frames(1);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h, error)) << error;
    struct Probe {
        const char* what;
        int x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {"plain, left half", 40, 50, {255, 0, 0}},     {"plain, right half", 80, 50, {0, 0, 255}},
        {"flipped, left half", 240, 50, {0, 0, 255}},  {"flipped, right half", 280, 50, {255, 0, 0}},
        {"mirrored, left half", 40, 130, {0, 0, 255}}, {"turned, left half", 240, 130, {0, 0, 255}},
        {"turned, right half", 280, 130, {255, 0, 0}}, {"line", 160, 90, {0, 255, 0}},
    };
    for (const Probe& p : probes) EXPECT_EQ(At(rgba, w, p.x, p.y), p.expected) << p.what;
    engine::RenderSystem::Get().SetDevice(nullptr);
}

// Quarter turns, plain and mirrored, on edges between pixels (as a scaled UI has them): each quarter
// of the picture lands where the turn takes it (the software renderer's own copy of such a quad
// mirrors it about a diagonal instead).
TEST_F(RenderTest, SoftwareDeviceTurnsSpritesByQuarters) {
    // Quarters of 8 x 4: red top left, blue top right, green bottom left, yellow bottom right.
    WriteText(
        dir / "resources/Textures/Quarters.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8">)"
        R"(<rect width="8" height="4" fill="#ff0000"/><rect x="8" width="8" height="4" fill="#0000ff"/>)"
        R"(<rect y="4" width="8" height="4" fill="#00ff00"/>)"
        R"(<rect x="8" y="4" width="8" height="4" fill="#ffff00"/></svg>)");
    auto device = engine::SdlDevice::Offscreen(320, 180);
    ASSERT_TRUE(device);
    engine::RenderSystem::Get().SetDevice(device.get());
    AddCamera()->orthographicSize(90);
    struct Case {
        const char* what;
        float x, degrees, scaleX;
        Pixel topLeft, topRight, bottomLeft, bottomRight;  // of the footprint, 32.8 x 65.6
    };
    const Pixel red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, yellow{255, 255, 0};
    const Case cases[] = {
        {"a quarter turn left", -100, 90, 4.1f, blue, yellow, red, green},
        {"a quarter turn right", 0, 270, 4.1f, green, red, yellow, blue},
        {"mirrored, then a quarter turn left", 100, 90, -4.1f, red, green, blue, yellow},
    };
    for (const Case& c : cases) {
        auto* r = AddSprite(c.what, {c.x, 0, 0});
        r->sprite(engine::SpriteStore::GetTexture("Textures/Quarters"));
        r->transform()->localScale({c.scaleX, 4.1f, 1});  // 65.6 x 32.8 before the turn
        r->transform()->eulerAngles({0, 0, c.degrees});
    }
    Frames(1);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h, error)) << error;
    const Pixel background = At(rgba, w, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int cx = 160 + static_cast<int>(c.x);
        EXPECT_EQ(At(rgba, w, cx - 8, 74), c.topLeft);
        EXPECT_EQ(At(rgba, w, cx + 8, 74), c.topRight);
        EXPECT_EQ(At(rgba, w, cx - 8, 106), c.bottomLeft);
        EXPECT_EQ(At(rgba, w, cx + 8, 106), c.bottomRight);
        // The footprint is tall, not wide.
        EXPECT_EQ(At(rgba, w, cx - 14, 61), c.topLeft);
        EXPECT_EQ(At(rgba, w, cx + 13, 120), c.bottomRight);
        EXPECT_EQ(At(rgba, w, cx - 20, 90), background) << "beside it";
        EXPECT_EQ(At(rgba, w, cx, 54), background) << "above it";
    }
    engine::RenderSystem::Get().SetDevice(nullptr);
}

// A small sprite turned by quarters on edges between pixels covers the same whole pixels whichever
// way it is turned or mirrored: the turned copy lands on the footprint, not a pixel or two beside it.
TEST_F(RenderTest, SoftwareDeviceTurnsSmallSpritesOntoTheirFootprint) {
    auto device = engine::SdlDevice::Offscreen(320, 180);
    ASSERT_TRUE(device);
    engine::RenderSystem::Get().SetDevice(device.get());
    AddCamera()->orthographicSize(90);
    struct Case {
        float degrees, scaleX;
    };
    const Case cases[] = {{0, 1}, {90, 1}, {270, 1}, {90, -1}, {270, -1}};
    std::vector<std::array<int, 4>> boxes;  // first and last column and row drawn
    for (const Case& c : cases) {
        auto* r = AddSprite("Turned", {-6.67f, 0, 0});
        r->sprite(engine::SpriteStore::GetTexture("Textures/Red"));
        r->transform()->eulerAngles({0, 0, c.degrees});
        // 21.3 x 13.3 upright, 13.3 wide and 21.3 high when turned (as a 32 x 20 sprite at 2/3).
        if (c.degrees == 0)
            r->transform()->localScale({1.666f, 2.666f, 1});
        else
            r->transform()->localScale({c.scaleX * 2.666f, 1.666f, 1});
        Frames(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(device->ReadPixels(rgba, w, h, error)) << error;
        std::array<int, 4> box{w, -1, h, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(rgba, w, x, y) == Pixel{255, 0, 0}) {
                    box = {std::min(box[0], x), std::max(box[1], x), std::min(box[2], y),
                           std::max(box[3], y)};
                }
        boxes.push_back(box);
        engine::World::DestroyImmediate(r->gameObject());
    }
    // Edges at x 146.7 .. 160 and y 79.3 .. 100.7: 13 columns and 22 rows.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i], (std::array<int, 4>{147, 159, 79, 100})) << "case " << i;
    engine::RenderSystem::Get().SetDevice(nullptr);
}

// Rectangles that meet at fractions of a pixel (the slices of a scaled frame) leave no pixel between
// them undrawn, and do not overlap.
TEST_F(RenderTest, SoftwareDeviceLeavesNoSeamBetweenNeighbouringRectangles) {
    auto device = engine::SdlDevice::Offscreen(32, 4);
    ASSERT_TRUE(device);
    device->BeginFrame();
    device->Clear(engine::Color32(0, 0, 0, 255));
    const float edges[] = {0, 10.6f, 21.3f, 32};
    const engine::Color32 half(255, 255, 255, 128);
    std::vector<engine::Vertex> quads;
    for (int i = 0; i < 3; ++i)
        for (auto [x, y] :
             {std::pair{edges[i], 0.0f}, {edges[i + 1], 0.0f}, {edges[i + 1], 4.0f}, {edges[i], 4.0f}})
            quads.push_back({x, y, half, 0, 0});
    device->DrawQuads(nullptr, quads);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h, error)) << error;
    for (int x = 0; x < 32; ++x) EXPECT_NEAR(At(rgba, w, x, 2).r, 128, 2) << "column " << x;
}

}  // namespace
}  // namespace render_test
