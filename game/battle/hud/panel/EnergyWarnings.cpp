/*
 * Drives the battle screen's energy cues and fills its prop icon strips. A power change starts a
 * chain of fades in which each half launches the next on completion, until the power is found
 * below its cap. A refused deploy arrives as a message and plays one scale and fade punch. The
 * prop strips are filled once, at start, from the player's profile and, online, from the
 * opponent's record.
 */
#include "game/battle/hud/panel/EnergyWarnings.h"

#include <memory>

#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self
#include "engine/tween/Tweens.h"
#include "game/battle/hud/panel/HudEvents.h"
#include "game/battle/port/BattleEvents.h"
#include "game/battle/state/BattlefieldPowerMgr.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/ui/data/UIUtils.h"

SK_REGISTER(FullEnergyWarnTween) {
    t.Field("uiWigdget", &FullEnergyWarnTween::uiWigdget);
}
SK_REGISTER(OutEnergyIconTween) {
    t.Field("uiWigdget", &OutEnergyIconTween::uiWigdget);
}
SK_REGISTER(BattleUIActiveProps) {}
WEFT_REGISTER(BattleUIActiveProps);
WEFT_REGISTER(BattleUIActivePropItemModel);

namespace {
// The widget's alpha as a value tween; a widget gone meanwhile takes nothing.
engine::Tween FadeWidget(engine::UIWidget* widget, float from, float to, float duration) {
    engine::Ref<engine::UIWidget> w(widget);
    return engine::Tweens::Value(from, to, duration,
                                 [w](float a) {
                                     if (w) w->alpha(a);
                                 })
        .SetTarget(widget);
}
}  // namespace

void FullEnergyWarnTween::Awake() {
    Messenger<>::AddListener(BattleEvents::PowerModified,
                             Callback<>(this, &FullEnergyWarnTween::OnPowerModified));
}

// Removal passes the same object and method pair as Awake, which is what identifies the listener
// to drop.
void FullEnergyWarnTween::OnDestroy() {
    Messenger<>::RemoveListener(BattleEvents::PowerModified,
                                Callback<>(this, &FullEnergyWarnTween::OnPowerModified));
}

void FullEnergyWarnTween::Start() {
    if (uiWigdget) uiWigdget->alpha(0);
}

void FullEnergyWarnTween::OnPowerModified() {
    SKIRMISH_PATCHABLE(FullEnergyWarnTween, OnPowerModified);
    // Power can change many times during one blink; the active check keeps each change from
    // starting a second fade over the running one.
    if (IfFullPower() && !fullPowerTween.IsActive()) FullEnergyWarnIn();
}

bool FullEnergyWarnTween::IfFullPower() {
    SKIRMISH_PATCHABLE(FullEnergyWarnTween, IfFullPower);
    if (!BattlefieldPowerMgr::Exist()) return false;
    const BattlefieldPowerMgr* energy = BattlefieldPowerMgr::inst();
    // Power above the cap counts as full too.
    return energy->CurrentPower() >= energy->CurrentLevelMaxPower();
}

void FullEnergyWarnTween::FullEnergyWarnIn() {
    SKIRMISH_PATCHABLE(FullEnergyWarnTween, FullEnergyWarnIn);
    // Fullness is tested again because the fade-out also calls this, and here the loop ends. If
    // power drops 0.2 s into a fade-in, that half still runs to 0.5 s, the fade-out ends at 1.0 s,
    // and this test then stops with alpha at 0.
    if (!uiWigdget || !IfFullPower()) return;
    engine::Ref<FullEnergyWarnTween> self(this);
    // The field is overwritten by each half, so the active check in OnPowerModified covers both
    // directions. The captured Ref lets the completion do nothing once the component is gone.
    fullPowerTween = FadeWidget(uiWigdget.get(), 0, 1, StepTime).OnComplete([self] {
        if (self) self->FullEnergyWarnFadeOut();
    });
}

void FullEnergyWarnTween::FullEnergyWarnFadeOut() {
    SKIRMISH_PATCHABLE(FullEnergyWarnTween, FullEnergyWarnFadeOut);
    // Power is not tested here, so a widget that has faded in is faded out again, never left lit.
    if (!uiWigdget) return;
    engine::Ref<FullEnergyWarnTween> self(this);
    fullPowerTween = FadeWidget(uiWigdget.get(), 1, 0, StepTime).OnComplete([self] {
        if (self) self->FullEnergyWarnIn();
    });
}

void OutEnergyIconTween::Awake() {
    Messenger<>::AddListener(HudEvents::WarnEnergyNotEnough,
                             Callback<>(this, &OutEnergyIconTween::OnWarnEnergyNotEnough));
}

void OutEnergyIconTween::OnDestroy() {
    Messenger<>::RemoveListener(HudEvents::WarnEnergyNotEnough,
                                Callback<>(this, &OutEnergyIconTween::OnWarnEnergyNotEnough));
}

void OutEnergyIconTween::OnWarnEnergyNotEnough() {
    SKIRMISH_PATCHABLE(OutEnergyIconTween, OnWarnEnergyNotEnough);
    PlayTween();
}

void OutEnergyIconTween::PlayTween() {
    SKIRMISH_PATCHABLE(OutEnergyIconTween, PlayTween);
    if (!uiWigdget) return;
    engine::Transform* icon = uiWigdget->transform();
    // Looks for tweens on the transform, which the scale below uses; the fade is targeted at the
    // widget instead. Both last PunchTime, so one test covers the pair.
    if (engine::Tweens::IsTweening(icon)) return;
    // The last punch left the scale at 3; without this reset the next would run from 3 to 3 and
    // show no growth.
    icon->localScale({0, 0, 0});
    engine::Tweens::Scale(icon, engine::Vector3::One() * PunchScale, PunchTime)
        .SetEase(engine::Ease::OutCubic);
    // Ending at alpha 0 hides the icon, which stays enlarged after the punch.
    FadeWidget(uiWigdget.get(), 0.5f, 0, PunchTime);
}

void BattleUIActiveProps::FillItemData(const std::vector<std::string>* sourceData,
                                       Weft::Collection<BattleUIActivePropItemModel>& uiDataModel) {
    if (!sourceData || sourceData->empty()) {
        uiDataModel.Clear();
        return;
    }
    for (const std::string& code : *sourceData) {
        auto item = std::make_shared<BattleUIActivePropItemModel>();
        // The name is set before the model joins the collection, so whatever is bound there
        // receives a complete item.
        item->PropSpriteName(UIUtils::GetPropSpritename(code));
        uiDataModel.Add(std::move(item));
    }
}

void BattleUIActiveProps::Start() {
    const LocalUserProfile& profile = *LocalUserProfile::inst();
    FillItemData(&profile.ConfPropList(), PlayersProps());
    if (profile.GameMode != GameMode::Online) return;
    const auto& enemy = PropRecordMgr::inst().EnemyActiveProps();
    // An absent opponent list becomes a null pointer, which FillItemData answers by clearing the
    // strip.
    FillItemData(enemy ? &*enemy : nullptr, EnemyProps());
}
