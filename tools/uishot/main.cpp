// uishot: instances one UI template on a UI root, draws two frames offscreen with SDL's software
// renderer and writes the picture as a PNG, so pages can be looked at without running the game.
//   uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT] [--model FIXTURE.json]
// A model fixture gives the page's root data context a sample view model with its values:
//   {"viewModel": "WidgetSampleModel", "values": {"Title": "...", "Gold": 5},
//    "then": {"after": 6, "values": {"Gold": 350}, "frames": 40}}
// "then" sets more values after the first frames (two, or "after") and draws "frames" more.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/gui/UIRoot.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDevice.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/bindings/SampleModel.h"

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: uishot TEMPLATE FILE.png [--content DIR] [--size WIDTHxHEIGHT] [--model FIXTURE.json]\n");
    return 2;
}

// The sample view models a fixture may name.
std::unique_ptr<Weft::Context> MakeModel(const std::string& name) {
    if (name == "WidgetSampleModel") return std::make_unique<Weft::WidgetSampleModel>();
    return nullptr;
}

template <typename T>
void Set(Weft::Property<>* p, T v) {
    static_cast<Weft::Property<T>*>(p)->SetValue(std::move(v));
}

// Each value into the property of its name, by the property's type; false with `error` otherwise.
bool SetValues(Weft::IContext& model, const Json& values, std::string& error) {
    if (!values.is_object()) return error = "\"values\" must be an object", false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto m = model.Lookup(it.key() + "Property");
        if (!m || !m->property) return error = "the model has no property " + it.key(), false;
        const Json& v = it.value();
        try {
            switch (m->property->Type()) {
                case Weft::ValueType::String:
                    Set(m->property, v.get<std::string>());
                    break;
                case Weft::ValueType::Int:
                    Set(m->property, v.get<std::int32_t>());
                    break;
                case Weft::ValueType::Float:
                    Set(m->property, v.get<float>());
                    break;
                case Weft::ValueType::Double:
                    Set(m->property, v.get<double>());
                    break;
                case Weft::ValueType::Bool:
                    Set(m->property, v.get<bool>());
                    break;
                case Weft::ValueType::Color: {
                    auto c = v.get<std::vector<float>>();
                    if (c.size() != 4) return error = it.key() + ": a colour is [r, g, b, a]", false;
                    Set(m->property, engine::Color(c[0], c[1], c[2], c[3]));
                    break;
                }
                default:
                    return error = it.key() + ": a type the fixture cannot set", false;
            }
        } catch (const std::exception& e) {
            return error = it.key() + ": " + e.what(), false;
        }
    }
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "uishot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string templatePath, out, fixturePath;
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
        } else if (args[i] == "--model" && i + 1 < args.size()) {
            fixturePath = args[++i];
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

    Json fixture;
    if (!fixturePath.empty()) {
        std::vector<engine::ContentProblem> problems;
        auto j = engine::Resources::ReadJson(fixturePath, problems);
        if (!j) return Fail(problems.empty() ? "cannot read " + fixturePath : problems[0].Text());
        fixture = *j;
        if (!fixture.is_object() || !fixture.contains("viewModel") || !fixture["viewModel"].is_string())
            return Fail(fixturePath + ": a fixture names its \"viewModel\"");
    }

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
        engine::SceneObject* page = engine::Instantiate(*t, camera);
        std::unique_ptr<Weft::Context> model;
        if (!fixture.is_null()) {
            const std::string name = fixture["viewModel"].get<std::string>();
            model = MakeModel(name);
            if (!model) return Fail("no sample view model named \"" + name + "\"");
            auto* context = page->GetComponentInChildren<Weft::WidgetRootContext>();
            if (!context) return Fail("the template has no root data context for the model");
            std::string error;
            if (fixture.contains("values") && !SetValues(*model, fixture["values"], error))
                return Fail(fixturePath + ": " + error);
            context->SetContext(model.get());
        }
        const Json then = model && fixture.contains("then") ? fixture["then"] : Json();
        const int first = then.is_object() ? std::max(2, then.value("after", 2)) : 2;
        for (int i = 0; i < first; ++i) world.Frame(1.0 / 30.0);
        if (then.is_object()) {
            std::string error;
            if (then.contains("values") && !SetValues(*model, then["values"], error))
                return Fail(fixturePath + ": " + error);
            const int frames = then.value("frames", 0);
            for (int i = 0; i < frames; ++i) world.Frame(1.0 / 30.0);
        }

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
