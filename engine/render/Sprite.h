#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/resources/Resource.h"

namespace engine {

// A rectangle of a texture drawn as one picture. The rectangle is in texture pixels from the
// image's top-left corner; the pivot (0..1 of the rectangle, from its lower left) is the point
// placed at the object's position; pixelsPerUnit converts pixels to world units.
class Sprite {
public:
    Sprite(std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
           std::string name, std::string atlas = {});

    const std::string& name() const { return name_; }
    // Resource path of the sheet it came from; empty for a whole texture.
    const std::string& atlas() const { return atlas_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // Texture coordinates (0..1) of the rectangle's left, top, right and bottom edges.
    float u0() const { return u0_; }
    float v0() const { return v0_; }
    float u1() const { return u1_; }
    float v1() const { return v1_; }

private:
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
    std::string name_, atlas_;
    float u0_, v0_, u1_, v1_;
};

// A JSON sheet naming rectangles of one texture, in a fixed order:
//   {"texture": "Atlas/Soldier", "pixelsPerUnit": 1, "pivot": [0.5, 0],
//    "sprites": [{"name": "run_0", "rect": [x, y, width, height], "pivot": [0.5, 0]}, ...]}
// "pixelsPerUnit" (default 1) and "pivot" (default the centre) apply to every sprite that does not
// give its own.
class Atlas {
public:
    // Null when the sheet or its texture is missing or broken: the problem is logged, or handed back
    // in `problem` when one is given.
    static std::shared_ptr<const Atlas> Load(std::string_view path, std::string* problem = nullptr);

    const std::string& path() const { return path_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    const std::vector<std::shared_ptr<const Sprite>>& sprites() const { return sprites_; }
    // Null when the sheet has no such name (callers decide whether that is worth a word).
    std::shared_ptr<const Sprite> Find(std::string_view name) const;

private:
    std::string path_;
    std::shared_ptr<const Texture> texture_;
    std::vector<std::shared_ptr<const Sprite>> sprites_;
};

// Sheets and whole-texture sprites of the current World, each loaded once. A missing sheet,
// texture or sprite name is logged once per World and gives null, which draws nothing.
class SpriteStore {
public:
    static std::shared_ptr<const Atlas> GetAtlas(std::string_view path);
    static std::shared_ptr<const Sprite> Get(std::string_view atlas, std::string_view name);
    // The whole texture at a resource path, pivot at its centre, one pixel per unit.
    static std::shared_ptr<const Sprite> GetTexture(std::string_view path);
};

// A sprite as a template field: {"atlas": "Atlas/Soldier", "sprite": "run_0"},
// {"texture": "Textures/Sky"}, or null. Resolved on first use, so templates load without a World.
class SpriteRef {
public:
    SpriteRef() = default;
    SpriteRef(std::shared_ptr<const Sprite> sprite);
    static SpriteRef InAtlas(std::string atlas, std::string name);
    static SpriteRef OfTexture(std::string path);

    // Null when there is none or it cannot be found (logged once).
    const std::shared_ptr<const Sprite>& get() const;
    bool empty() const { return atlas_.empty() && texture_.empty() && !sprite_; }
    const std::string& atlas() const { return atlas_; }
    const std::string& name() const { return name_; }
    const std::string& texture() const { return texture_; }

private:
    std::string atlas_, name_, texture_;
    mutable std::shared_ptr<const Sprite> sprite_;
    mutable bool resolved_ = false;
};

}  // namespace engine
