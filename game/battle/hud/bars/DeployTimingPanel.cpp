/*
 * Shows a filling bar over each unit being deployed. BindObject takes a bar from the pool and
 * lists it; Update then moves and fills each listed bar until its time is up or its unit is gone,
 * and returns it to the pool.
 */
#include "game/battle/hud/bars/DeployTimingPanel.h"

#include "engine/gui/UIControls.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/battle/hud/bars/HudPlacement.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/pools/ObjectPoolManager.h"

namespace Hud {

SK_REGISTER_NAMED(DeployTimingPanel, "DeployTimingPanel") {
    t.Field("deployItemTemplate", &DeployTimingPanel::deployItemTemplate);
}

void DeployTimingPanel::BindObject(engine::Transform* unit, float sustain) {
    SKIRMISH_PATCHABLE(DeployTimingPanel, BindObject, unit, sustain);
    // Update divides by sustain, so zero must not get into the list.
    if (sustain <= 0) return;
    engine::SceneObject* o = ObjectPoolManager::createPooled(deployItemTemplate.get(), {0, -1000, 0}, {});
    if (!o) return;
    DeployTimingItem item;
    item.uiObj = o;
    item.progressBar = o->GetComponent<engine::UIProgressBar>();
    item.bindUnit = unit;
    item.startTime = engine::Time::time();
    item.sustain = sustain;
    // A pooled bar may still show the fill of its last use.
    if (engine::UIProgressBar* bar = item.progressBar.get()) bar->value(0);
    o->transform()->SetParent(transform(), false);
    o->transform()->localScale({1, 1, 1});
    o->layer(gameObject()->layer());
    // Places the bar at once instead of leaving it at its spawn position until the next Update.
    RefreshItemPos(item);
    list.push_back(item);
}

void DeployTimingPanel::RefreshItemPos(DeployTimingItem& item) {
    engine::Transform* unit = item.bindUnit.get();
    engine::SceneObject* o = item.uiObj.get();
    if (!unit || !o) return;
    o->transform()->position(HudPlacement::WorldToHud(unit->position()));
}

void DeployTimingPanel::RecycleAfterRemove(DeployTimingItem& item) {
    if (engine::SceneObject* o = item.uiObj.get()) ObjectPoolManager::destroyPooled(o);
    item.uiObj.reset();
}

void DeployTimingPanel::Update() {
    if (!BattlefieldUnitsMgr::Exist()) return;
    const float now = engine::Time::time();
    for (size_t i = 0; i < list.size();) {
        DeployTimingItem& item = list[i];
        bool remove = !item.bindUnit;
        if (!remove) {
            const float progress = (now - item.startTime) / item.sustain;
            if (engine::UIProgressBar* bar = item.progressBar.get()) bar->value(progress);
            // With a start at 10 and a sustain of 4, time 12 gives 0.5, and the bar goes once time
            // passes 14.
            remove = progress > 1;
        }
        if (remove) {
            // Recycling comes before the erase, which invalidates the item reference. The index
            // then stays put, as the next item has moved into this slot.
            RecycleAfterRemove(item);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        RefreshItemPos(item);
        ++i;
    }
}

}  // namespace Hud
