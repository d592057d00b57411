#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/support/TestSupport.h"

namespace render_test {

inline constexpr double kFrame = 1.0 / 30.0;

// Keeps what the render system hands over, call by call.
class RecordingDevice final : public engine::RenderDevice {
public:
    struct Call {
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
    };
    RecordingDevice(int w = 1280, int h = 720) : w_(w), h_(h) {}
    bool draws() const override { return true; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void BeginFrame() override {
        calls.clear();
        clears.clear();
    }
    void SetViewport(int x, int y, int w, int h) override { viewport = {x, y, w, h}; }
    void Clear(engine::Color32 c) override { clears.push_back(c); }
    void DrawQuads(const engine::Texture* t, const std::vector<engine::Vertex>& v) override {
        calls.push_back({t, v});
    }
    void EndFrame() override {}

    // The red byte of each quad's first corner, in drawing order: renderers tinted apart.
    std::vector<int> QuadReds() const {
        std::vector<int> out;
        for (const Call& c : calls)
            for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) out.push_back(c.vertices[q].color.r);
        return out;
    }
    size_t Quads() const {
        size_t n = 0;
        for (const Call& c : calls) n += c.vertices.size() / 4;
        return n;
    }

    std::vector<Call> calls;
    std::vector<engine::Color32> clears;
    std::vector<int> viewport;

private:
    int w_, h_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A solid SVG of the given size, in one colour.
inline std::string SolidSvg(int w, int h, const char* fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"" + fill + "\"/></svg>";
}

// A World with a content folder of its own: "Atlas/Strip" is a 64 x 16 texture of four 16 x 16
// sprites "f0".."f3" (pivot at the centre), "Textures/Red" a whole 8 x 8 texture.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        engine::Log::SetConsole(false);
        WriteText(dir / "resources/Atlas/Strip.svg", SolidSvg(64, 16, "#ffffff"));
        WriteText(dir / "resources/Atlas/Strip.json", R"({"texture": "Atlas/Strip", "sprites": [
            {"name": "f0", "rect": [0, 0, 16, 16]}, {"name": "f1", "rect": [16, 0, 16, 16]},
            {"name": "f2", "rect": [32, 0, 16, 16]}, {"name": "f3", "rect": [48, 0, 16, 16]}]})");
        WriteText(dir / "resources/Textures/Red.svg", SolidSvg(8, 8, "#ff0000"));
        engine::Resources::SetContentDir(dir.path().string());
    }
    ~RenderTest() override {
        world.reset();
        engine::Resources::SetContentDir("");
        engine::Log::Reset();
    }

    void Frames(int n, double delta = kFrame) {
        for (int i = 0; i < n; ++i) world->Frame(delta);
    }

    // A camera at the origin looking at z = 0, one unit a pixel on a 1280 x 720 screen.
    engine::Camera* AddCamera(const std::string& name = "Main", bool mainTag = true) {
        engine::SceneObject* o = world->CreateObject(name);
        if (mainTag) o->tag("MainCamera");
        o->transform()->position({0, 0, -10});
        return o->AddComponent<engine::Camera>();
    }

    engine::SpriteRenderer* AddSprite(const std::string& name, engine::Vector3 at,
                                      const std::string& sprite = "f0") {
        engine::SceneObject* o = world->CreateObject(name);
        o->transform()->position(at);
        auto* r = o->AddComponent<engine::SpriteRenderer>();
        r->sprite(engine::SpriteRef::InAtlas("Atlas/Strip", sprite));
        return r;
    }

    test_support::TempDir dir;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

}  // namespace render_test
