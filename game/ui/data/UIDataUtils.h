#pragma once
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/script/Patch.h"
#include "engine/script/ScriptMath.h"
#include "game/core/util/ColorChannels.h"
#include "game/data/tables/levels/LevelRewardDataMgr.h"

// What the pages share: text colours, unit icons and their offsets, number and time texts, and the
// reuse of bound lists.
class UIDataUtils {
    SKIRMISH_PATCHABLE_CLASS(UIDataUtils);

public:
    static constexpr float CX = ColorChannels::CX;
    static constexpr engine::Color RED_TXT_COLOR = ColorChannels::ConvertColor(250, 90, 50, 255);
    static constexpr engine::Color GREEN_TXT_COLOR = ColorChannels::ConvertColor(128, 255, 0, 255);
    static constexpr engine::Color WHITE_TXT_COLOR = ColorChannels::ConvertColor(255, 255, 255, 255);
    // A unit icon's frame in battle and on pages.
    static constexpr engine::Vector2 Size_InGame{199, 182};
    static constexpr engine::Vector2 Size_UI{144, 144};

    // "Empty" for a code the table does not know.
    static std::string GetUnitIconName(const std::string& unitName);
    // The icon's offset inside the battle frame, scaled to the page frame (and to 80 %) when isUI.
    static engine::Vector3 GetUIUnitIconPos(bool isUI, const std::string& unitName);
    // At most one decimal ("2.5", "3"), then at most two.
    static std::string FormatFloat(float val);
    static std::string FormatFloat2(float val);
    static engine::Color ConvertColor(float r, float g, float b, float a);
    // The time conditions as mm:ss, the others as the number.
    static std::string GetSubtaskCondVal(SubtaskCond cond, int val);

    // The refresh pattern of list pages: get item i (0..n-1) and fill it, then prune to n, so a bound
    // list is reused instead of cleared and rebuilt. `Collection` is a Weft::Collection<T> (Count,
    // GetItem, Add of a shared item, Remove by index). An index outside the items (negative too)
    // appends one new item and returns it.
    template <typename T, typename Collection>
    static auto GetWeftCollectionItem(Collection& dataCollection, int idx) {
        if (idx < 0 || idx >= dataCollection.Count()) {
            dataCollection.Add(std::make_shared<T>());
            idx = dataCollection.Count() - 1;
        }
        return dataCollection.GetItem(idx);
    }
    // A negative bound prunes to empty: removing at a negative index would change nothing, forever.
    template <typename Collection>
    static void PruneWeftCollection(Collection& dataCollection, int maxCnt) {
        if (maxCnt < 0) maxCnt = 0;
        while (dataCollection.Count() > maxCnt) dataCollection.Remove(maxCnt);
    }
};
