/*
 * Registers the component's fields under their document names and draws the resolved sprite with
 * its tint and flips, shifted by the shared material's texture offset.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/DrawContext.h"
#include "engine/render/RenderFields.h"

namespace engine {

SK_REGISTER(SpriteRenderer) {
    t.Field("sprite", &SpriteRenderer::sprite_)
        .Field("color", &SpriteRenderer::color_)
        .Field("flipX", &SpriteRenderer::flipX_)
        .Field("flipY", &SpriteRenderer::flipY_);
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
    const auto& s = sprite_.get();
    if (!s) return;
    ctx.DrawSprite(*s, *transform(), color_, flipX_, flipY_, sharedMaterial().mainTextureOffset());
}

}  // namespace engine
