/*
 * Chooses a loading background by comparing the screen's aspect with the listed picture sizes,
 * then sizes the texture widget to cover the active UI. The sizes and the texture names are
 * parallel lists, so one index serves both. The pick uses the screen's own size, while the final
 * size uses the UI root's active size.
 */
#include "game/frontend/loader/LoadingBGCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/gui/UISprite.h"
#include "engine/render/Screen.h"
#include "engine/resources/Fields.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ui/screen/UIRootManager.h"

SK_REGISTER(LoadingBGCtrl) {
    t.Field("texture", &LoadingBGCtrl::texture)
        .Field("srcBGSizes", &LoadingBGCtrl::srcBGSizes)
        .Field("srcTextures", &LoadingBGCtrl::srcTextures);
}

int LoadingBGCtrl::ChooseIndex(const std::vector<engine::Vector2>& sizes, size_t count, float width,
                               float height) {
    const float want = width / height;
    int best = -1;
    // Starting from infinity lets the first finite difference win. An infinite or NaN difference
    // fails the comparison below, so best stays -1 when no size is usable.
    float bestDiff = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < std::min(count, sizes.size()); ++i) {
        // A size without width or height has no aspect (NaN or infinite) and is never chosen.
        const float diff = std::fabs(sizes[i].x / sizes[i].y - want);
        if (diff < bestDiff) {
            bestDiff = diff;
            best = static_cast<int>(i);
        }
    }
    return best;
}

engine::Vector2 LoadingBGCtrl::CoverSize(engine::Vector2 active, engine::Vector2 reference) {
    const float scale = UIBackgroundSizeAdapter::CalcAdaptScale(active, reference);
    // Start casts these values to int, which would cut a fraction off and leave the picture short,
    // so they are rounded up first. A 1001 x 500 picture at scale 1.5 gives 1502 x 752.
    return {std::ceil(reference.x * scale), std::ceil(reference.y * scale) + 2};
}

void LoadingBGCtrl::Start() {
    engine::UITexture* tex = texture.get();
    if (!tex) return;
    // The shorter list sets the bound, which keeps the index valid in both lists below.
    const size_t count = std::min(srcBGSizes.size(), srcTextures.size());
    const int i = ChooseIndex(srcBGSizes, count, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height()));
    // Without a usable size the widget keeps its width and height.
    if (i < 0) {
        tex->texture("");
        return;
    }
    tex->texture(srcTextures[i]);
    engine::Vector2 active{FallbackWidth, FallbackHeight};
    if (UIRootManager::Exist())
        active = {UIRootManager::inst()->ActiveWidth(), UIRootManager::inst()->ActiveHeight()};
    const engine::Vector2 size = CoverSize(active, srcBGSizes[i]);
    tex->width(static_cast<int>(size.x));
    tex->height(static_cast<int>(size.y));
}

void LoadingBGCtrl::OnDestroy() {
    srcTextures.clear();
    texture = nullptr;
}
