/*
 * Pairs values of the pivot and clipping enums with the names that stand for them in templates.
 * Sources that register fields of these types include it ahead of their SK_REGISTER blocks,
 * because a specialisation of EnumNames must be declared before the code that uses it.
 */
#pragma once
// Template field kinds of the UI toolkit's enums.
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIWidget.h"
#include "engine/resources/Fields.h"

namespace engine {

template <>
struct EnumNames<UIPivot> {
    static constexpr std::pair<UIPivot, const char*> values[] = {
        {UIPivot::TopLeft, "TopLeft"},        {UIPivot::Top, "Top"},
        {UIPivot::TopRight, "TopRight"},      {UIPivot::Left, "Left"},
        {UIPivot::Center, "Center"},          {UIPivot::Right, "Right"},
        {UIPivot::BottomLeft, "BottomLeft"},  {UIPivot::Bottom, "Bottom"},
        {UIPivot::BottomRight, "BottomRight"}};
};

template <>
struct EnumNames<UIClipping> {
    static constexpr std::pair<UIClipping, const char*> values[] = {{UIClipping::None, "None"},
                                                                    {UIClipping::SoftClip, "SoftClip"}};
};

}  // namespace engine
