/*
 * Fills one row of a unit's attribute panel with an icon, a name, the current value and, where
 * there is one, the value at the next level. Refresh takes the unit code and an entry string, and
 * sends S1 and S2 to the drop format and other units to the ordinary one. Values come from the
 * level table first and from the basic attributes otherwise, and that choice also tells whether a
 * next value is worth showing. The unit code is stored before filling because the value lookups
 * read it from the row.
 */
#include "game/pages/army/unitview/UnitInfoRowCtrl.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/tables/units/UnitBasicAttrMgr.h"
#include "game/data/tables/units/UnitLevelDataMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/ui/data/BBCodeColor.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(UnitInfoRowCtrl) {
    t.Field("spriteIcon", &UnitInfoRowCtrl::spriteIcon)
        .Field("labelText", &UnitInfoRowCtrl::labelText)
        .Field("labelcurValue", &UnitInfoRowCtrl::labelcurValue)
        .Field("transVector", &UnitInfoRowCtrl::transVector)
        .Field("labelnextValue", &UnitInfoRowCtrl::labelnextValue);
}

namespace {

using A = UnitAttrType;

std::string Whole(float v) {
    return engine::FormatValue(v, "F0");
}

// The sprite name and the text key that SetName looks up in the language table.
struct Look {
    const char* icon;
    const char* key;
};

// Icon and name of an ordinary row by its main type; none for a type the panel does not name.
std::optional<Look> LookOf(A main, A second, float basicDmgRng) {
    switch (main) {
        case A::DpTm:
            return Look{"Icon_DTime", "Attr_DpTm"};
        case A::AtkType:
            return Look{"Icon_Target", "TARGET_TYPE"};
        case A::Atk:
            // Attack paired with speed is tested first, so it is named DPS whatever the damage
            // radius. Otherwise the radius is cut to a whole number: 0.8 becomes 0 and gives
            // DAMAGE, 2.5 becomes 2 and gives DAMAGE_RANGE.
            if (second == A::AtkSpd) return Look{"Icon_Power", "DPS"};
            if (static_cast<int>(basicDmgRng) < 1) return Look{"Icon_Power", "DAMAGE"};
            return Look{"Icon_Power3", "DAMAGE_RANGE"};
        case A::AtkCnt:
            return Look{"Icon_Power", "Fire_Cnt"};
        case A::DmgRng:
            return Look{"Icon_Range", "AREA_DAMAGE"};
        case A::AtkRngMin:
        case A::AtkRngMax:
            return Look{"Icon_Range", "ATK_RANGE"};
        case A::MovSpd:
            return Look{"Icon_Speed", "MOVE_SPEED"};
        case A::Hp:
            return Look{"Icon_Heart", "HEALTH"};
        case A::AtkSc4:
            return Look{"Icon_Power2", "ATK_BUILDRATE"};
        case A::Cnt:
            return Look{"Icon_Population", "CNT"};
        default:
            return std::nullopt;
    }
}

// The level attribute of an airborne drop's child unit.
std::optional<A> DropAttrOf(const std::string& child) {
    if (child == "E1") return A::S1_E1;
    if (child == "E2") return A::S1_E2;
    if (child == "T3") return A::S2_T3;
    return std::nullopt;
}

}  // namespace

// Compares with the enum's member names exactly, so a difference in case or a stray space gives no
// type.
std::optional<UnitAttrType> UnitInfoRowCtrl::AttrTypeOf(const std::string& name) {
    for (const auto& [memberName, value] : KV::EnumMembers<UnitAttrType>::members)
        if (memberName == name) return value;
    return std::nullopt;
}

void UnitInfoRowCtrl::Refresh(const std::string& code, const std::string& type) {
    unitcode = code;
    // Hidden up front because an entry that cannot be read returns early and would otherwise leave
    // the previous unit's next value on show.
    if (labelnextValue) labelnextValue->gameObject()->SetActive(false);
    const bool drop = code == "S1" || code == "S2";
    // A hidden row runs no task; it is filled all the same, so it shows the unit once shown.
    if (!gameObject()->activeInHierarchy())
        drop ? FillDrop(type) : FillOrdinary(type);
    else if (drop)
        StartTask(ParseS1S2(type));
    else
        StartTask(Parse(type));
}

// An attribute found in the level table counts as growing, even if the number is the same at each
// level. One found only in the basic attributes does not grow, and a unit without a basic record
// gives 0.
float UnitInfoRowCtrl::GetValue(UnitAttrType type, int level, bool& growWithLevel) const {
    const auto levelMap = UnitLevelDataMgr::Inst().GetRelativeAttr(unitcode, level);
    if (const float* v = levelMap->Find(type)) {
        growWithLevel = true;
        return *v;
    }
    growWithLevel = false;
    const auto basic = UnitBasicAttrMgr::Inst().GetUnitBasicAttr(unitcode);
    return basic ? basic->GetAttrValue(type) : 0;
}

std::string UnitInfoRowCtrl::DisplayMixAttr(UnitAttrType main, UnitAttrType second, int level,
                                            bool& growWithLevel) const {
    const float v = GetValue(main, level, growWithLevel);
    switch (second) {
        case A::AtkSc4:
            return engine::FormatValue(v, "F1");
        case A::AtkSpd: {
            // The speed's own growth goes into a local flag and is dropped: growWithLevel reports
            // the main attribute alone. An attack of 50 at speed 1.5 makes 75 before formatting.
            bool speedGrows = false;
            return UIDataUtils::FormatFloat(v * GetValue(A::AtkSpd, level, speedGrows));
        }
        case A::AtkCnt:
            return Whole(v);
        default:
            if (main == A::AtkSc4 || main == A::DpTm) return UIDataUtils::FormatFloat(v);
            return Whole(v);
    }
}

engine::Task UnitInfoRowCtrl::Parse(std::string typeStr) {
    FillOrdinary(typeStr);
    co_await engine::NextFrame();
}

engine::Task UnitInfoRowCtrl::ParseS1S2(std::string type) {
    FillDrop(type);
    co_await engine::NextFrame();
}

void UnitInfoRowCtrl::FillOrdinary(const std::string& typeStr) {
    std::string mainName = typeStr, secondName;
    // Splits the entry at the first '*', or at the first '-' when there is no '*'. "Atk*AtkSpd"
    // gives Atk and AtkSpd; "Hp" has no second part and is paired with Null.
    size_t cut = typeStr.find('*');
    if (cut == std::string::npos) cut = typeStr.find('-');
    if (cut != std::string::npos) {
        mainName = typeStr.substr(0, cut);
        secondName = typeStr.substr(cut + 1);
    }
    const std::optional<A> main = AttrTypeOf(mainName);
    const std::optional<A> second = secondName.empty() ? std::optional<A>(A::Null) : AttrTypeOf(secondName);
    // An entry that names no attributes keeps what the row showed.
    if (!main || !second) return;

    const auto basic = UnitBasicAttrMgr::Inst().GetUnitBasicAttr(unitcode);
    auto basicValue = [&basic](A type) { return basic ? basic->GetAttrValue(type) : 0.0f; };
    // A type without a look keeps the row's former icon and name, but its values are still filled
    // in below.
    if (const auto look = LookOf(*main, *second, basicValue(A::DmgRng))) {
        SetIcon(look->icon);
        SetName(look->key);
    }

    UnitRecordMgr& records = UnitRecordMgr::inst();
    const bool unlocked = records.IsUnlock(unitcode);
    const int level = records.GetUnitLevel(unitcode);
    std::string current;
    std::optional<std::string> next;
    bool grows = false;
    if (*main == A::AtkType) {
        current = LocalizeUtils::GetAtkTypeName(static_cast<int>(basicValue(A::AtkType)));
    } else if (*main == A::AtkCnt && unitcode == "M5") {
        // The bomber drops three bomb clusters a run.
        current = std::to_string(static_cast<int>(GetValue(A::AtkCnt, level, grows)) * 3);
    } else if (*main == A::Cnt) {
        current = "x2";
    } else if (*main == A::AtkRngMin && *second == A::AtkRngMax) {
        // The range as its two ends; the next range when either end grows.
        bool minGrows = false, maxGrows = false;
        // Each call also sets the two growth flags, so the current range has to be built before
        // they are tested.
        auto range = [&](int lv) {
            return Whole(GetValue(A::AtkRngMin, lv, minGrows)) + "-" +
                   Whole(GetValue(A::AtkRngMax, lv, maxGrows));
        };
        // A locked unit is shown with its level 1 values and gets no next value.
        current = range(unlocked ? level : 1);
        if (unlocked && (minGrows || maxGrows)) next = range(level + 1);
    } else if (*main == A::AtkRngMax && unitcode != "E3") {
        // Apart from E3, a row led by the maximum range shows its current value only, even when
        // the range grows.
        current = DisplayMixAttr(*main, *second, level, grows);
    } else if (unlocked) {
        current = DisplayMixAttr(*main, *second, level, grows);
        // The test uses the flag from the current level; the call then overwrites it, which no
        // longer matters.
        if (grows) next = DisplayMixAttr(*main, *second, level + 1, grows);
    } else {
        current = DisplayMixAttr(*main, *second, 1, grows);
    }
    // At the top level there is nothing to grow into, so a next value computed above is discarded.
    if (level >= UnitLevelDataMgr::Inst().MaxLevel()) next.reset();
    SetCurrent(current);
    SetNext(next);
}

// Entries read "child#kind": for unit S1, "E1#lv" gives the child E1, the kind "lv" and the text
// key Attr_S1_E1_LEVEL. Without a '#', or with another kind than "lv" and "cnt", the icon, name
// and current value stay as they were.
void UnitInfoRowCtrl::FillDrop(const std::string& type) {
    const size_t hash = type.find('#');
    if (hash == std::string::npos) return;
    const std::string child = type.substr(0, hash), kind = type.substr(hash + 1);
    UnitRecordMgr& records = UnitRecordMgr::inst();
    const bool unlocked = records.IsUnlock(unitcode);
    const int level = records.GetUnitLevel(unitcode);
    std::string key;
    if (kind == "lv") {
        key = engine::Format("Attr_{0}_{1}_{2}", unitcode, child, "LEVEL");
        SetCurrent(std::to_string(unlocked ? level : 1));
        SetIcon("Icon_Lv");
        // An unlocked unit gets the arrow first, without a number; the number joins it only if the
        // table has the child's attribute for the next level.
        ShowNext(unlocked, false);
        const std::optional<A> attr = DropAttrOf(child);
        if (unlocked && attr) {
            const auto levelMap = UnitLevelDataMgr::Inst().GetRelativeAttr(unitcode, level + 1);
            if (const float* v = levelMap->Find(*attr)) {
                labelnextValue->text(BBCodeColor::Convert2BBCodeColor(std::to_string(static_cast<int>(*v)),
                                                                      engine::Color(0, 1, 0, 1)));
                ShowNext(true, true);
            }
        }
    } else if (kind == "cnt") {
        key = engine::Format("Attr_{0}_{1}_{2}", unitcode, child, "CNT");
        SetIcon("Icon_Population");
        // The count is fixed text, not a table value: two for E1, one for other children.
        SetCurrent(child == "E1" ? "x2" : "x1");
        ShowNext(false, false);
    } else {
        return;
    }
    SetName(key);
    // Comes last so that it overrides the arrow and number switched on above once the top level is
    // reached.
    if (level >= UnitLevelDataMgr::Inst().MaxLevel()) ShowNext(false, false);
}

void UnitInfoRowCtrl::SetIcon(const std::string& sprite) {
    if (!spriteIcon) return;
    spriteIcon->spriteName(sprite);
    // Must follow the change of sprite, since the size is taken from the sprite now set.
    spriteIcon->MakePixelPerfect();
}

void UnitInfoRowCtrl::SetName(const std::string& key) {
    if (labelText)
        labelText->text(
            BBCodeColor::Convert2BBCodeColor(LanguageManager::Text(key), BBCodeColor::BC_TEXTGREY));
}

void UnitInfoRowCtrl::SetCurrent(const std::string& text) {
    if (labelcurValue) labelcurValue->text(BBCodeColor::Convert2BBCodeColor(text, BBCodeColor::BC_VALWHITE));
}

// No text hides both the arrow and the label, so an old value cannot remain visible.
void UnitInfoRowCtrl::SetNext(const std::optional<std::string>& text) {
    if (text && labelnextValue) labelnextValue->text(*text);
    ShowNext(text.has_value(), text.has_value());
}

// Arrow and label have separate switches because FillDrop can show the arrow alone.
void UnitInfoRowCtrl::ShowNext(bool arrow, bool label) {
    if (transVector) transVector->gameObject()->SetActive(arrow);
    if (labelnextValue) labelnextValue->gameObject()->SetActive(label);
}
