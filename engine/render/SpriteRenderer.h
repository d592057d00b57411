#pragma once
#include <memory>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws one sprite at its object's transform, tinted by a colour (alpha fades it), optionally
// flipped about its pivot. Without a sprite (or with one that cannot be found) it draws nothing.
class SpriteRenderer : public Renderer {
    SK_COMPONENT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_.get(); }
    void sprite(std::shared_ptr<const Sprite> s) { sprite_ = SpriteRef(std::move(s)); }
    void sprite(SpriteRef s) { sprite_ = std::move(s); }
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void flipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void flipY(bool on) { flipY_ = on; }

    void Draw(DrawContext& ctx) const override;

private:
    SpriteRef sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
};

}  // namespace engine
