/*
 * Turns a sprite or a texture into the textured rectangles of a widget. Setters store a value and
 * mark the widget as changed; OnFill later fetches the sprite, takes the widget's local rectangle
 * and adds the geometry for its type. Both concrete classes supply sprite(), on which mainTexture
 * and MakePixelPerfect of the shared base rely. A null sprite leaves the geometry and the size
 * untouched.
 */
#include "engine/gui/UISprite.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/UIFields.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Sprite.h"

namespace engine {

template <>
struct EnumNames<UISpriteType> {
    static constexpr std::pair<UISpriteType, const char*> values[] = {{UISpriteType::Simple, "Simple"},
                                                                      {UISpriteType::Sliced, "Sliced"},
                                                                      {UISpriteType::Tiled, "Tiled"},
                                                                      {UISpriteType::Filled, "Filled"}};
};
template <>
struct EnumNames<UIFillDirection> {
    static constexpr std::pair<UIFillDirection, const char*> values[] = {
        {UIFillDirection::Horizontal, "Horizontal"}, {UIFillDirection::Vertical, "Vertical"}};
};

SK_REGISTER(UIBasicSprite) {}

SK_REGISTER(UISprite) {
    t.Field("atlas", &UISprite::atlas_)
        .Field("spriteName", &UISprite::spriteName_)
        .Field("spriteType", &UISprite::type_)
        .Field("fillAmount", &UISprite::fillAmount_)
        .Field("fillDirection", &UISprite::fillDirection_)
        .Field("invert", &UISprite::invert_)
        .Field("border", &UISprite::border_);
}

SK_REGISTER(UITexture) {
    t.Field("texture", &UITexture::texture_);
}

void UISprite::atlas(std::string path) {
    if (path != atlas_) {
        atlas_ = std::move(path);
        MarkAsChanged();
    }
}

void UISprite::spriteName(std::string name) {
    if (name != spriteName_) {
        spriteName_ = std::move(name);
        MarkAsChanged();
    }
}

void UISprite::type(UISpriteType t) {
    if (t != type_) {
        type_ = t;
        MarkAsChanged();
    }
}

void UISprite::fillAmount(float f) {
    // Clamped before the comparison, so setting 1.5 on a full sprite changes nothing and triggers
    // no rebuild.
    f = std::clamp(f, 0.0f, 1.0f);
    if (f != fillAmount_) {
        fillAmount_ = f;
        MarkAsChanged();
    }
}

void UISprite::fillDirection(UIFillDirection d) {
    if (d != fillDirection_) {
        fillDirection_ = d;
        MarkAsChanged();
    }
}

void UISprite::invert(bool i) {
    if (i != invert_) {
        invert_ = i;
        MarkAsChanged();
    }
}

void UISprite::border(Rect b) {
    // Unlike the other setters this one does not compare, so setting the same border again still
    // marks the widget.
    border_ = b;
    MarkAsChanged();
}

std::shared_ptr<const Sprite> UISprite::sprite() const {
    // Either name missing means there is nothing to look up, and OnFill then draws nothing.
    if (atlas_.empty() || spriteName_.empty()) return nullptr;
    return SpriteStore::Get(atlas_, spriteName_);
}

const Texture* UIBasicSprite::mainTexture() const {
    auto s = sprite();
    return s ? s->texture().get() : nullptr;
}

void UIBasicSprite::MakePixelPerfect() {
    // Sprite sizes are floats and are rounded to the nearest whole unit. Without a sprite the
    // widget keeps its dimensions.
    if (auto s = sprite())
        SetDimensions(static_cast<int>(std::lround(s->rect().width)),
                      static_cast<int>(std::lround(s->rect().height)));
}

void UISprite::OnFill(UIGeometry& g) {
    auto s = sprite();
    if (!s) return;
    const Rect r = localRect();
    const float u0 = s->u0(), v0 = s->v0(), u1 = s->u1(), v1 = s->v1();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    switch (type_) {
        case UISpriteType::Simple:
            // The first v passed belongs to the top edge y1 and the second to the bottom edge y0;
            // the cases below keep this order.
            g.AddRect(x0, y0, x1, y1, u0, v0, u1, v1, color_);
            break;
        case UISpriteType::Sliced: {
            const float pw = s->rect().width, ph = s->rect().height;
            // The border coordinates divide by these sizes.
            if (pw <= 0 || ph <= 0) return;
            // Borders that do not fit are shrunk in proportion.
            float bl = border_.x, bb = border_.y, br = border_.width, bt = border_.height;
            // Left and right borders of 30 on a widget 40 wide give 40 / 60, so each shrinks to 20
            // and no middle is left. The test for a sum above 0 guards the division.
            const float kx = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
            const float ky = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
            const float xs[4] = {x0, x0 + bl * kx, x1 - br * kx, x1};
            const float ys[4] = {y0, y0 + bb * ky, y1 - bt * ky, y1};
            const float du = u1 - u0, dv = v1 - v0;
            // Texture cuts use the full borders, not the shrunk ones, so a squeezed corner still
            // shows its whole image.
            const float us[4] = {u0, u0 + du * bl / pw, u1 - du * br / pw, u1};
            // v runs down the image: the bottom row is the largest v.
            const float vs[4] = {v1, v1 - dv * bb / ph, v0 + dv * bt / ph, v0};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    // Skips empty cells, such as those of a zero border or of a middle the borders
                    // have used up.
                    if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                    g.AddRect(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j + 1], us[i + 1], vs[j], color_);
                }
            break;
        }
        case UISpriteType::Tiled: {
            const float tw = s->rect().width, th = s->rect().height;
            if (tw <= 0 || th <= 0) return;
            // Tiles start at the lower left. The small tolerance keeps rounding errors from adding
            // a sliver of a tile at the far edge.
            for (float y = y0; y < y1 - 1e-3f; y += th)
                for (float x = x0; x < x1 - 1e-3f; x += tw) {
                    const float xe = std::min(x + tw, x1), ye = std::min(y + th, y1);
                    // The last tile is cut, not squeezed: with tiles 40 wide on a width of 100,
                    // the third spans 80 to 100 and takes half of the u range.
                    const float ue = u0 + (u1 - u0) * (xe - x) / tw;
                    // A cut top row keeps the lower part of the image, so v1 stays fixed at the
                    // bottom and only the top v moves.
                    const float vt = v1 - (v1 - v0) * (ye - y) / th;
                    g.AddRect(x, y, xe, ye, u0, vt, ue, v1, color_);
                }
            break;
        }
        case UISpriteType::Filled: {
            const float f = fillAmount_;
            if (f <= 0) return;
            if (fillDirection_ == UIFillDirection::Horizontal) {
                // Rectangle and texture range are cut by the same fraction, so the visible part is
                // not stretched.
                if (!invert_)
                    g.AddRect(x0, y0, x0 + (x1 - x0) * f, y1, u0, v0, u0 + (u1 - u0) * f, v1, color_);
                else
                    g.AddRect(x1 - (x1 - x0) * f, y0, x1, y1, u1 - (u1 - u0) * f, v0, u1, v1, color_);
            } else {
                // Fills from the bottom up: at 0.25 on a height of 200, the lowest 50 units show
                // the bottom quarter of the image. Inverted, the top quarter shows at the top.
                if (!invert_)
                    g.AddRect(x0, y0, x1, y0 + (y1 - y0) * f, u0, v1 - (v1 - v0) * f, u1, v1, color_);
                else
                    g.AddRect(x0, y1 - (y1 - y0) * f, x1, y1, u0, v0, u1, v0 + (v1 - v0) * f, color_);
            }
            break;
        }
    }
}

void UITexture::texture(std::string path) {
    if (path != texture_) {
        texture_ = std::move(path);
        MarkAsChanged();
    }
}

std::shared_ptr<const Sprite> UITexture::sprite() const {
    // An empty path means no texture and skips the store lookup.
    return texture_.empty() ? nullptr : SpriteStore::GetTexture(texture_);
}

void UITexture::OnFill(UIGeometry& g) {
    auto s = sprite();
    if (!s) return;
    const Rect r = localRect();
    // Always one stretched rectangle; the fill types and borders belong to UISprite alone.
    g.AddRect(r.x, r.y, r.x + r.width, r.y + r.height, s->u0(), s->v0(), s->u1(), s->v1(), color_);
}

}  // namespace engine
