#pragma once
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "game/core/singletons/ComponentSingleton.h"

class BaseBody;
class HpBar;

// The health bars of the battle: towers always, any other unit once hurt, and only for units in
// the camera's view. Bars are reused through a queue of free ones.
class HpBarPanel : public ComponentSingleton<HpBarPanel> {
    SK_COMPONENT(HpBarPanel, ComponentSingleton<HpBarPanel>)
    SKIRMISH_PATCHABLE_CLASS(HpBarPanel);

public:
    engine::TemplateRef hpBarTemplate;

    void LateUpdate() override;
    void AddHpBar(BaseBody* unit);
    void RemoveHpBar(BaseBody* unit);
    void Recycle(HpBar* bar);
    HpBar* GetIdleHpBar();
    // The unit's bar, or null.
    HpBar* BarOf(const BaseBody& unit) const;
    // Drops the unit's link to the bar.
    void Unfile(HpBar& bar);
    // Units with a bar filed under them.
    size_t FiledCount() const { return barOf.size(); }
    const std::vector<engine::Ref<HpBar>>& AliveHpBar() const { return aliveHpBar; }
    size_t FreeCount() const { return freeHpBar.size(); }
    void Release() override {}

private:
    std::deque<engine::Ref<HpBar>> freeHpBar;
    std::vector<engine::Ref<HpBar>> aliveHpBar;
    // The unit's side of the link, emptied as bars are recycled; an entry counts only while its
    // bar is still bound to that unit.
    std::unordered_map<const BaseBody*, engine::Ref<HpBar>> barOf;
};
