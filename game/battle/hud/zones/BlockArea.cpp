/*
 * Fades one band through a small state machine. BindSeg places it and starts the fade in, Hide
 * turns it round, and Update moves the alpha each frame until it is full or the band returns to
 * its pool. The alpha lives in color, which ApplyAlpha copies to the renderer.
 */
#include "game/battle/hud/zones/BlockArea.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/pools/ObjectPoolManager.h"

SK_REGISTER(BlockArea) {
    t.Field("spriteRenderer", &BlockArea::spriteRenderer);
}

void BlockArea::BindSeg(const LineSegmentCoverCalc::LineSeg& lineSeg) {
    SKIRMISH_PATCHABLE(BlockArea, BindSeg, lineSeg);
    // The band is placed by its centre: a segment from 200 to 1000 sits at x 600.
    transform()->position({(lineSeg.start + lineSeg.end) / 2, 0, 15});
    engine::SpriteRenderer* r = spriteRenderer.get();
    if (r) {
        color = r->color();
        // The sprite is drawn at the band's size: the transform scales its own size to it.
        if (const auto& sprite = r->sprite()) {
            const engine::Vector2 own = sprite->size();
            if (own.x > 0 && own.y > 0)
                transform()->localScale({(lineSeg.end - lineSeg.start) / own.x, kHeight / own.y, 1});
        }
    }
    // A pooled band may come back with any alpha, so it is reset here.
    color.a = 0;
    ApplyAlpha();
    state = FadingIn;
}

void BlockArea::Hide() {
    SKIRMISH_PATCHABLE(BlockArea, Hide);
    state = FadingOut;
}

void BlockArea::Update() {
    if (state == FadingIn) {
        // At 3 per second a full fade in takes a third of a second.
        color.a += kFadeInPerSecond * engine::Time::deltaTime();
        if (color.a >= 1) {
            color.a = 1;
            state = Steady;
        }
        ApplyAlpha();
    } else if (state == FadingOut) {
        color.a -= kFadeOutPerSecond * engine::Time::deltaTime();
        if (color.a <= 0) {
            color.a = 0;
            // Leaving FadingOut first keeps a further Update from returning the object twice.
            state = Steady;
            ApplyAlpha();
            ObjectPoolManager::destroyPooled(gameObject());
            return;
        }
        ApplyAlpha();
    }
}

void BlockArea::ApplyAlpha() {
    if (engine::SpriteRenderer* r = spriteRenderer.get()) r->color(color);
}
