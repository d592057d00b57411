#pragma once
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/data/tables/units/UnitTypes.h"

namespace engine {
class Transform;
class UILabel;
class UISprite;
}  // namespace engine

// One attribute row of the unit detail panel (template "Widgets/UnitInfoRowItem", pooled and
// reused for whichever unit is shown): icon, name, the value at the unit's level and, when the
// value grows with the level, an arrow and the value at the next level.
//
// An entry is one attribute name ("Hp"), or a main and a second name joined by "*" or "-"
// ("Atk*AtkSpd"); the airborne drops "S1" and "S2" take entries of a child unit and a kind
// instead ("E1#lv", "E1#cnt").
class UnitInfoRowCtrl : public engine::Behaviour {
    SK_COMPONENT(UnitInfoRowCtrl, engine::Behaviour)
public:
    static constexpr const char* TemplatePath = "Widgets/UnitInfoRowItem";

    engine::Ref<engine::UISprite> spriteIcon;
    engine::Ref<engine::UILabel> labelText;
    engine::Ref<engine::UILabel> labelcurValue;
    engine::Ref<engine::Transform> transVector;
    engine::Ref<engine::UILabel> labelnextValue;

    std::string unitcode;

    // Fills the row at once for the unit and the entry.
    void Refresh(const std::string& unitcode, const std::string& type);

    // The level value when the unit's level map at `level` holds the attribute (it grows with the
    // level), else the base value (0 when the unit has none).
    float GetValue(UnitAttrType type, int level, bool& growWithLevel) const;
    // The value text of an ordinary row at a level; growWithLevel is the main attribute's.
    std::string DisplayMixAttr(UnitAttrType mainType, UnitAttrType secondType, int level,
                               bool& growWithLevel) const;

    engine::Task Parse(std::string typeStr);
    engine::Task ParseS1S2(std::string type);

    // "Hp" -> Hp; none for a text that names no attribute.
    static std::optional<UnitAttrType> AttrTypeOf(const std::string& name);

private:
    void FillOrdinary(const std::string& typeStr);
    void FillDrop(const std::string& type);
    void SetIcon(const std::string& sprite);
    void SetName(const std::string& key);
    void SetCurrent(const std::string& text);
    // Shows the arrow and the next value, or hides both for none.
    void SetNext(const std::optional<std::string>& text);
    void ShowNext(bool arrow, bool label);
};
