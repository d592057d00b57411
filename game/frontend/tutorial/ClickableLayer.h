#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class UIWidget;
}  // namespace engine

// One screen rectangle the tutorial may let touches through, in UI world units; edges count as
// inside and z is ignored.
class ClickArea {
public:
    engine::Vector3 p1;  // lower left
    engine::Vector3 p2;  // upper right

    ClickArea() = default;
    ClickArea(engine::Vector3 lowerLeft, engine::Vector3 upperRight) : p1(lowerLeft), p2(upperRight) {}

    bool isContain(engine::Vector3 p) const {
        return p1.x <= p.x && p.x <= p2.x && p1.y <= p.y && p.y <= p2.y;
    }
    engine::Vector3 GetCenterPos() const { return (p1 + p2) * 0.5f; }
    engine::Vector2 GetAreaSize() const;
    void SetClick(bool flag) { isClick = flag; }
    bool IsClick() const { return isClick; }

private:
    bool isClick = false;
};

// A named group of click areas: the active widgets below one child of the tutorial's layer root,
// each an area under its widget's name. The table is built once per World and kept, so the areas'
// on/off flags outlive scene loads.
class ClickableLayer {
public:
    std::map<std::string, ClickArea> clickAreaDic;
    engine::Ref<engine::Transform> root;

    explicit ClickableLayer(engine::Transform* layer);

    // Builds the table from the children of layerRoot, the first call of the World only.
    static void Init(engine::Transform* layerRoot);
    // Unknown layer or area names are ignored.
    static void SetClick(const std::string& layerName, const std::string& areaName, bool flag);
    static bool IsTapable(const std::string& layerName, engine::Vector3 p);
    // Zero for an unknown layer or area.
    static engine::Vector3 GetAreaPos(const std::string& layerName, const std::string& areaName);
    static engine::Vector2 GetAreaSize(const std::string& layerName, const std::string& areaName);
    static std::vector<ClickableLayer> GenerateCALList(engine::Transform* root);
    static bool IsInited() { return table_->isInited; }
    static const std::map<std::string, ClickableLayer>& allLayer() { return table_->allLayer; }
    // The area, or null for an unknown layer or area.
    static const ClickArea* Find(const std::string& layerName, const std::string& areaName);

    void GenerateClickAreaList(const std::vector<engine::UIWidget*>& widgets);
    engine::Vector3 _getAreaPos(const std::string& name) const;
    engine::Vector2 _getAreaSize(const std::string& name) const;
    bool _isTapable(engine::Vector3 p) const;

private:
    struct Table {
        std::map<std::string, ClickableLayer> allLayer;
        bool isInited = false;
    };
    static ClickableLayer* Layer(const std::string& name);
    static inline engine::PerWorld<Table> table_;
};
