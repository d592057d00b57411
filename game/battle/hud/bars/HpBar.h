#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scenescript/SceneScript.h"
#include "engine/script/Patch.h"

namespace engine {
class UILabel;
class UIProgressBar;
class UISprite;
}  // namespace engine
class BaseBody;

// One health bar over a unit on the UI layer, styled by the unit's kind and side.
class HpBar : public engine::Behaviour {
    SK_COMPONENT(HpBar, engine::Behaviour)
    SKIRMISH_PATCHABLE_CLASS(HpBar);

public:
    enum class Kind { Soldier, Other, MainTower, SecTower };
    static Kind KindOf(const BaseBody& unit);

    engine::Ref<BaseBody> bindBody;
    engine::Ref<engine::UIProgressBar> progressBar;
    engine::Ref<engine::UISprite> sprite_barBox;
    engine::Ref<engine::UISprite> sprite_bar;
    engine::Ref<engine::UILabel> label_Lv;
    engine::Ref<engine::UISprite> sprite_lvBox;
    engine::Ref<engine::UILabel> label_hp;
    bool showHpVal = false;
    int lastHpVal = 0;

    void BindUnit(BaseBody* body);
    // Over its unit, with the fill and the number of now.
    void Refresh();
    // The unit is gone or has no health left.
    bool IsFree() const;
    // Forgets the bar on its unit's side.
    void ClearRetation();

private:
    friend class HpBarPanel;
    // The unit the panel filed this bar under; a key only, never followed.
    const BaseBody* filedUnder = nullptr;
};
