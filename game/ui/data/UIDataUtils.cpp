/*
 * Maps unit codes to sprites and offsets, and turns numbers, colours and sub-task values into the
 * form the pages show. Name and position lookups share one constant table through FindIcon, so a
 * sprite and its offset come from the same row. The functions keep no state beyond that table.
 */
#include "game/ui/data/UIDataUtils.h"

#include <string_view>
#include <unordered_map>

#include "engine/base/Format.h"
#include "game/data/texts/TimeFormatter.h"

namespace {

struct UnitIcon {
    const char* sprite;
    engine::Vector3 offset;
};

const std::unordered_map<std::string_view, UnitIcon>& UnitIcons() {
    // Built on the first call and then kept. The keys are views of string literals, which live as
    // long as the program. Sprite names can't be derived from the codes: S1 and S2 use B_F4 and
    // B_F5.
    static const std::unordered_map<std::string_view, UnitIcon> table = {
        {"E1", {"B_E1", {0, -12, 0}}},  {"E2", {"B_E2", {-6, -12, 0}}}, {"E3", {"B_E3", {-6, -12, 0}}},
        {"C1", {"B_C1", {0, 0, 0}}},    {"C2", {"B_C2", {0, -30, 0}}},  {"C3", {"B_C3", {0, -16, 0}}},
        {"T1", {"B_T1", {-6, -30, 0}}}, {"T2", {"B_T2", {-2, -30, 0}}}, {"T3", {"B_T3", {-6, -22, 0}}},
        {"T4", {"B_T4", {-4, 4, 0}}},   {"T5", {"B_T5", {-6, -4, 0}}},  {"T6", {"B_T6", {-2, -22, 0}}},
        {"F1", {"B_F1", {0, 12, 0}}},   {"F2", {"B_F2", {-6, 6, 0}}},   {"F3", {"B_F3", {-6, 0, 0}}},
        {"M1", {"B_M1", {-4, 0, 0}}},   {"M2", {"B_M2", {-6, 0, 0}}},   {"M3", {"B_M3", {0, 0, 0}}},
        {"M4", {"B_M4", {-6, 6, 0}}},   {"M5", {"B_M5", {0, 0, 0}}},    {"M6", {"B_M6", {0, 0, 0}}},
        {"S1", {"B_F4", {0, -4, 0}}},   {"S2", {"B_F5", {0, 0, 0}}},
    };
    return table;
}

// Points into the static table, so the result stays valid after the call; null means the code has
// no row.
const UnitIcon* FindIcon(const std::string& code) {
    auto it = UnitIcons().find(code);
    return it == UnitIcons().end() ? nullptr : &it->second;
}

}  // namespace

std::string UIDataUtils::GetUnitIconName(const std::string& unitName) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, GetUnitIconName, unitName);
    const UnitIcon* icon = FindIcon(unitName);
    return icon ? icon->sprite : "Empty";
}

engine::Vector3 UIDataUtils::GetUIUnitIconPos(bool isUI, const std::string& unitName) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, GetUIUnitIconPos, isUI, unitName);
    const UnitIcon* icon = FindIcon(unitName);
    engine::Vector3 pos = icon ? icon->offset : engine::Vector3{0, 0, 0};
    if (isUI) {
        // The offset is taken as a share of the battle frame and applied to the page frame. E2 has
        // (-6, -12): x = 144 * (-6 / 199) * 0.8, about -3.47, and y = 144 * (-12 / 182) * 0.8,
        // about -7.60. z is left alone.
        pos.x = Size_UI.x * (pos.x / Size_InGame.x) * 0.8f;
        pos.y = Size_UI.y * (pos.y / Size_InGame.y) * 0.8f;
    }
    return pos;
}

std::string UIDataUtils::FormatFloat(float val) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, FormatFloat, val);
    return engine::Format("{0:0.#}", val);
}

std::string UIDataUtils::FormatFloat2(float val) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, FormatFloat2, val);
    return engine::Format("{0:0.##}", val);
}

engine::Color UIDataUtils::ConvertColor(float r, float g, float b, float a) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, ConvertColor, r, g, b, a);
    return ColorChannels::ConvertColor(r, g, b, a);
}

std::string UIDataUtils::GetSubtaskCondVal(SubtaskCond cond, int val) {
    SKIRMISH_PATCHABLE_STATIC(UIDataUtils, GetSubtaskCondVal, cond, val);
    // These two conditions carry a duration, so val goes to the time formatter; other conditions
    // print the plain integer.
    if (cond == SubtaskCond::LimitTime || cond == SubtaskCond::LessTime)
        return TimeFormatter::ConvertToTimeIgnoreHours(static_cast<float>(val));
    return std::to_string(val);
}
