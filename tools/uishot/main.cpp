// uishot: instances one UI template on a UI root, draws two frames offscreen with SDL's software
// renderer and writes the picture as a PNG, so pages can be looked at without running the game.
//   uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gui/UIRoot.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT]\n");
    return 2;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "uishot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string templatePath, out;
    std::error_code ec;
    std::string content = std::filesystem::is_directory("content", ec) ? "content" : SK_SOURCE_DIR "/content";
    int width = 1280, height = 720;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content" && i + 1 < args.size()) {
            content = args[++i];
        } else if (args[i] == "--size" && i + 1 < args.size()) {
            if (std::sscanf(args[++i].c_str(), "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 8192 || height > 8192)
                return Usage();
        } else if (!args[i].empty() && args[i][0] == '-') {
            return Usage();
        } else if (templatePath.empty()) {
            templatePath = args[i];
        } else if (out.empty()) {
            out = args[i];
        } else {
            return Usage();
        }
    }
    if (templatePath.empty() || out.empty()) return Usage();

    int code = 0;
    {
        engine::World world;
        engine::Resources::SetContentDir(content);
        auto device = engine::SdlDevice::Offscreen(width, height);
        if (!device) return Fail(std::string("no offscreen renderer: ") + SDL_GetError());
        engine::RenderSystem::Get().SetDevice(device.get());
        engine::UIRoot* root = engine::UIRoot::Create();
        auto t = engine::Resources::Load<engine::Template>(templatePath);
        if (!t) return Fail("no template at \"" + templatePath + "\" under " + content + "/resources");
        engine::Transform* camera = root->transform()->Find("Camera");
        engine::Instantiate(*t, camera);
        for (int i = 0; i < 2; ++i) world.Frame(1.0 / 30.0);

        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string error;
        if (!device->ReadPixels(rgba, w, h, error)) {
            code = Fail("cannot read the picture: " + error);
        } else {
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
            if (!s || IMG_SavePNG(s, out.c_str()) != 0) {
                code = Fail("cannot write " + out + ": " + SDL_GetError());
                std::filesystem::remove(out, ec);  // no half-written picture left behind
            }
            if (s) SDL_FreeSurface(s);
        }
        engine::RenderSystem::Get().SetDevice(nullptr);
    }
    return code;
}
