#pragma once

namespace engine {

// Size in pixels of what the cameras draw into: the window's virtual size or the offscreen surface.
// Headless runs keep a size too, so that camera maths work the same without drawing.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // The app sets it once its video is up; a size below 1 pixel is taken as 1.
    static void SetSize(int width, int height);
};

}  // namespace engine
