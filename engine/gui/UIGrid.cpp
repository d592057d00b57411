/*
 * Places the children of a grid in equal cells, or those of a table in cells fitted to their
 * widgets, by rewriting their local x and y. Both Reposition methods clear the pending flag, take
 * the filtered and sorted list from GetChildList, compute positions from list indices and call
 * onReposition last. Nothing is kept between passes, so a layout reflects the children, names and
 * widget sizes of the moment it runs.
 */
#include "engine/gui/UIGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/gui/UIFields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <>
struct EnumNames<UIArrangement> {
    static constexpr std::pair<UIArrangement, const char*> values[] = {
        {UIArrangement::Horizontal, "Horizontal"}, {UIArrangement::Vertical, "Vertical"}};
};
template <>
struct EnumNames<UISorting> {
    static constexpr std::pair<UISorting, const char*> values[] = {
        {UISorting::None, "None"}, {UISorting::Alphabetic, "Alphabetic"}, {UISorting::Numeric, "Numeric"}};
};

SK_REGISTER(UILayout) {
    t.Field("hideInactive", &UILayout::hideInactive)
        .Field("sorting", &UILayout::sorting)
        .Field("repositionNow", &UILayout::repositionNow_);
}

SK_REGISTER(UIGrid) {
    t.Field("arrangement", &UIGrid::arrangement)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("pivot", &UIGrid::pivot);
}

SK_REGISTER(UITable) {
    t.Field("columns", &UITable::columns).Field("padding", &UITable::padding);
}

namespace {
// The name must be a number from its first to its last character: "-1.5" gives -1.5, while "10a"
// and an empty name give nothing.
std::optional<double> NumberName(const Transform* t) {
    const std::string& name = t->gameObject()->name();
    double v = 0;
    const char* end = name.data() + name.size();
    const auto r = std::from_chars(name.data(), end, v);
    if (name.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return v;
}
}  // namespace

std::vector<Transform*> UILayout::GetChildList() const {
    const Transform* t = transform();
    std::vector<Transform*> out;
    // activeSelf looks at the child's own flag, so children still get their places while a parent
    // of the layout is inactive.
    for (Transform* c : t->children())
        if (!hideInactive || c->gameObject()->activeSelf()) out.push_back(c);
    if (sorting == UISorting::Alphabetic)
        std::stable_sort(out.begin(), out.end(), [](Transform* a, Transform* b) {
            return a->gameObject()->name() < b->gameObject()->name();
        });
    // Numbers come before other names, which keeps the order consistent for mixed lists: "10",
    // "b", "2", "a" becomes "2", "10", "a", "b". The stable sort leaves equal keys, such as "1"
    // and "1.0", in child order.
    if (sorting == UISorting::Numeric)
        std::stable_sort(out.begin(), out.end(), [](Transform* a, Transform* b) {
            const std::optional<double> x = NumberName(a), y = NumberName(b);
            if (x && y) return *x < *y;
            if (x || y) return x.has_value();
            return a->gameObject()->name() < b->gameObject()->name();
        });
    return out;
}

void UIGrid::Reposition() {
    // Cleared before the work, so a RepositionLater called from onReposition stays pending for the
    // next update.
    repositionNow_ = false;
    const std::vector<Transform*> list = GetChildList();
    const int n = static_cast<int>(list.size());
    // An unlimited line holds the whole list; the minimum of 1 keeps the divisions below valid
    // when there are no children.
    const int perLine = maxPerLine > 0 ? maxPerLine : std::max(n, 1);
    const int lines = n > 0 ? (n + perLine - 1) / perLine : 0;
    const bool horizontal = arrangement == UIArrangement::Horizontal;
    const int cols = horizontal ? std::min(n, perLine) : lines;
    const int rows = horizontal ? lines : std::min(n, perLine);
    const Vector2 po = PivotOffset(pivot);
    // The shift spans the steps between cells, one fewer than the cells: 3 columns of 200 with
    // po.x at 0.5 give dx 200, so the columns stand at -200, 0 and 200.
    const float dx = cols > 1 ? (cols - 1) * cellWidth * po.x : 0.0f;
    const float dy = rows > 1 ? (rows - 1) * cellHeight * (1.0f - po.y) : 0.0f;
    for (int i = 0; i < n; ++i) {
        // Position along the line and number of the line: with 2 per line, index 3 gives a = 1 and
        // b = 1. Vertical arrangement swaps their roles.
        const int a = i % perLine, b = i / perLine;
        const int col = horizontal ? a : b, row = horizontal ? b : a;
        Vector3 p = list[i]->localPosition();
        p.x = col * cellWidth - dx;
        p.y = -row * cellHeight + dy;
        list[i]->localPosition(p);
    }
    if (onReposition) onReposition();
}

void UITable::Reposition() {
    repositionNow_ = false;
    const std::vector<Transform*> list = GetChildList();
    const int n = static_cast<int>(list.size());
    const int cols = columns > 0 ? columns : std::max(n, 1);
    std::vector<float> widths(cols, 0), heights((n + cols - 1) / cols + 1, 0);
    std::vector<Rect> rects(n);
    // The first pass measures all cells, since a column's width is known only after its last row;
    // the second pass places the children.
    for (int i = 0; i < n; ++i) {
        const auto* w = list[i]->gameObject()->GetComponent<UIWidget>();
        Rect r = w ? w->localRect() : Rect{0, 0, 0, 0};
        const Vector3 s = list[i]->localScale();
        r = {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
        rects[i] = r;
        widths[i % cols] = std::max(widths[i % cols], r.width + 2 * padding.x);
        heights[i / cols] = std::max(heights[i / cols], r.height + 2 * padding.y);
    }
    float y = 0;
    for (int row = 0; row * cols < n; ++row) {
        float x = 0;
        for (int col = 0; col < cols && row * cols + col < n; ++col) {
            const int i = row * cols + col;
            Vector3 p = list[i]->localPosition();
            // The cell's top-left corner at (x, y), the child placed by its own rectangle.
            p.x = x + padding.x - rects[i].x;
            // A rectangle from -20 to 20 with padding 5 in a row at y = 0 gives -25, which puts
            // the child's top edge at -5.
            p.y = y - padding.y - (rects[i].y + rects[i].height);
            list[i]->localPosition(p);
            x += widths[col];
        }
        y -= heights[row];
    }
    if (onReposition) onReposition();
}

}  // namespace engine
