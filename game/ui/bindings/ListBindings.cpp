/*
 * Turns a bound collection into rows of UI in two ways. ItemsSourceBinding keeps row objects in
 * step with the items: collection events pass through the Hear handlers to the On methods, which
 * take rows from a ListItemTemplate, name them by position and lay the list out again.
 * ListItemBinding just remembers items by position, while ListItemContent moves a fixed pool of
 * rows as its panel scrolls and asks, through onInitializeItem, for the item a row now stands for.
 * That callback is set in Awake and has to be there before Init places the rows, or they get no
 * item.
 */
#include "game/ui/bindings/ListBindings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/resources/Instantiate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/core/time/Yielders.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/binding/Visibility.h"
#include "game/ui/bindings/BindingCheck.h"

namespace Weft {

namespace {

// A row made by MakeRow starts here. ItemsSourceBinding sets no position of its own and leaves
// that to the table or grid.
const engine::Vector3 kRowSpawn{0, -2000, 0};

// Halves go to the even integer.
float Nearest(float v) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, where std::round would give 3
    // and 4.
    return std::nearbyint(v);
}

// A row's name as the position it reads as; false for a name that is no integer.
bool NameIndex(const engine::SceneObject* o, int& out) {
    // May write `out` even when the result is false ("12a" leaves 12 in it), so callers test the
    // result before they use the number.
    const std::string& n = o->name();
    if (n.empty()) return false;
    size_t used = 0;
    try {
        // Throws for text that starts with no number and for a number too large for an int; both
        // end as false.
        out = std::stoi(n, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stoi stops quietly at the first character it can't use, so the count read must match the
    // length: "12" reads 2 of 2 and passes, "12a" reads 2 of 3 and fails.
    return used == n.size();
}

engine::UITable* TableAbove(const engine::SceneObject* o) {
    // Starts at the parent, so a table on the object itself is not found. RepositionContent needs
    // this to climb from one table to the next without meeting the same one again.
    for (const engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        if (auto* table = t->gameObject()->GetComponent<engine::UITable>()) return table;
    return nullptr;
}

// Now when a table above will lay this one out in turn, else on its next update.
void Relayout(engine::UILayout* layout, const engine::SceneObject* from) {
    if (TableAbove(from))
        layout->Reposition();
    else
        layout->RepositionLater();
}

// The area of a panel a row must lie in: its final clip region, inside the soft edges.
engine::Rect ClipArea(const engine::UIPanel& panel) {
    engine::Rect r = panel.finalClipRegion();
    if (panel.clipping() == engine::UIClipping::SoftClip) {
        const engine::Vector2 s = panel.clipSoftness();
        // The softness comes off both sides: x 0 and width 400 with a softness of 10 become x 10
        // and width 380, so the right edge moves from 400 to 390.
        r = {r.x + s.x, r.y + s.y, r.width - 2 * s.x, r.height - 2 * s.y};
    }
    return r;
}

// Where `moved` should go so that `rect` comes inside the panel; false when it is nearly there.
bool SpringTarget(const engine::UIPanel& panel, const engine::Rect& rect, const engine::Transform* moved,
                  bool keepAcross, bool horizontal, engine::Vector3& target) {
    engine::Vector2 offset = engine::ConstrainRect(rect, ClipArea(panel));
    // For a list that scrolls one way, the part of the move across that direction is dropped: y
    // for a horizontal list, x for a vertical one.
    if (keepAcross) (horizontal ? offset.y : offset.x) = 0;
    // Compares the length of the whole move, so (0.6, 0.6) at about 0.85 starts no spring.
    // `target` is not written in that case, and callers use it only after true.
    if (offset.Magnitude() <= 1) return false;
    target = moved->localPosition() + engine::Vector3(offset.x, offset.y, 0);
    // The target is put on whole units in x and y; z stays that of `moved`.
    target.x = Nearest(target.x);
    target.y = Nearest(target.y);
    return true;
}

// A row just placed follows the nearest visibility binding above the list (visible when there is
// none); the row's own visibility bindings look their parent up again.
void ShowRowAsItsParent(engine::SceneObject* list, engine::SceneObject* row) {
    // The row has just been put under the list, so a parent its bindings found earlier may no
    // longer be the right one.
    IVisibilityBinding* parent = WidgetUtils::GetComponentInParentsAs<IVisibilityBinding>(list);
    for (IVisibilityBinding* b : WidgetUtils::GetComponentsInChildrenAs<IVisibilityBinding>(row))
        b->InvalidateParent();
    WidgetUtils::SetVisible(row, parent ? parent->Visible() : true);
}

}  // namespace

// ---- row templates ------------------------------------------------------------------------------------

engine::SceneObject* ListItemTemplate::MakeRow() const {
    // Has no check for an empty Template; both Instantiate methods test it before they call this.
    return engine::Instantiate(*Template, kRowSpawn, engine::Quaternion::Identity());
}

// A camera or target that this template lacks is skipped, so an unset field never clears what the
// row's own drag components hold.
void ListItemTemplate::WireDrags(engine::SceneObject* row, bool onlyEmpty) const {
    if (DraggableCamera)
        for (auto* d : row->GetComponentsInChildren<engine::UIDragCamera>(true))
            if (!onlyEmpty || !d->draggableCamera) d->draggableCamera = DraggableCamera.get();
    if (DraggableObject)
        for (auto* d : row->GetComponentsInChildren<engine::UIDragObject>(true))
            if (!onlyEmpty || !d->target) d->target = DraggableObject.get();
}

engine::SceneObject* ListItemTemplate::Adopt(engine::SceneObject* row, Context* itemContext, int index) {
    // A row template may carry its own item context (naming its model for the content check).
    auto* dc = row->GetComponent<ItemDataContext>();
    // Added only when absent, so a row from existItems that already has a context does not gain a
    // second one.
    if (!dc) dc = row->AddComponent<ItemDataContext>();
    dc->SetContext(itemContext, index);
    // The row first lands under the template's object. ItemsSourceBinding::OnItemInsert then moves
    // it under the list, which may be a different object.
    row->transform()->SetParent(transform());
    return row;
}

engine::SceneObject* ListItemTemplate::Instantiate(Context* itemContext, int index) {
    if (!Template) return nullptr;
    engine::SceneObject* row = MakeRow();
    WireDrags(row, true);
    return Adopt(row, itemContext, index);
}

engine::SceneObject* ExistListItemTemplate::Instantiate(Context* itemContext, int index) {
    // usedIndex picks the slot, while `index` just goes into the row's context. With three entries
    // and usedIndex at 0, the first three calls hand out slots 0, 1 and 2, and the fourth makes a
    // row and appends it as slot 3.
    const size_t at = static_cast<size_t>(usedIndex);
    engine::SceneObject* row = at < existItems.size() ? existItems[at].get() : nullptr;
    if (!row) {
        // Leaves usedIndex as it is, so the next call tries the same slot again.
        if (!Template) return nullptr;
        row = MakeRow();
        // A destroyed entry is made again in its place: appending would hand a later index a row
        // that is in use.
        if (at < existItems.size())
            existItems[at] = row;
        else
            existItems.emplace_back(row);
    }
    ++usedIndex;
    // Unlike the base class, this replaces drag cameras and targets that are already set, so a row
    // that was there beforehand ends up with the ones of this template.
    WireDrags(row, false);
    return Adopt(row, itemContext, index);
}

// ---- ItemsSourceBinding -------------------------------------------------------------------------------

void ItemsSourceBinding::Awake() {
    // References that were already set win; just the empty ones are looked up. If no row template
    // is found either, inserts fill the children already there.
    engine::SceneObject* go = gameObject();
    if (!_rowTable) _rowTable = go->GetComponent<engine::UITable>();
    if (!_rowGrid) _rowGrid = go->GetComponent<engine::UIGrid>();
    if (!_itemTemplate) _itemTemplate = go->GetComponent<ListItemTemplate>();
    if (!scrollView) scrollView = go->GetComponentInParent<engine::UIScrollView>();
    if (!panel) panel = go->GetComponentInParent<engine::UIPanel>();
}

void ItemsSourceBinding::Bind() {
    // Without a context or a collection nothing is subscribed and _collection stays null, which
    // makes the later Unbind return at once.
    WidgetDataContext* dc = GetContext(Path);
    if (!dc) return;
    _collection = dc->FindCollection(Path);
    if (!_collection) return;
    _collection->OnItemInsert += ItemInsertDelegate(this, &ItemsSourceBinding::HearInsert);
    _collection->OnItemRemove += ItemRemoveDelegate(this, &ItemsSourceBinding::HearRemove);
    _collection->OnItemsClear += ItemsClearDelegate(this, &ItemsSourceBinding::HearClear);
    _collection->OnCenterItem += CenterItemDelegate(this, &ItemsSourceBinding::HearCenter);
    // Items added before the subscription raised no event for this binding, so they are replayed
    // here. Ascending order matters: a templated row is appended as the last sibling, so the
    // children come out in item order.
    for (int i = 0; i < _collection->ItemsCount; ++i) OnItemInsert(i, _collection->GetBaseItem(i));
}

void ItemsSourceBinding::Unbind() {
    if (!_collection) return;
    // Each delegate is built from the same object and method as in Bind, which is what lets -=
    // find the one to remove.
    _collection->OnItemInsert -= ItemInsertDelegate(this, &ItemsSourceBinding::HearInsert);
    _collection->OnItemRemove -= ItemRemoveDelegate(this, &ItemsSourceBinding::HearRemove);
    _collection->OnItemsClear -= ItemsClearDelegate(this, &ItemsSourceBinding::HearClear);
    _collection->OnCenterItem -= CenterItemDelegate(this, &ItemsSourceBinding::HearCenter);
    _collection = nullptr;
    // Takes down the rows after the collection has been let go. An override of OnItemsClear
    // therefore finds _collection null when it is called from here.
    OnItemsClear();
}

// The collection is subscribed to the Hear methods, and these call the virtual On methods. A
// subclass can override the latter without touching Bind or Unbind.
void ItemsSourceBinding::HearInsert(int position, Context* item) {
    Guarded("OnItemInsert", [&] { OnItemInsert(position, item); });
}
void ItemsSourceBinding::HearRemove(int position) {
    Guarded("OnItemRemove", [&] { OnItemRemove(position); });
}
void ItemsSourceBinding::HearClear() {
    Guarded("OnItemsClear", [&] { OnItemsClear(); });
}
void ItemsSourceBinding::HearCenter(int position, float delay) {
    Guarded("OnCenterItem", [&] { OnCenterItem(position, delay); });
}

void ItemsSourceBinding::OnItemInsert(int position, Context* item) {
    engine::SceneObject* row = nullptr;
    engine::Transform* own = transform();
    if (_itemTemplate) {
        row = _itemTemplate->Instantiate(item, position);
        if (!row) return;
        row->name(std::to_string(position));
        // Moves the row here from the template's object. The scale is set to one after the change
        // of parent, so nothing the move did to it remains.
        row->transform()->SetParent(own);
        row->transform()->SetAsLastSibling();
        row->transform()->localScale(engine::Vector3::One());
    } else {
        // Without a template, child 2 shows item 2, and an item past the last child gets no row.
        if (position >= own->childCount()) return;
        row = own->GetChild(position)->gameObject();
        // A child without an ItemDataContext is left without one here, unlike a templated row, to
        // which Adopt adds it.
        if (auto* dc = row->GetComponent<ItemDataContext>()) dc->SetContext(item, position);
    }
    ShowRowAsItsParent(gameObject(), row);
    RepositionContent();
}

void ItemsSourceBinding::OnItemRemove(int position) {
    // Children that were not made from a template are the list's fixed rows, so a removal leaves
    // them alone.
    if (!_itemTemplate) return;
    // Works on a copy of the child list and finds the row by its name, not by its place among the
    // siblings.
    std::vector<engine::SceneObject*> rows;
    for (engine::Transform* c : transform()->children()) rows.push_back(c->gameObject());
    engine::SceneObject* doomed = nullptr;
    for (engine::SceneObject* r : rows) {
        int n = 0;
        if (NameIndex(r, n) && n == position) {
            doomed = r;
            break;
        }
    }
    // Closes the gap in the names: with rows 0 to 4, removing position 2 turns 3 into 2 and 4 into
    // 3. Rows whose name is no integer keep it.
    for (engine::SceneObject* r : rows) {
        int n = 0;
        if (r != doomed && NameIndex(r, n) && n > position) r->name(std::to_string(n - 1));
    }
    // Destroyed at once, so that the layout that follows no longer counts the row.
    if (doomed) engine::World::DestroyImmediate(doomed);
    RepositionContent();
}

void ItemsSourceBinding::OnItemsClear() {
    if (!_itemTemplate) return;
    // Copied first, because destroying a row changes the transform's children during the loop.
    // Every child goes, whatever its name.
    const std::vector<engine::Transform*> rows = transform()->children();
    for (engine::Transform* r : rows) engine::World::DestroyImmediate(r->gameObject());
    RepositionContent();
}

void ItemsSourceBinding::RepositionContent() {
    if (!needReposition) return;
    engine::SceneObject* go = gameObject();
    if (_rowTable) Relayout(_rowTable.get(), go);
    if (_rowGrid) Relayout(_rowGrid.get(), go);
    // Works outwards, so that a table is laid out after the content it holds. For a grid inside
    // table A inside table B, the grid and A are laid out now, and B, with no table above it, on
    // its next update.
    for (engine::UITable* t = TableAbove(go); t; t = TableAbove(t->gameObject()))
        Relayout(t, t->gameObject());
}

void ItemsSourceBinding::OnCenterItem(int position, float delay) {
    StartTask(CenterLater(position, delay));
}

engine::Task ItemsSourceBinding::CenterLater(int position, float delay) {
    co_await Yielders::GetWaitForSeconds(delay);
    // Checked after the wait, since rows can come and go during the delay. The row is taken by its
    // place in the grid's child list, so a list without a grid is not centred.
    if (position < 0 || !_rowGrid) co_return;
    const std::vector<engine::Transform*> rows = _rowGrid->GetChildList();
    if (position >= static_cast<int>(rows.size())) co_return;
    // A scroll view takes precedence over a panel. The first branch springs the panel's object,
    // the second the list's own.
    if (scrollView)
        RestrictWithinView_Scroll(scrollView.get(), rows[static_cast<size_t>(position)]);
    else if (panel)
        RestrictWithinView_Panel(panel.get(), rows[static_cast<size_t>(position)]);
}

void ItemsSourceBinding::RestrictWithinView_Scroll(engine::UIScrollView* view, engine::Transform* row) {
    engine::UIPanel* p = view ? view->panel() : nullptr;
    if (!p || !row) return;
    engine::Vector3 target;
    // Neither axis is held back here, so the panel may move both ways to bring the row inside.
    if (SpringTarget(*p, engine::RelativeWidgetBounds(p->transform(), row->gameObject()), p->transform(),
                     false, false, target))
        engine::SpringPanel::Begin(p->gameObject(), target, 13);
}

void ItemsSourceBinding::RestrictWithinView_Panel(engine::UIPanel* p, engine::Transform* row) {
    if (!p || !row) return;
    engine::Vector3 target;
    // The list's transform is the one that moves while the panel stays where it is.
    if (SpringTarget(*p, engine::RelativeWidgetBounds(p->transform(), row->gameObject()), transform(), false,
                     false, target))
        engine::SpringPosition::Begin(gameObject(), target, 13);
}

// ---- ListItemBinding ----------------------------------------------------------------------------------

void ListItemBinding::Awake() {
    if (!listItemContent) listItemContent = gameObject()->GetComponent<ListItemContent>();
    // The content holds a single handler, so a second binding on the same content would replace
    // this one. The lambda captures `this`, so the binding must outlive any call the content makes
    // to it.
    if (listItemContent)
        listItemContent->onInitializeItem = [this](ItemDataContext* row, int wrapIndex, int realIndex) {
            Guarded("InitializeItem", [&] { InitializeItem(row, wrapIndex, realIndex); });
        };
}

void ListItemBinding::Bind() {
    WidgetDataContext* dc = GetContext(Path);
    if (!dc) return;
    collection = dc->FindCollection(Path);
    if (!collection) return;
    collection->OnItemInsert += ItemInsertDelegate(this, &ListItemBinding::HearInsert);
    collection->OnCenterItem += CenterItemDelegate(this, &ListItemBinding::HearCenter);
    // Filling the map changes nothing on screen. A row takes its item when ListItemContent calls
    // InitializeItem, which is why Init has to come after the items are known.
    for (int i = 0; i < collection->ItemsCount; ++i) OnItemInsert(i, collection->GetBaseItem(i));
}

void ListItemBinding::Unbind() {
    if (!collection) return;
    collection->OnItemInsert -= ItemInsertDelegate(this, &ListItemBinding::HearInsert);
    collection->OnCenterItem -= CenterItemDelegate(this, &ListItemBinding::HearCenter);
    // itemsMap is kept, so a row that wraps round after unbinding still finds its item.
    collection = nullptr;
}

void ListItemBinding::HearInsert(int position, Context* item) {
    Guarded("OnItemInsert", [&] { OnItemInsert(position, item); });
}
void ListItemBinding::HearCenter(int position, float delay) {
    Guarded("OnCenterItem", [&] { OnCenterItem(position, delay); });
}

void ListItemBinding::OnItemInsert(int position, Context* item) {
    itemsMap[position] = Hold(item);
}

void ListItemBinding::InitializeItem(ItemDataContext* row, int /*wrapIndex*/, int realIndex) {
    // Uses find and not [], so asking for an index without an item adds no empty entry. The row
    // then keeps the context it had.
    auto it = itemsMap.find(realIndex);
    if (it == itemsMap.end() || !row) return;
    row->SetContext(it->second.get(), realIndex);
}

void ListItemBinding::OnCenterItem(int position, float delay) {
    // A request that comes while the list is inactive is dropped, not kept for later.
    if (!gameObject()->activeInHierarchy()) return;
    StartTask(CenterLater(position, delay));
}

engine::Task ListItemBinding::CenterLater(int position, float delay) {
    co_await Yielders::GetWaitForSeconds(delay);
    // Tested after the wait, as the content may be gone by then. No row has to stand at this
    // position, because the content works out the place from the index alone.
    if (listItemContent) listItemContent->RestrictWithinView_Panel(position);
}

}  // namespace Weft

// ---- ListItemContent ----------------------------------------------------------------------------------

void ListItemContent::Init(int max) {
    // Rows, contexts and the scroll hook are set up once. A later call with another maximum puts
    // the pool back at the start; one with the same maximum returns without refreshing any row.
    if (inited) {
        if (max == maxIndex) return;
        maxIndex = max;
        ResetChildPositions();
        return;
    }
    maxIndex = max;
    mTrans = transform();
    // Rows already in mChildren count: with 3 there and an initialCount of 8, five more are made.
    // Without a template the pool stays at what it has.
    while (static_cast<int>(mChildren.size()) < initialCount && templ) {
        engine::SceneObject* row = engine::Instantiate(*templ);
        row->transform()->SetParent(mTrans);
        row->transform()->localScale(engine::Vector3::One());
        mChildren.emplace_back(row->transform());
    }
    // Must come before ResetChildPositions, which looks contexts up through UpdateItem. A row
    // missing from the map would be passed on as null, and ListItemBinding ignores a null row.
    for (const auto& ref : mChildren) {
        engine::Transform* row = ref.get();
        if (!row) continue;
        auto* dc = row->gameObject()->GetComponent<Weft::ItemDataContext>();
        if (!dc) dc = row->gameObject()->AddComponent<Weft::ItemDataContext>();
        itemContextMaps[row] = dc;
    }
    if (mScroll) {
        // Any other movement leaves mHorizontal as it was.
        if (mScroll->movement == engine::UIScrollMovement::Horizontal) mHorizontal = true;
        if (mScroll->movement == engine::UIScrollMovement::Vertical) mHorizontal = false;
        // This hook drives the recycling: a move of the panel's clip region leads through OnMove
        // to WrapContent.
        if (engine::UIPanel* p = mScroll->panel())
            p->onClipMove = [this](engine::UIPanel* moved) { OnMove(moved); };
    }
    ResetChildPositions();
    inited = true;
}

void ListItemContent::ResetChildPositions() {
    // Puts slot i back at index i, so the list starts from index 0 again however far it had
    // scrolled. A destroyed row leaves its slot empty, and the rows after it do not close up.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        engine::Transform* row = mChildren[i].get();
        if (!row) continue;
        // With an itemSize of 100, slot 3 goes to x 300 in a horizontal list and to y -300 in a
        // vertical one. The position is set before UpdateItem, which reads the index back from it.
        const float at = static_cast<float>(i) * static_cast<float>(itemSize);
        row->localPosition(mHorizontal ? engine::Vector3(at, 0, 0) : engine::Vector3(0, -at, 0));
        UpdateItem(row, static_cast<int>(i));
    }
}

int ListItemContent::RealIndex(engine::Vector3 local) const {
    // Vertical lists grow downwards, hence the minus sign. Rounding absorbs small offsets: y -298
    // with an itemSize of 100 gives 2.98 and so index 3. itemSize must not be zero.
    const float along = mHorizontal ? local.x : -local.y;
    return static_cast<int>(std::nearbyint(along / static_cast<float>(itemSize)));
}

// Passes on two numbers: the row's slot in the pool, which stays the same as it wraps, and the
// index its position stands for. Slot 1 at y -900 with an itemSize of 100 is reported as 1 and 9.
void ListItemContent::UpdateItem(engine::Transform* row, int index) {
    if (!onInitializeItem || !row) return;
    auto it = itemContextMaps.find(row);
    onInitializeItem(it != itemContextMaps.end() ? it->second.get() : nullptr, index,
                     RealIndex(row->localPosition()));
}

void ListItemContent::OnMove(engine::UIPanel* /*panel*/) {
    WrapContent();
}

void ListItemContent::WrapContent() {
    engine::UIPanel* p = mScroll ? mScroll->panel() : nullptr;
    if (!p || !mTrans) return;
    // Half the length of the pool: 8 rows of 100 give extents of 400 and a span of 800. Destroyed
    // rows still count, because their slots remain.
    const float extents = static_cast<float>(itemSize) * static_cast<float>(mChildren.size()) * 0.5f;
    const float span = extents * 2;
    const auto corners = p->worldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the panel's centre. It is taken in
    // the list's own space, where the row positions are measured.
    const engine::Vector3 lo = mTrans->InverseTransformPoint(corners[0]);
    const engine::Vector3 hi = mTrans->InverseTransformPoint(corners[2]);
    const engine::Vector3 centre = (lo + hi) * 0.5f;
    // Turns false when a row is refused an index outside the limits. restrictWithinPanel is then
    // switched on below, and it is off while no row is refused.
    bool allWithin = true;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        engine::Transform* row = mChildren[i].get();
        if (!row) continue;
        engine::Vector3 pos = row->localPosition();
        const float d = mHorizontal ? pos.x - centre.x : pos.y - centre.y;
        float shift = 0;
        // A row more than half the pool from the centre jumps by the whole pool length, which
        // keeps the spacing even. With extents of 400 and the centre at y -600, a row at -100 is
        // 500 away, so it moves by -800 to -900 and stands for index 9.
        if (d < -extents)
            shift = span;
        else if (d > extents)
            shift = -span;
        else
            continue;
        (mHorizontal ? pos.x : pos.y) += shift;
        const int real = RealIndex(pos);
        // Equal limits, such as the default 0 and 0, mean no limit. Otherwise a row whose new
        // index falls outside stays where it is and keeps its item: with a maxIndex of 8, index 9
        // is refused.
        if (minIndex == maxIndex || (minIndex <= real && real <= maxIndex)) {
            row->localPosition(pos);
            UpdateItem(row, static_cast<int>(i));
        } else {
            allWithin = false;
        }
    }
    // The scroll view's bounds are measured when asked for, so only the switch changes here.
    mScroll->restrictWithinPanel = !allWithin;
}

void ListItemContent::SortBasedOnScrollMovement() {
    if (!mScroll) return;
    // Rebuilds the pool from the children present now, in order of place: left to right when
    // horizontal, top to bottom (falling y) when vertical. Rows at the same place keep their
    // sibling order.
    std::vector<engine::Transform*> rows = transform()->children();
    if (mHorizontal)
        std::stable_sort(rows.begin(), rows.end(), [](engine::Transform* a, engine::Transform* b) {
            return a->localPosition().x < b->localPosition().x;
        });
    else
        std::stable_sort(rows.begin(), rows.end(), [](engine::Transform* a, engine::Transform* b) {
            return a->localPosition().y > b->localPosition().y;
        });
    mChildren.assign(rows.begin(), rows.end());
    ResetChildPositions();
}

void ListItemContent::RestrictWithinView_Panel(int index) {
    engine::UIPanel* p = mScroll ? mScroll->panel() : nullptr;
    if (!p) return;
    const float size = static_cast<float>(itemSize);
    const engine::Vector3 step = mHorizontal ? engine::Vector3(size, 0, 0) : engine::Vector3(0, -size, 0);
    // The place comes from the index and not from a row, since the pool may have no row at that
    // index now. With an itemSize of 100, index 3 in a vertical list moves the default centre from
    // y -22.5 to -322.5.
    const engine::Vector3 c = firstChildBoundsCenter + step * static_cast<float>(index);
    // Turns centre and size into low corner and size: a centre at y -322.5 with a height of 735
    // starts at y -690.
    const engine::Rect rect{c.x - firstChildBoundsSize.x / 2, c.y - firstChildBoundsSize.y / 2,
                            firstChildBoundsSize.x, firstChildBoundsSize.y};
    engine::Vector3 target;
    if (Weft::SpringTarget(*p, rect, p->transform(), true, mHorizontal, target))
        engine::SpringPanel::Begin(p->gameObject(), target, 13);
}

void ListItemContent::OnValidate() {
    if (maxIndex < minIndex) maxIndex = minIndex;
}

// ---- field tables and the content check -------------------------------------------------------------

namespace Weft {

SK_REGISTER_NAMED(ListItemTemplate, "Weft.ListItemTemplate") {
    t.Field("Template", &ListItemTemplate::Template)
        .Field("DraggableCamera", &ListItemTemplate::DraggableCamera)
        .Field("DraggableObject", &ListItemTemplate::DraggableObject);
}
SK_REGISTER_NAMED(ExistListItemTemplate, "Weft.ExistListItemTemplate") {
    t.Field("existItems", &ExistListItemTemplate::existItems)
        .Field("usedIndex", &ExistListItemTemplate::usedIndex);
}
SK_REGISTER_NAMED(ItemsSourceBinding, "Weft.ItemsSourceBinding") {
    t.Field("_itemTemplate", &ItemsSourceBinding::_itemTemplate)
        .Field("needReposition", &ItemsSourceBinding::needReposition)
        .Field("_rowTable", &ItemsSourceBinding::_rowTable)
        .Field("_rowGrid", &ItemsSourceBinding::_rowGrid)
        .Field("scrollView", &ItemsSourceBinding::scrollView)
        .Field("panel", &ItemsSourceBinding::panel);
}
SK_REGISTER_NAMED(ListItemBinding, "Weft.ListItemBinding") {
    t.Field("listItemContent", &ListItemBinding::listItemContent);
}

namespace {
// The bool exists so that its initialiser makes these calls during static initialisation, before
// any binding is used. Both list bindings declare that their Path names a collection.
[[maybe_unused]] const bool declared = [] {
    for (const char* type : {"Weft.ItemsSourceBinding", "Weft.ListItemBinding"}) {
        DeclareBindingPaths(type, {{"Path", PathLookup::Collection, 0}});
        DeclareItemScope(type, "Path");
    }
    return true;
}();
}  // namespace

}  // namespace Weft

SK_REGISTER(ListItemContent) {
    // `template` is a C++ keyword, so the member has to differ from its field name. State built at
    // run time, such as mChildren, mHorizontal and the callback, is not listed.
    t.Field("template", &ListItemContent::templ)
        .Field("initialCount", &ListItemContent::initialCount)
        .Field("itemSize", &ListItemContent::itemSize)
        .Field("minIndex", &ListItemContent::minIndex)
        .Field("maxIndex", &ListItemContent::maxIndex)
        .Field("mScroll", &ListItemContent::mScroll)
        .Field("firstChildBoundsCenter", &ListItemContent::firstChildBoundsCenter)
        .Field("firstChildBoundsSize", &ListItemContent::firstChildBoundsSize);
}
