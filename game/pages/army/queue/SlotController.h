#pragma once
#include <string>

#include "engine/gui/UIDragDrop.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "game/core/base/Json.h"

namespace engine {
class UILabel;
class UISprite;
class UICollider;
}  // namespace engine
class EquiptController;

// The marker of the troop queue's candidate area: a slot lies there when one is among its parents.
class TotalQueueRoot : public engine::Behaviour {
    SK_COMPONENT(TotalQueueRoot, engine::Behaviour)
};

// One slot of the troop queue page, a queue slot or a candidate: it builds itself from the slot
// description its item writes into `labelInfo` (a JSON object of texts) and holds at most one item
// icon. Drops of army and super-weapon icons on it go through ReplaceIcon.
class SlotController : public engine::Behaviour {
    SK_COMPONENT(SlotController, engine::Behaviour)
public:
    // The slot description's keys and values.
    static inline const std::string TYPE = "TYPE";
    static inline const std::string TYPE_OUT = "TYPE_OUT";
    static inline const std::string TYPE_TOTAL = "TYPE_TOTAL";
    static inline const std::string LOCK = "LOCK";
    static inline const std::string LOCK_TRUE = "LOCK_TRUE";
    static inline const std::string LOCK_FALSE = "LOCK_FALSE";
    static inline const std::string ICON = "ICON";
    static inline const std::string ICON_EMPTY = "ICON_EMPTY";
    static inline const std::string EQUIPTYPE = "EQUIPTYPE";
    static inline const std::string EQUIPTYPE_ARMY = "EQUIPTYPE_ARMY";
    static inline const std::string EQUIPTYPE_SUPER = "EQUIPTYPE_SUPER";
    static inline const std::string EQUIPTYPE_PROP = "EQUIPTYPE_PROP";
    static inline const std::string BG = "BG";
    static inline const std::string BG_SPRITE = "Bar_Arms";

    engine::Ref<engine::UILabel> labelnumProp;
    engine::Ref<engine::UILabel> labelInfo;
    engine::Ref<engine::UISprite> spriteMask;
    engine::Ref<engine::UISprite> spriteLock;
    engine::Ref<engine::UISprite> spriteBg;
    engine::Ref<engine::SceneObject> tipSprite;

    std::string queueType;
    std::string equiptType;
    std::string childName;
    engine::Ref<engine::Transform> TransIcon;
    bool IsUpdateConfList = false;

    // An army or super-weapon icon dropped on this slot; false when the drop is refused.
    bool ReplaceIcon(engine::Transform* icon);
    void OnTapSpriteLock();
    // After two end-of-frame waits the item goes under the slot and to its centre at once.
    void ResetParent(engine::Transform* item);

    bool IsQueueSlot() const { return queueType == TYPE_OUT; }
    bool IsLocked() const;
    // Whether a candidate-area marker is among the object's parents (the object included).
    static bool InTotalArea(const engine::Transform* t);
    // The candidate slot below `root` whose own code is `code`.
    static SlotController* FindContainer(const engine::Transform* root, const std::string& code);
    // Count label text plus n (an empty label stays empty).
    void AddCount(int n);
    void ShowTip(bool on);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Task Build();
    engine::Task ResetParentLater(engine::Ref<engine::Transform> item);
    void Apply(const Json& d);
    void MakeIconReady(const std::string& code);
    // The queue row's codes from its icons, in slot order, into the local profile.
    void UpdateUnitRecordersAndUI(const std::string& equipType);
};

// An item icon of the troop queue page: the toolkit drags it; a release moves, swaps, replaces or
// takes out items by the rules of its kind and rewrites the queue it changed.
class EquiptController : public engine::UIDragDropItem {
    SK_COMPONENT(EquiptController, engine::UIDragDropItem)
public:
    engine::Ref<SlotController> slotFather;
    engine::Ref<engine::UISprite> spriteTip;

    bool IsProp() const;
    // Back to the centre of its parent (under its pre-drag parent when it is still on the drag root).
    void Back2Origion(float seconds);

    void Start() override;

protected:
    void OnDragDropStart() override;
    void OnDragDropRelease(engine::SceneObject* surface) override;

private:
    void ChangeWithOther(engine::SceneObject* surface);
    void FadeoutTipSprite();
    void ReDisplayPropNumOnEnd(EquiptController* item, SlotController* slot);
    engine::Task ShowCountLater(engine::Ref<SlotController> slot);
    engine::Ref<engine::UICollider> collider_;
};
