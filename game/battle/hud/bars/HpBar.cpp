/*
 * Dresses one pooled health bar and keeps it in step with its unit. BindUnit ties the bar to a
 * unit and sets sprites, sizes and level from the style table; Refresh, called by the panel in its
 * late update, then moves the bar and sets the fill from the unit's current health. The bar keeps
 * no health of its own beyond the last number shown. IsFree tells the panel when the bar can go
 * back to its queue.
 */
#include "game/battle/hud/bars/HpBar.h"

#include <string>

#include "engine/base/Mathf.h"
#include "engine/gui/UIControls.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/battle/hud/bars/HpBarPanel.h"
#include "game/battle/hud/bars/HudPlacement.h"
#include "game/battle/units/common/BaseBody.h"

SK_REGISTER(HpBar) {
    t.Field("progressBar", &HpBar::progressBar)
        .Field("sprite_barBox", &HpBar::sprite_barBox)
        .Field("sprite_bar", &HpBar::sprite_bar)
        .Field("label_Lv", &HpBar::label_Lv)
        .Field("sprite_lvBox", &HpBar::sprite_lvBox)
        .Field("label_hp", &HpBar::label_hp);
}

namespace {

// The art and sizes for one kind of bar. fillA goes to a unit whose ifA_() is true and fillB to
// the others; lvX is the x shared by the level number and its badge, so the two stay stacked.
struct Style {
    const char *box, *badge, *fillA, *fillB;
    int boxW, boxH, fillW, fillH, lvFont, badgeW, badgeH;
    float lvX;
};

const Style& StyleOf(HpBar::Kind kind) {
    static const Style soldier{
        "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Blue_Unit", "PB_Red_Unit", 42, 10, 40, 8, 20, 28, 22, -34};
    static const Style other{
        "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Blue_Unit", "PB_Red_Unit", 78, 14, 76, 12, 24, 32, 26, -54};
    static const Style mainTower{"PB_Bottom_Tower_Main",
                                 "Bar_Lv_Tower",
                                 "PB_Blue_Tower_Main",
                                 "PB_Red_Tower_Main",
                                 138,
                                 34,
                                 130,
                                 26,
                                 30,
                                 49,
                                 49,
                                 -84};
    static const Style secTower{
        "PB_Bottom_Unit", "Bar_Lv_Unit", "PB_Blue_Unit", "PB_Red_Unit", 117, 21, 114, 18, 28, 38, 31, -75};
    // There is no default: Other leaves the switch for the return below it, and so would a value
    // not listed here.
    switch (kind) {
        case HpBar::Kind::Soldier:
            return soldier;
        case HpBar::Kind::MainTower:
            return mainTower;
        case HpBar::Kind::SecTower:
            return secTower;
        case HpBar::Kind::Other:
            break;
    }
    return other;
}

}  // namespace

// The soldier category is tested before the tower flags, so it wins if a unit carries both.
HpBar::Kind HpBar::KindOf(const BaseBody& unit) {
    if (unit.unitCategory == UnitCategory::Soldier) return Kind::Soldier;
    if (unit.IsMainTower) return Kind::MainTower;
    if (unit.IsSecTower) return Kind::SecTower;
    return Kind::Other;
}

void HpBar::BindUnit(BaseBody* body) {
    SKIRMISH_PATCHABLE(HpBar, BindUnit, body);
    bindBody = body;
    showHpVal = false;
    // A null body leaves the bar unbound and its widgets as they were; IsFree then answers true
    // and the panel's sweep takes the bar back.
    if (!body) return;
    const Kind kind = KindOf(*body);
    if (kind == Kind::MainTower) {
        // Rounded up, so 0.4 health still reads 1 rather than 0 while the unit lives.
        lastHpVal = engine::Mathf::CeilToInt(body->health_);
        showHpVal = true;
    }
    // Set for every kind, because a reused bar may still carry the number of a main tower it
    // served before.
    if (engine::UILabel* hp = label_hp.get()) hp->text(showHpVal ? std::to_string(lastHpVal) : std::string());
    const Style& s = StyleOf(kind);
    if (engine::UILabel* lv = label_Lv.get()) {
        lv->text(std::to_string(body->level_));
        lv->fontSize(s.lvFont);
        lv->transform()->localPosition({s.lvX, -2, 0});
    }
    if (engine::UISprite* box = sprite_barBox.get()) {
        box->spriteName(s.box);
        box->SetDimensions(s.boxW, s.boxH);
    }
    if (engine::UISprite* fill = sprite_bar.get()) {
        fill->spriteName(body->ifA_() ? s.fillA : s.fillB);
        fill->SetDimensions(s.fillW, s.fillH);
    }
    if (engine::UISprite* badge = sprite_lvBox.get()) {
        badge->spriteName(s.badge);
        badge->SetDimensions(s.badgeW, s.badgeH);
        // The badge sits under the level number.
        badge->transform()->localPosition({s.lvX, -2, 0});
    }
}

void HpBar::Refresh() {
    SKIRMISH_PATCHABLE(HpBar, Refresh);
    BaseBody* body = bindBody.get();
    if (!body || body->health_ <= 0) return;
    transform()->position(Hud::HudPlacement::WorldToHud(body->transform()->position() + body->HpBarOffset()));
    // A unit without initial health would give NaN.
    const float progress = body->initHealth_ > 0 ? body->health_ / body->initHealth_ : 0.0f;
    // The fill takes the exact ratio, 250 of 1000 giving 0.25, while the number below is rounded.
    if (engine::UIProgressBar* bar = progressBar.get()) bar->value(progress);
    if (showHpVal) {
        const int h = engine::Mathf::CeilToInt(body->health_);
        // The label is rewritten only when the rounded value changes: a drop from 99.8 to 99.2
        // leaves 100 standing.
        if (h != lastHpVal) {
            lastHpVal = h;
            if (engine::UILabel* hp = label_hp.get()) hp->text(std::to_string(h));
        }
    }
}

bool HpBar::IsFree() const {
    const BaseBody* body = bindBody.get();
    return !body || body->health_ <= 0;
}

// The entry is found through filedUnder; bindBody serves here only as a test that the unit still
// exists. If it is gone nothing happens, and the Unfile inside Recycle drops the entry instead.
void HpBar::ClearRetation() {
    SKIRMISH_PATCHABLE(HpBar, ClearRetation);
    // The unit's link is the panel's entry for it.
    if (bindBody && HpBarPanel::Exist()) HpBarPanel::inst()->Unfile(*this);
}
