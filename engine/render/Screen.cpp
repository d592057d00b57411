/*
 * Keeps a drawing size for each World, starting from the defaults and held to at least 1 by 1, so
 * dividing by it never meets zero.
 */
#include "engine/render/Screen.h"

#include "engine/scene/PerWorld.h"

namespace engine {
namespace {
struct Size {
    int width = Screen::kDefaultWidth, height = Screen::kDefaultHeight;
};
PerWorld<Size> g_size;
}  // namespace

int Screen::width() {
    return g_size->width;
}
int Screen::height() {
    return g_size->height;
}
void Screen::SetSize(int width, int height) {
    g_size->width = width < 1 ? 1 : width;
    g_size->height = height < 1 ? 1 : height;
}

}  // namespace engine
