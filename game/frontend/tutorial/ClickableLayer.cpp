/*
 * Answers whether a point may be tapped, from named rectangles grouped in named layers. Init fills
 * a shared table with one layer per child of a root, and each layer records the rectangles of the
 * widgets below it. The static calls look up a layer by name and pass the question to it, so Init
 * has to run first; until then every name is unknown.
 */
#include "game/frontend/tutorial/ClickableLayer.h"

#include <cmath>

#include "engine/gui/UIWidget.h"
#include "engine/scene/SceneObject.h"

// The absolute values make the order of the corners irrelevant: (2, 5) and (6, 2) give 4 by 3.
engine::Vector2 ClickArea::GetAreaSize() const {
    return {std::fabs(p2.x - p1.x), std::fabs(p2.y - p1.y)};
}

ClickableLayer::ClickableLayer(engine::Transform* layer) : root(layer) {
    if (layer) GenerateClickAreaList(layer->gameObject()->GetComponentsInChildren<engine::UIWidget>());
}

void ClickableLayer::Init(engine::Transform* layerRoot) {
    Table& t = *table_;
    if (t.isInited) return;
    // Set before the root is tested, so a null root also uses up the initialisation and leaves the
    // table empty.
    t.isInited = true;
    t.allLayer.clear();
    if (!layerRoot) return;
    for (engine::Transform* child : layerRoot->children()) {
        const std::string& name = child->gameObject()->name();
        // Among children with the same name the first one is kept.
        if (!t.allLayer.contains(name)) t.allLayer.emplace(name, ClickableLayer(child));
    }
}

ClickableLayer* ClickableLayer::Layer(const std::string& name) {
    auto it = table_->allLayer.find(name);
    return it == table_->allLayer.end() ? nullptr : &it->second;
}

const ClickArea* ClickableLayer::Find(const std::string& layerName, const std::string& areaName) {
    const ClickableLayer* layer = Layer(layerName);
    if (!layer) return nullptr;
    auto it = layer->clickAreaDic.find(areaName);
    return it == layer->clickAreaDic.end() ? nullptr : &it->second;
}

void ClickableLayer::SetClick(const std::string& layerName, const std::string& areaName, bool flag) {
    ClickableLayer* layer = Layer(layerName);
    if (!layer) return;
    auto it = layer->clickAreaDic.find(areaName);
    if (it != layer->clickAreaDic.end()) it->second.SetClick(flag);
}

bool ClickableLayer::IsTapable(const std::string& layerName, engine::Vector3 p) {
    const ClickableLayer* layer = Layer(layerName);
    return layer && layer->_isTapable(p);
}

// An unknown layer or area gives the zero vector, which looks the same as an area centred on the
// origin; Find tells the two apart by returning null.
engine::Vector3 ClickableLayer::GetAreaPos(const std::string& layerName, const std::string& areaName) {
    const ClickableLayer* layer = Layer(layerName);
    return layer ? layer->_getAreaPos(areaName) : engine::Vector3{};
}

engine::Vector2 ClickableLayer::GetAreaSize(const std::string& layerName, const std::string& areaName) {
    const ClickableLayer* layer = Layer(layerName);
    return layer ? layer->_getAreaSize(areaName) : engine::Vector2{};
}

// Builds a separate list without touching the shared table, and keeps children that share a name.
std::vector<ClickableLayer> ClickableLayer::GenerateCALList(engine::Transform* root) {
    std::vector<ClickableLayer> out;
    if (!root) return out;
    for (engine::Transform* child : root->children()) out.emplace_back(child);
    return out;
}

void ClickableLayer::GenerateClickAreaList(const std::vector<engine::UIWidget*>& widgets) {
    if (widgets.empty()) return;
    clickAreaDic.clear();
    for (engine::UIWidget* w : widgets) {
        const auto corners = w->worldCorners();  // lower left, upper left, upper right, lower right
        // Opposite corners are enough to describe the rectangle. They are copied once, so an area
        // does not follow its widget when that moves later. Among widgets with the same name the
        // last one wins, unlike the layers in Init.
        clickAreaDic[w->gameObject()->name()] = ClickArea(corners[0], corners[2]);
    }
}

engine::Vector3 ClickableLayer::_getAreaPos(const std::string& name) const {
    auto it = clickAreaDic.find(name);
    return it == clickAreaDic.end() ? engine::Vector3{} : it->second.GetCenterPos();
}

engine::Vector2 ClickableLayer::_getAreaSize(const std::string& name) const {
    auto it = clickAreaDic.find(name);
    return it == clickAreaDic.end() ? engine::Vector2{} : it->second.GetAreaSize();
}

// One clickable area around the point is enough; an overlapping area that is not clickable does
// not block it.
bool ClickableLayer::_isTapable(engine::Vector3 p) const {
    for (const auto& [name, area] : clickAreaDic)
        if (area.IsClick() && area.isContain(p)) return true;
    return false;
}
