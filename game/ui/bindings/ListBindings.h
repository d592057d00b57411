#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/gui/UIDragDrop.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UIPanel.h"
#include "engine/gui/UIScrollView.h"
#include "engine/resources/Fields.h"
#include "engine/scene/Ref.h"
#include "game/ui/bindings/BaseBinding.h"

namespace Weft {

// Makes row objects for a list binding; each row gets an item data context with its item.
class ListItemTemplate : public engine::Behaviour {
    SK_COMPONENT(ListItemTemplate, engine::Behaviour)
public:
    // None without a template.
    virtual engine::SceneObject* Instantiate(Context* itemContext, int index);

    engine::TemplateRef Template;
    engine::Ref<engine::UIDraggableCamera> DraggableCamera;
    engine::Ref<engine::Transform> DraggableObject;

protected:
    engine::SceneObject* MakeRow() const;
    // Hands the drag camera and drag target to the row's drag components (only those without one
    // when `onlyEmpty`).
    void WireDrags(engine::SceneObject* row, bool onlyEmpty) const;
    // Gives the row its item and takes it under this object.
    engine::SceneObject* Adopt(engine::SceneObject* row, Context* itemContext, int index);
};

// Hands out the rows it was given (or made before) in order, making more when it runs out. A row
// destroyed meanwhile (a clear or an unbind destroys rows) counts as missing and is made again.
class ExistListItemTemplate : public ListItemTemplate {
    SK_COMPONENT(ExistListItemTemplate, ListItemTemplate)
public:
    engine::SceneObject* Instantiate(Context* itemContext, int index) override;

    std::vector<engine::Ref<engine::SceneObject>> existItems;
    int usedIndex = 0;  // never reset
};

// One row per item of a collection, named by position: made by a row template, or the children
// already there when there is none. Rows follow inserts, removals and clears; the row grid or
// table is laid out again after each.
class ItemsSourceBinding : public BaseBinding {
    SK_COMPONENT(ItemsSourceBinding, BaseBinding)
public:
    void Awake() override;
    void Bind() override;
    void Unbind() override;
    virtual void OnItemInsert(int position, Context* item);
    virtual void OnItemRemove(int position);
    virtual void OnItemsClear();
    virtual void OnCenterItem(int position, float delay);

    void RepositionContent();
    void RestrictWithinView_Scroll(engine::UIScrollView* scrollView, engine::Transform* row);
    void RestrictWithinView_Panel(engine::UIPanel* panel, engine::Transform* row);

    engine::Ref<ListItemTemplate> _itemTemplate;
    Collection<>* _collection = nullptr;
    bool _isCollectionSelecting = false;  // not used
    bool needReposition = true;
    engine::Ref<engine::UITable> _rowTable;
    engine::Ref<engine::UIGrid> _rowGrid;
    engine::Ref<engine::UIScrollView> scrollView;
    engine::Ref<engine::UIPanel> panel;

private:
    // The collection's events, at the callback boundary.
    void HearInsert(int position, Context* item);
    void HearRemove(int position);
    void HearClear();
    void HearCenter(int position, float delay);
    engine::Task CenterLater(int position, float delay);
};

}  // namespace Weft

// A recycled list: a fixed pool of rows that wrap around while the list scrolls, each shown the
// index it has come to stand for. Pages call Init with the last index after filling the collection.
class ListItemContent : public engine::Behaviour {
    SK_COMPONENT(ListItemContent, engine::Behaviour)
public:
    using OnInitializeItem =
        std::function<void(Weft::ItemDataContext* itemDataContext, int wrapIndex, int realIndex)>;

    void Init(int max);
    void ResetChildPositions();
    void RestrictWithinView_Panel(int index);
    virtual void OnMove(engine::UIPanel* panel);
    virtual void SortBasedOnScrollMovement();
    virtual void WrapContent();
    virtual void UpdateItem(engine::Transform* row, int index);
    // The authoring check: the highest index is never below the lowest.
    void OnValidate();

    engine::TemplateRef templ;  // "template" in templates
    int initialCount = 8;
    int itemSize = 100;
    int minIndex = 0;
    int maxIndex = 0;
    OnInitializeItem onInitializeItem;
    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UIScrollView> mScroll;
    bool mHorizontal = false;
    std::vector<engine::Ref<engine::Transform>> mChildren;
    std::unordered_map<const engine::Transform*, engine::Ref<Weft::ItemDataContext>> itemContextMaps;
    bool inited = false;
    engine::Vector3 firstChildBoundsCenter{0, -22.5f, 0};
    engine::Vector3 firstChildBoundsSize{444, 735, 0};

private:
    // The index a row stands for at a local position.
    int RealIndex(engine::Vector3 local) const;
};

namespace Weft {

// Feeds a recycled list: remembers the item of every position it was told of and hands it to a
// row when the list shows that index. Removals and clears are not followed; refills replace items
// by position.
class ListItemBinding : public BaseBinding {
    SK_COMPONENT(ListItemBinding, BaseBinding)
public:
    void Awake() override;
    void Bind() override;
    void Unbind() override;
    virtual void OnItemInsert(int position, Context* item);
    virtual void OnCenterItem(int position, float delay);
    // The recycled list's row handler.
    void InitializeItem(ItemDataContext* row, int wrapIndex, int realIndex);

    Collection<>* collection = nullptr;
    engine::Ref<ListItemContent> listItemContent;
    // Held, so an item the collection let go stays alive while it may still be shown.
    std::unordered_map<int, std::shared_ptr<Context>> itemsMap;

private:
    void HearInsert(int position, Context* item);
    void HearCenter(int position, float delay);
    engine::Task CenterLater(int position, float delay);
};

}  // namespace Weft
