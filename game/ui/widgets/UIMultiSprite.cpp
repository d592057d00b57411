/*
 * Passes a sprite name, pixel-perfect request or size on to the UISprite found on its own object.
 * Awake stores the component, and the calls after it go through the sprite() cast; when that gives
 * null, setters do nothing and sizes read 0.
 */
#include "game/ui/widgets/UIMultiSprite.h"

#include "engine/gui/UISprite.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"

SK_REGISTER(UIMultiSprite) {
    t.Field("atlases", &UIMultiSprite::atlases);
}

void UIMultiSprite::Awake() {
    sprite_ = GetComponent<engine::UISprite>();
}

engine::UISprite* UIMultiSprite::sprite() const {
    return dynamic_cast<engine::UISprite*>(sprite_.get());
}

void UIMultiSprite::SetSprite(const std::string& spriteName) {
    engine::UISprite* s = sprite();
    if (!s) return;
    // The first listed atlas holding the name wins. If none does, the sprite keeps its atlas and
    // still gets the name.
    for (const std::string& path : atlases)
        if (auto atlas = engine::SpriteStore::GetAtlas(path); atlas && atlas->Find(spriteName)) {
            s->atlas(path);
            break;
        }
    s->spriteName(spriteName);
}

void UIMultiSprite::MakePixelPerfect() {
    if (engine::UISprite* s = sprite()) s->MakePixelPerfect();
}

int UIMultiSprite::width() const {
    engine::UISprite* s = sprite();
    return s ? s->width() : 0;
}

void UIMultiSprite::width(int w) {
    if (engine::UISprite* s = sprite()) s->width(w);
}

int UIMultiSprite::height() const {
    engine::UISprite* s = sprite();
    return s ? s->height() : 0;
}

void UIMultiSprite::height(int h) {
    if (engine::UISprite* s = sprite()) s->height(h);
}
