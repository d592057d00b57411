#pragma once
#include <string_view>

#include "engine/base/Vector2.h"

namespace engine {

// What a renderer draws its texture with. The main texture offset ("_MainTex") scrolls the image
// inside the sprite's rectangle, wrapping around (parallax layers); 1 is one whole sprite.
class Material {
public:
    static constexpr std::string_view kMainTex = "_MainTex";

    Vector2 mainTextureOffset() const { return mainTextureOffset_; }
    void mainTextureOffset(Vector2 offset) { mainTextureOffset_ = offset; }
    // Only the main texture has an offset; other names are ignored (nothing else is drawn with one).
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);

private:
    Vector2 mainTextureOffset_{};
};

}  // namespace engine
