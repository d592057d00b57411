#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/ComponentList.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

class DrawContext;

// What draws something for the cameras. Renderers are drawn back to front: by sorting layer (the
// order of SortingLayers), then sorting order, then the farther z first, then creation order;
// consecutive ones with the same texture go to the device in one batch. Only enabled renderers on
// active objects draw, and only for cameras whose culling mask holds the object's layer.
class Renderer : public Component {
    SK_COMPONENT(Renderer, Component)
public:
    ~Renderer() override;

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void sortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int order) { sortingOrder_ = order; }

    // This renderer's own material, copied from the shared one on first use, so that changing it
    // (a parallax layer's texture offset) leaves other renderers alone.
    Material& material();
    // The material it draws with, shared until material() is asked for.
    const Material& sharedMaterial() const;
    void sharedMaterial(std::shared_ptr<Material> m);

    void OnEnable() override;
    void OnDisable() override;

    // Adds what it shows to the camera's picture.
    virtual void Draw(DrawContext& ctx) const = 0;

protected:
    Renderer() = default;

private:
    template <typename>
    friend class detail::ComponentList;
    size_t listSlot_ = detail::kNotListed;

    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    std::shared_ptr<Material> material_;  // null: the World's default material
    bool ownMaterial_ = false;
};

}  // namespace engine
