#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/script/Patch.h"
#include "engine/tween/Tween.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/ComponentContext.h"
#include "game/ui/binding/Context.h"

namespace engine {
class UIWidget;
}

// Blinks its widget (alpha 0 → 1 → 0, half a second each way, on game time) for as long as the
// energy sits at its cap; a blink under way runs to its end. Patchable.
class FullEnergyWarnTween : public engine::Behaviour {
    SK_COMPONENT(FullEnergyWarnTween, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS(FullEnergyWarnTween);
    static constexpr float StepTime = 0.5f;

    engine::Ref<engine::UIWidget> uiWigdget;
    engine::Tween fullPowerTween;

    void OnPowerModified();
    bool IfFullPower();
    void FullEnergyWarnIn();
    void FullEnergyWarnFadeOut();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Punches its icon (scale 0 → 3 and alpha 0.5 → 0 over half a second) when a deploy is refused for
// lack of energy; a punch under way is not restarted. Patchable.
class OutEnergyIconTween : public engine::Behaviour {
    SK_COMPONENT(OutEnergyIconTween, engine::Behaviour)
public:
    SKIRMISH_PATCHABLE_CLASS(OutEnergyIconTween);
    static constexpr float PunchTime = 0.5f;
    static constexpr float PunchScale = 3;

    engine::Ref<engine::UIWidget> uiWigdget;

    void OnWarnEnergyNotEnough();
    void PlayTween();

    void Awake() override;
    void OnDestroy() override;
};

// One icon of the active props strip.
class BattleUIActivePropItemModel : public Weft::Context {
    WEFT_CONTEXT(BattleUIActivePropItemModel, Weft::Context)
    WEFT_PROPERTY(PropSpriteName, std::string)
};

// The strip of active prop icons: the player's props and, in online battles, the opponent's.
class BattleUIActiveProps : public Weft::ComponentContext {
    SK_COMPONENT(BattleUIActiveProps, Weft::ComponentContext)
    WEFT_CONTEXT(BattleUIActiveProps, Weft::ComponentContext)
    WEFT_COLLECTION(PlayersProps, BattleUIActivePropItemModel)
    WEFT_COLLECTION(EnemyProps, BattleUIActivePropItemModel)
public:
    // Appends one icon per code (the default icon for an unknown one); a missing or empty list
    // clears the collection instead.
    static void FillItemData(const std::vector<std::string>* sourceData,
                             Weft::Collection<BattleUIActivePropItemModel>& uiDataModel);

    void Start() override;
};
