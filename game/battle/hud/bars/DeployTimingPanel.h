#pragma once
#include <vector>

#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"
#include "game/core/singletons/ComponentSingleton.h"

namespace engine {
class Transform;
class UIProgressBar;
}  // namespace engine

namespace Hud {

// One deploy bar: the unit it follows and when and how long it fills.
struct DeployTimingItem {
    engine::Ref<engine::SceneObject> uiObj;
    engine::Ref<engine::UIProgressBar> progressBar;
    engine::Ref<engine::Transform> bindUnit;
    float startTime = 0;
    float sustain = 0;
};

// The deploy-progress bars: a unit deployed from the HUD gets a bar over it on the UI layer that
// fills with game time over its deploy time. Registered as "DeployTimingPanel" (the battle reaches
// it through the port's forwarder of that name).
class DeployTimingPanel : public ComponentSingleton<DeployTimingPanel> {
    SK_COMPONENT(DeployTimingPanel, ComponentSingleton<DeployTimingPanel>)
    SKIRMISH_PATCHABLE_CLASS_NAMED(DeployTimingPanel, "DeployTimingPanel");

public:
    engine::TemplateRef deployItemTemplate;

    // Nothing for a sustain of 0 or less.
    void BindObject(engine::Transform* unit, float sustain);
    void RefreshItemPos(DeployTimingItem& item);
    // Back to the pool the bar came from.
    void RecycleAfterRemove(DeployTimingItem& item);
    const std::vector<DeployTimingItem>& List() const { return list; }
    void Update() override;
    void Release() override { list.clear(); }

private:
    std::vector<DeployTimingItem> list;
};

}  // namespace Hud
