#pragma once
#include <functional>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/gui/UILayout.h"
#include "engine/gui/UIWidget.h"

namespace engine {

class Transform;

enum class UIArrangement { Horizontal, Vertical };

// Children in cells of cellWidth × cellHeight: along a row (Horizontal) or down a column (Vertical),
// maxPerLine to a line (0: one line). The first cell sits at the grid's position; `pivot` shifts
// the whole block so that that point of it is there instead.
class UIGrid : public UILayout {
    SK_COMPONENT(UIGrid, UILayout)
public:
    UIArrangement arrangement = UIArrangement::Horizontal;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;
    UIPivot pivot = UIPivot::TopLeft;
    void Reposition() override;
};

// Rows of `columns` children (0: one row), each cell as wide as the widest in its column and as high
// as the highest in its row (from the widget on the child), `padding` around every cell; rows go
// down from the table's position.
class UITable : public UILayout {
    SK_COMPONENT(UITable, UILayout)
public:
    int columns = 0;
    Vector2 padding{};
    void Reposition() override;
};

}  // namespace engine
