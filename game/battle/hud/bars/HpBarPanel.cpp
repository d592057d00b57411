/*
 * Decides in each late update which units have a health bar, then hands out, refreshes and takes
 * back the bars. A first pass walks the units and a second sweeps the bars in use, catching those
 * whose unit died or vanished. A bar in use sits in aliveHpBar and is filed in barOf under its
 * unit; Recycle undoes both and queues it in freeHpBar.
 */
#include "game/battle/hud/bars/HpBarPanel.h"

#include <algorithm>

#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/battle/hud/bars/HpBar.h"
#include "game/battle/units/common/BaseBody.h"
#include "game/battle/units/common/BattlefieldUnitsMgr.h"
#include "game/core/util/Util.h"

SK_REGISTER(HpBarPanel) {
    t.Field("hpBarTemplate", &HpBarPanel::hpBarTemplate);
}

void HpBarPanel::LateUpdate() {
    if (!BattlefieldUnitsMgr::Exist()) return;
    // A copy: adding and removing bars never changes the registry, but a patch might.
    const BattlefieldUnitsMgr::UnitList units = BattlefieldUnitsMgr::inst()->AllUnits();
    for (const engine::Ref<BaseBody>& ref : units) {
        BaseBody* unit = ref.get();
        if (!unit) continue;
        const bool needsBar = unit->IsMainTower || unit->IsSecTower || !unit->IsFullHp();
        HpBar* bar = BarOf(*unit);
        if (needsBar) {
            const bool alive = unit->health_ > 0;
            const bool inView = Util::IsVisiableInMainCamera(unit->transform()->position());
            if (!bar) {
                if (alive && inView) AddHpBar(unit);
            } else if (!alive || !inView) {
                RemoveHpBar(unit);
                // The bar has just gone back to the queue, so there is nothing left to refresh.
                continue;
            }
            // Looked up again because the bar may have been added just above, or not made at all
            // for lack of a template.
            if (HpBar* now = BarOf(*unit)) now->Refresh();
        } else if (bar) {
            // A unit healed back to full gives its bar up.
            RemoveHpBar(unit);
        }
    }
    for (size_t i = 0; i < aliveHpBar.size();) {
        // The index moves on only past a bar that stays; both other branches shrink the list,
        // which brings the next entry to i.
        HpBar* bar = aliveHpBar[i].get();
        if (bar && !bar->IsFree()) {
            ++i;
            continue;
        }
        if (bar) {
            bar->ClearRetation();
            Recycle(bar);
        } else {
            aliveHpBar.erase(aliveHpBar.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Expects a unit without a bar, as LateUpdate checks through BarOf. Binding does not place the
// bar; the Refresh that follows in the same pass does.
void HpBarPanel::AddHpBar(BaseBody* unit) {
    SKIRMISH_PATCHABLE(HpBarPanel, AddHpBar, unit);
    if (!unit) return;
    HpBar* bar = GetIdleHpBar();
    if (!bar) return;
    barOf[unit] = bar;
    bar->filedUnder = unit;
    bar->BindUnit(unit);
}

void HpBarPanel::RemoveHpBar(BaseBody* unit) {
    SKIRMISH_PATCHABLE(HpBarPanel, RemoveHpBar, unit);
    if (!unit) return;
    if (HpBar* bar = BarOf(*unit)) Recycle(bar);
}

// Expects a bar in use: the free queue is not searched for duplicates, so a second call would
// queue the bar twice.
void HpBarPanel::Recycle(HpBar* bar) {
    SKIRMISH_PATCHABLE(HpBarPanel, Recycle, bar);
    if (!bar) return;
    bar->gameObject()->SetActive(false);
    Unfile(*bar);
    bar->bindBody.reset();
    freeHpBar.emplace_back(bar);
    auto it = std::find(aliveHpBar.begin(), aliveHpBar.end(), bar);
    if (it != aliveHpBar.end()) aliveHpBar.erase(it);
}

// Takes the longest-waiting free bar, dropping entries whose object is gone, and otherwise makes
// one from the template. The caller must bind the result before the next sweep, which treats an
// unbound bar as free.
HpBar* HpBarPanel::GetIdleHpBar() {
    SKIRMISH_PATCHABLE(HpBarPanel, GetIdleHpBar);
    HpBar* bar = nullptr;
    while (!bar && !freeHpBar.empty()) {
        bar = freeHpBar.front().get();
        freeHpBar.pop_front();
    }
    if (!bar) {
        if (!hpBarTemplate) return nullptr;
        engine::SceneObject* o = engine::Instantiate(*hpBarTemplate, transform());
        o->transform()->localScale({1, 1, 1});
        o->layer(gameObject()->layer());
        bar = o->GetComponent<HpBar>();
        if (!bar) {
            engine::World::Destroy(o);
            return nullptr;
        }
    }
    bar->gameObject()->SetActive(true);
    aliveHpBar.emplace_back(bar);
    return bar;
}

HpBar* HpBarPanel::BarOf(const BaseBody& unit) const {
    auto it = barOf.find(&unit);
    if (it == barOf.end()) return nullptr;
    HpBar* bar = it->second.get();
    return bar && bar->bindBody.get() == &unit ? bar : nullptr;
}

// filedUnder may point to a unit that is gone, so it is only compared. The second test spares an
// entry that a different bar has since taken over under the same address.
void HpBarPanel::Unfile(HpBar& bar) {
    auto it = barOf.find(bar.filedUnder);
    if (it != barOf.end() && it->second.get() == &bar) barOf.erase(it);
    bar.filedUnder = nullptr;
}
