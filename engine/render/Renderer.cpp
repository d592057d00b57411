/*
 * Lists a renderer with its World's RenderSystem while it is enabled, and settles which material
 * it draws with: its own copy, a shared one or the World's default.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {
PerWorld<std::shared_ptr<Material>> g_defaultMaterial([] { return std::make_shared<Material>(); });
}  // namespace

SK_REGISTER(Renderer) {
    t.Field("sortingLayerName", &Renderer::sortingLayerName_).Field("sortingOrder", &Renderer::sortingOrder_);
}

Renderer::~Renderer() {
    if (RenderSystem* s = RenderSystem::TryGet()) s->renderers().Remove(this);
}

void Renderer::OnEnable() {
    RenderSystem::Get().renderers().Add(this);
}

void Renderer::OnDisable() {
    RenderSystem::Get().renderers().Remove(this);
}

Material& Renderer::material() {
    if (!ownMaterial_) {
        // Copying through sharedMaterial() also covers a null material_, so that edits never reach
        // the World's default.
        material_ = std::make_shared<Material>(sharedMaterial());
        ownMaterial_ = true;
    }
    return *material_;
}

const Material& Renderer::sharedMaterial() const {
    return material_ ? *material_ : **g_defaultMaterial;
}

void Renderer::sharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // Forgets any private copy, so the next material() call copies the new one.
    ownMaterial_ = false;
}

}  // namespace engine
