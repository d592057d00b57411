/*
 * Looks the offset up by name: an unknown name reads as Vector2{} and writes nothing.
 */
#include "engine/render/Material.h"

namespace engine {

Vector2 Material::GetTextureOffset(std::string_view name) const {
    return name == kMainTex ? mainTextureOffset_ : Vector2{};
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    if (name == kMainTex) mainTextureOffset_ = offset;
}

}  // namespace engine
