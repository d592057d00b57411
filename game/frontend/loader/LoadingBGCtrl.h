#pragma once
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class UITexture;
}

// Picks the loading screen's background for the screen's aspect and sizes it to cover the
// active UI.
class LoadingBGCtrl : public engine::Behaviour {
    SK_COMPONENT(LoadingBGCtrl, engine::Behaviour)
public:
    engine::Ref<engine::UITexture> texture;
    std::vector<engine::Vector2> srcBGSizes;
    std::vector<std::string> srcTextures;

    // The active size without a UI root manager.
    static constexpr float FallbackWidth = 2400, FallbackHeight = 1350;

    // The index whose aspect is nearest to width / height (the first on a tie), over the lists'
    // common length; -1 when that is 0.
    static int ChooseIndex(const std::vector<engine::Vector2>& sizes, size_t count, float width,
                           float height);
    // The texture's size for a picture of `reference` on an active UI of `active`.
    static engine::Vector2 CoverSize(engine::Vector2 active, engine::Vector2 reference);

    void Start() override;
    void OnDestroy() override;
};
