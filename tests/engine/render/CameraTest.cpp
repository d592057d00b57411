/*
 * Checks an orthographic camera's conversions between world, screen and viewport, the size of its
 * view, the choice of the main camera and the order in which cameras draw. The conversion tests
 * work on a screen of 1280 by 720 pixels with its origin at the lower left. The drawing test
 * attaches a recording device to the shared render system and reads back the clears and the
 * viewport; the others need no device.
 */
#include "engine/render/Camera.h"

#include "engine/render/Screen.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace render_test {
namespace {

using engine::Camera;
using engine::Rect;
using engine::Vector3;

// The text names the case and the conversion, since one test body runs through many of both.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

TEST_F(RenderTest, CameraConvertsBetweenWorldScreenAndViewport) {
    struct Case {
        const char* what;
        Vector3 cameraAt;
        float zDegrees;
        float size;
        Rect viewport;
        // One point in three coordinate systems, so each row serves the conversions in both
        // directions.
        Vector3 world, screen, viewportPoint;
    };
    // The size is half the height of the view: 360 shows 720 units, one to a pixel, and 720 shows
    // two to a pixel. The z of a screen or viewport point is its distance in front of the camera,
    // so world z 5 seen from -10 gives 15. With the camera turned a quarter, world up points to
    // its right: 100 units up lands at pixel 740, and 740 / 1280 is 0.578125.
    const Case cases[] = {
        {"centre", {0, 0, -10}, 0, 360, {0, 0, 1, 1}, {0, 0, 0}, {640, 360, 10}, {0.5f, 0.5f, 10}},
        {"lower left corner", {0, 0, -10}, 0, 360, {0, 0, 1, 1}, {-640, -360, 0}, {0, 0, 10}, {0, 0, 10}},
        {"upper right corner", {0, 0, -10}, 0, 360, {0, 0, 1, 1}, {640, 360, 0}, {1280, 720, 10}, {1, 1, 10}},
        {"after a move",
         {100, 50, -10},
         0,
         360,
         {0, 0, 1, 1},
         {100, 50, 5},
         {640, 360, 15},
         {0.5f, 0.5f, 15}},
        {"moved, a corner", {1000, 0, -10}, 0, 360, {0, 0, 1, 1}, {360, 360, 0}, {0, 720, 10}, {0, 1, 10}},
        {"zoomed out", {0, 0, -10}, 0, 720, {0, 0, 1, 1}, {1280, 720, 0}, {1280, 720, 10}, {1, 1, 10}},
        {"right half viewport",
         {0, 0, -10},
         0,
         360,
         {0.5f, 0, 0.5f, 1},
         {0, 0, 0},
         {960, 360, 10},
         {0.5f, 0.5f, 10}},
        {"right half, its left edge",
         {0, 0, -10},
         0,
         360,
         {0.5f, 0, 0.5f, 1},
         {-320, 0, 0},
         {640, 360, 10},
         {0, 0.5f, 10}},
        {"turned a quarter",
         {0, 0, -10},
         90,
         360,
         {0, 0, 1, 1},
         {0, 100, 0},
         {740, 360, 10},
         {0.578125f, 0.5f, 10}},
    };
    Camera* cam = AddCamera();
    for (const Case& c : cases) {
        // All four settings are written for every row, so nothing is left over from the one
        // before.
        cam->transform()->position(c.cameraAt);
        cam->transform()->eulerAngles({0, 0, c.zDegrees});
        cam->orthographicSize(c.size);
        cam->rect(c.viewport);
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, std::string(c.what) + ": world to screen");
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewportPoint,
                   std::string(c.what) + ": world to viewport");
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, std::string(c.what) + ": screen to world");
        ExpectNear(cam->ViewportToWorldPoint(c.viewportPoint), c.world,
                   std::string(c.what) + ": viewport to world");
        ExpectNear(cam->ScreenToViewportPoint(c.screen), c.viewportPoint,
                   std::string(c.what) + ": screen to viewport");
    }
}

// Pointers reach the battlefield this way: the screen's pixels onto the world through the camera's
// viewport, and back.
TEST_F(RenderTest, ScreenAndWorldMeetThroughTheViewport) {
    Camera* cam = AddCamera();
    cam->transform()->position({1000, 200, -10});
    cam->orthographicSize(360);
    const auto world = [&](float x, float y) {
        // A depth of 10 from a camera at z -10 lands on the plane z = 0.
        const Vector3 w = cam->ScreenToWorldPoint({x, y, 10});
        return engine::Vector2{w.x, w.y};
    };
    EXPECT_EQ(world(640, 360), (engine::Vector2{1000, 200}));
    // Half the view is 640 by 360 units, so the lower left corner is 1000 - 640 and 200 - 360.
    EXPECT_EQ(world(0, 0), (engine::Vector2{360, -160}));
    EXPECT_EQ(world(1280, 720), (engine::Vector2{1640, 560}));
    // The right half of the screen: a narrower view around the same centre.
    cam->rect({0.5f, 0, 0.5f, 1});
    // Pixel 960 is the middle of the right half, which runs from 640 to 1280.
    EXPECT_EQ(world(960, 360), (engine::Vector2{1000, 200}));
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
    // Two of these points lie outside the camera's viewport, and one is off the screen altogether.
    // They must come back unchanged, so the conversions may not clamp.
    for (Vector3 p : {Vector3{700, 10, 10}, Vector3{1200, 700, 10}, Vector3{-50, 900, 10}})
        ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(p)), p, "round trip");
}

TEST_F(RenderTest, ViewSizeFollowsTheScreenAndTheOrthographicSize) {
    Camera* cam = AddCamera();
    EXPECT_FLOAT_EQ(cam->viewWidth(), 1280);
    EXPECT_FLOAT_EQ(cam->viewHeight(), 720);
    engine::Screen::SetSize(1920, 1080);
    cam->orthographicSize(540);
    // The height is twice the size, 1080, and the width follows from the screen's shape: 1080 *
    // 1920 / 1080.
    EXPECT_FLOAT_EQ(cam->viewWidth(), 1920);
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.0f / 1080.0f);
    // Headless keeps the maths: no device was ever attached.
    EXPECT_FALSE(engine::RenderSystem::Get().drawing());
}

TEST_F(RenderTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // The false leaves out the MainCamera tag, so this camera is never the main one.
    Camera* side = AddCamera("Side", false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = AddCamera("First");
    Camera* second = AddCamera("Second");
    EXPECT_EQ(Camera::main(), first);
    first->enabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the object takes its camera out just as disabling the component does.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->enabled(true);
    EXPECT_EQ(Camera::main(), first);
    engine::World::Destroy(first->gameObject());
    // Destroy only marks the object; the flush carries it out. The second camera is still
    // inactive, so no main one is left.
    world->FlushDestroys();
    EXPECT_EQ(Camera::main(), nullptr);
    side->depth(-1);
    second->gameObject()->SetActive(true);
    // Cameras without the tag are listed too, and the destroyed one is gone.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{side, second}));
}

TEST_F(RenderTest, CamerasDrawInDepthOrderEachIntoItsViewport) {
    RecordingDevice device;
    engine::RenderSystem::Get().SetDevice(&device);
    Camera* back = AddCamera("Back");
    back->backgroundColor(engine::Color::Red());
    Camera* front = AddCamera("Front", false);
    front->depth(1);
    // In pixels this is 320 by 360 from the lower left corner.
    front->rect({0, 0, 0.25f, 0.5f});
    front->backgroundColor(engine::Color::Blue());
    Camera* none = AddCamera("NoClear", false);
    none->depth(2);
    // Clears depth but no colour, so the device records two clears for three cameras.
    none->clearFlags(engine::CameraClearFlags::Depth);
    Frames(1);
    ASSERT_EQ(device.clears.size(), 2u);
    // Red before blue shows that the lower depth was drawn first.
    EXPECT_EQ(device.clears[0], engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(device.clears[1], engine::Color32(0, 0, 255, 255));
    EXPECT_EQ(engine::RenderSystem::Get().stats().cameras, 3);
    // The last viewport set is the third camera's, the whole screen; the second was the lower left quarter.
    EXPECT_EQ(device.viewport, (std::vector<int>{0, 0, 1280, 720}));
    // The device is a local, so the render system must let go of it before the test returns.
    engine::RenderSystem::Get().SetDevice(nullptr);
}

}  // namespace
}  // namespace render_test
