#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "game/battle/hud/zones/LineSegmentCoverCalc.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class Template;
}
class BlockArea;

// The forbidden deploy zones of the selected build item: where a unit of that code may not be
// deployed, as shaded bands along the field.
class BlockAreaDisplayMgr : public ComponentSingleton<BlockAreaDisplayMgr> {
    SK_COMPONENT(BlockAreaDisplayMgr, ComponentSingleton<BlockAreaDisplayMgr>)
    SKIRMISH_PATCHABLE_CLASS(BlockAreaDisplayMgr);

public:
    static inline const std::string TemplatePath = "Prefab/Etc/BlockArea";
    enum class ZoneKind { Frontier, None, Airborne };
    static ZoneKind ZoneOf(const std::string& unitCode);

    // Shows the zones of a unit code (an empty code: a soldier's).
    void SetPlayerUnitSelectedDisplay(const std::string& unitCode);
    // Fades every shown band out and forgets them.
    void Clear();
    void DisplaySeg(const std::vector<LineSegmentCoverCalc::LineSeg>& seg);
    const std::shared_ptr<const engine::Template>& ItemTemplate();
    const std::vector<engine::Ref<BlockArea>>& AreaList() const { return areaList; }
    void Release() override {}

private:
    std::vector<engine::Ref<BlockArea>> areaList;
    std::shared_ptr<const engine::Template> _itemTemplate;
};
