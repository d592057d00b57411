/*
 * Builds the slots of the troop queue page from JSON descriptions and carries out the drags that
 * move icons between queue slots and candidate slots. Enabling a slot starts a task that waits for
 * its description, then sets the slot's look and creates its icon. On release, army and
 * super-weapon icons are handed to the target slot, while props follow rules of their own in the
 * icon. A slot's TransIcon and its icon's slotFather point at each other, so a move has to update
 * both ends. The lists for the local profile are read back from the icons under the queue, so the
 * hierarchy decides what is saved.
 */
#include "game/pages/army/queue/SlotController.h"

#include <cmath>

#include "engine/gui/GuiFields.h"
#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/gui/UITweener.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/pages/army/deploy/DeployPage.h"
#include "game/pages/army/queue/QueuePage.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(TotalQueueRoot) {}

// Only scene references are registered; queueType, equiptType, childName and TransIcon are set at
// run time by Apply and by the drags.
SK_REGISTER(SlotController) {
    t.Field("labelnumProp", &SlotController::labelnumProp)
        .Field("labelInfo", &SlotController::labelInfo)
        .Field("spriteMask", &SlotController::spriteMask)
        .Field("spriteLock", &SlotController::spriteLock)
        .Field("spriteBg", &SlotController::spriteBg)
        .Field("tipSprite", &SlotController::tipSprite);
}

SK_REGISTER(EquiptController) {}

namespace {
constexpr float ReturnSeconds = 0.15f;

void Show(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// The scale is set after the parent because localScale is relative to it. Callers follow up with
// Back2Origion or ResetParent, which bring the icon to the centre.
void Place(engine::Transform* item, engine::Transform* under) {
    item->SetParent(under, true);
    item->localScale(engine::Vector3::One());
}
EquiptController* ItemOf(engine::Transform* icon) {
    return icon ? icon->gameObject()->GetComponent<EquiptController>() : nullptr;
}
int Owned(const std::string& code) {
    return PropRecordMgr::inst().GetPropsCount(code);
}
// A missing child or label is skipped, so an icon without that badge is left as it is.
void SetText(engine::Transform* icon, const char* path, const std::string& text) {
    if (engine::Transform* t = icon->Find(path))
        if (auto* label = t->gameObject()->GetComponent<engine::UILabel>()) label->text(text);
}
// A unit icon shows its level and deploy cost; a prop icon neither.
void FillBadges(engine::Transform* icon, const std::string& code) {
    if (UIUtils::IsProp(code)) {
        UIUtils::SetDeployIconLVENVisible(icon->gameObject(), false);
        return;
    }
    SetText(icon, "Badge_LV/Label_LV",
            LocalizeUtils::GetUnitLevelText(UnitRecordMgr::inst().GetUnitLevel(code)));
    SetText(icon, "Badge_EN/Label_EN", std::to_string(UnitInfoMgr::Inst().GetTrainCost(code)));
}
}  // namespace

// ---- SlotController ----

bool SlotController::InTotalArea(const engine::Transform* t) {
    // The walk starts at the object itself and stops after the topmost parent, so a null argument
    // gives false.
    for (; t; t = t->parent())
        if (t->gameObject()->GetComponent<TotalQueueRoot>()) return true;
    return false;
}

// Slots with an empty childName are passed over, which rules out unlocked queue slots, since Apply
// clears theirs. The match is exact and the first one found wins.
SlotController* SlotController::FindContainer(const engine::Transform* root, const std::string& code) {
    if (!root) return nullptr;
    for (SlotController* s : root->gameObject()->GetComponentsInChildren<SlotController>(true))
        if (!s->childName.empty() && s->childName == code) return s;
    return nullptr;
}

// The lock counts only while it is active in the hierarchy, so a slot under an inactive parent
// reports unlocked whatever its own lock sprite says.
bool SlotController::IsLocked() const {
    return spriteLock && spriteLock->gameObject()->activeInHierarchy();
}

void SlotController::AddCount(int n) {
    if (labelnumProp) labelnumProp->text(UIUtils::AddStringNumber(labelnumProp->text(), n));
}

void SlotController::ShowTip(bool on) {
    if (tipSprite) tipSprite->SetActive(on);
}

void SlotController::Awake() {
    if (labelInfo) labelInfo->text("");
}

// The tip is hidden before the build; Apply turns it on again only for an unlocked, empty queue
// slot that does not take props.
void SlotController::OnEnable() {
    if (labelnumProp) labelnumProp->depth(UIUtils::UNIT_LABEL_DEPTH);
    ShowTip(false);
    StartTask(Build(), "Build");
}

// Emptying the text makes the next OnEnable wait in Build for a new description instead of
// applying the old one again.
void SlotController::OnDisable() {
    if (labelInfo) labelInfo->text("");
    ShowTip(false);
}

void SlotController::OnDestroy() {
    TransIcon = nullptr;
}

engine::Task SlotController::Build() {
    Json d;
    // Since d starts as null, the body runs at least once even when the text is already there: the
    // old icon is destroyed and a frame passes before Apply. Empty text, or text that is not a
    // JSON object, keeps the task polling once a frame.
    while (!labelInfo || labelInfo->text().empty() || !d.is_object()) {
        if (TransIcon) engine::World::Destroy(TransIcon->gameObject());
        TransIcon = nullptr;
        if (spriteMask) UIUtils::SetIconDepth(spriteMask->transform(), UIUtils::UNIT_MASK_DEPTH);
        // The text is parsed before the wait, so Apply works on the description as it stood one
        // frame earlier.
        d = labelInfo ? KVJsonHelper::Deserialize(labelInfo->text()) : Json();
        co_await engine::NextFrame();
    }
    Apply(d);
    co_await engine::NextFrame();
}

// Handles an unlocked queue slot, an unlocked candidate (a TYPE other than TYPE_OUT) and a locked
// queue slot. For a locked candidate only equiptType changes.
void SlotController::Apply(const Json& d) {
    // A missing key or a value that is not a string reads as an empty string, so a description
    // without LOCK takes the locked path.
    auto text = [&d](const std::string& key) {
        const auto it = d.find(key);
        return it != d.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Set before the lock is tested, because OnTapSpriteLock needs it on a locked slot to choose
    // the table of unlock levels.
    equiptType = text(EQUIPTYPE);
    const std::string icon = text(ICON);
    if (text(LOCK) == LOCK_FALSE) {
        Show(spriteLock.get(), false);
        childName.clear();
        if (text(TYPE) == TYPE_OUT) {
            Show(spriteMask.get(), false);
            if (labelnumProp) labelnumProp->text("");
            queueType = TYPE_OUT;
            if (icon != ICON_EMPTY)
                MakeIconReady(icon);
            else if (equiptType != EQUIPTYPE_PROP)
                ShowTip(true);
        } else {
            Show(spriteBg.get(), false);
            Show(spriteMask.get(), false);
            const std::string bg = text(BG);
            if (equiptType == EQUIPTYPE_PROP) {
                if (spriteBg) spriteBg->spriteName(UIUtils::GetPropSpritename(bg));
                // With 3 owned, the background, mask and count all show; with 1 they are hidden
                // here, though a filled ICON turns the count back on below.
                const bool several = Owned(bg) > 1;
                Show(spriteBg.get(), several);
                Show(spriteMask.get(), several);
                Show(labelnumProp.get(), several);
            }
            queueType = TYPE_TOTAL;
            // BG, not ICON, carries the candidate's code. It is kept even when ICON says empty, so
            // FindContainer can still find the slot for a unit that comes back from the queue;
            // ICON only decides whether an icon is created now.
            childName = bg;
            if (icon != ICON_EMPTY) {
                Show(labelnumProp.get(), true);
                MakeIconReady(bg);
            }
        }
    } else if (text(TYPE) == TYPE_OUT) {
        if (spriteLock)
            if (auto* button = spriteLock->gameObject()->GetComponent<engine::UIButton>())
                button->onClick.Set(
                    engine::EventDelegate(this, "OnTapSpriteLock", [this] { OnTapSpriteLock(); }));
        Show(spriteLock.get(), true);
        TransIcon = nullptr;
        Show(spriteMask.get(), false);
        Show(spriteBg.get(), true);
        if (labelnumProp) labelnumProp->text("");
    }
}

void SlotController::MakeIconReady(const std::string& code) {
    TransIcon = UIUtils::CreateUnitItem(code, TransIcon.get());
    engine::Transform* icon = TransIcon.get();
    if (!icon) return;
    UIUtils::ShowAllChilds(icon->gameObject());
    FillBadges(icon, code);
    // Components already on the icon are reused and missing ones added. Both are then enabled in
    // either case, so an icon that arrives with them switched off can still be dragged.
    auto* item = icon->gameObject()->GetComponent<EquiptController>();
    if (!item) item = icon->gameObject()->AddComponent<EquiptController>();
    item->slotFather = this;
    auto* box = icon->gameObject()->GetComponent<engine::UICollider>();
    if (!box) {
        box = icon->gameObject()->AddComponent<engine::UICollider>();
        box->size({144, 144});
    }
    box->enabled(true);
    item->enabled(true);
    icon->SetParent(transform(), false);
    // Scale and position are relative to the parent, so they follow SetParent; the depths are
    // recomputed last, under the final parent.
    icon->localScale(engine::Vector3::One());
    icon->localPosition({0, 0, 0});
    engine::UIDragDropItem::RecomputeDepths(icon);
}

void SlotController::OnTapSpriteLock() {
    // Sibling indexes start at 0 and slot numbers at 1: the slot at index 2 asks for the unlock
    // level of slot 3. Another object placed before the slots under the same parent would shift
    // the numbers.
    const int n = transform()->GetSiblingIndex() + 1;
    const SlotMgr& slots = SlotMgr::Inst();
    int level = 1;
    if (equiptType == EQUIPTYPE_ARMY)
        level = slots.GetArmyslotUnlockLevel(n);
    else if (equiptType == EQUIPTYPE_SUPER)
        level = slots.GetWeaponslotUnlockLevel(n);
    else if (equiptType == EQUIPTYPE_PROP)
        level = slots.GetPropslotUnlockLevel(n);
    Pages::PageController::inst()->ShowPopPage(
        "PromptMsgPage",
        PageData::Hash("text", LanguageManager::Text("Tip_UnlockSlot", {std::to_string(level)}), "color",
                       UIDataUtils::GREEN_TXT_COLOR, "sustain", 3.0f));
    MyDebug::Debug::Log("第" + std::to_string(n) + "个栏位");
}

void SlotController::ResetParent(engine::Transform* item) {
    StartTask(ResetParentLater(item));
}

// The parameter is a Ref rather than a pointer because the icon may be destroyed during the waits;
// the task then ends without touching it.
engine::Task SlotController::ResetParentLater(engine::Ref<engine::Transform> item) {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (!item) co_return;
    item->SetParent(transform(), true);
    if (EquiptController* x = ItemOf(item.get())) x->Back2Origion(0);
}

// Here x is the dragged icon, f the slot it came from and y the icon already in this slot. Each
// false is returned before an icon has moved, which lets the caller simply send the dragged one
// back. Both slots must have the same equiptType and this one must not be locked.
bool SlotController::ReplaceIcon(engine::Transform* icon) {
    IsUpdateConfList = false;
    EquiptController* x = ItemOf(icon);
    if (!x || !x->slotFather) return false;
    SlotController* f = x->slotFather.get();
    // The slot whose row is saved at the end: this one if it is a queue slot, otherwise the one
    // the icon came from.
    SlotController* r = IsQueueSlot() ? this : f;
    if (f->equiptType != equiptType || IsLocked()) return false;
    EquiptController* y = ItemOf(TransIcon.get());
    if (!y) {
        // Into an empty slot.
        Place(icon, transform());
        f->TransIcon = nullptr;
        TransIcon = icon;
        x->slotFather = this;
        x->Back2Origion(ReturnSeconds);
        ShowTip(false);
        if (f->IsQueueSlot()) f->ShowTip(true);
        // Raised only here, where an icon fills an empty slot. The exchanges below put one unit in
        // place of another, and the deploy page is not told about them.
        IsUpdateConfList = true;
    } else if (!IsQueueSlot()) {
        // A queued unit exchanged with a candidate: the candidate takes its queue slot.
        if (!f->IsQueueSlot()) return false;
        // The dragged unit does not stay where it was dropped: it goes to the sibling slot whose
        // childName its object name begins with, while the candidate that lay here takes its place
        // in the queue.
        SlotController* home = nullptr;
        for (engine::Transform* sibling : transform()->parent()->children())
            if (auto* s = sibling->gameObject()->GetComponent<SlotController>();
                s && !s->childName.empty() && icon->gameObject()->name().starts_with(s->childName)) {
                home = s;
                break;
            }
        if (!home) return false;
        Place(y->transform(), f->transform());
        y->slotFather = f;
        f->TransIcon = y->transform();
        TransIcon = nullptr;
        y->Back2Origion(ReturnSeconds);
        x->slotFather = home;
        home->TransIcon = icon;
        Place(icon, home->transform());
        // Shows the icon at the slot it was dropped on until ResetParent moves it to the centre of
        // its own slot two waits later.
        icon->position(transform()->position());
        home->ResetParent(icon);
    } else if (f->IsQueueSlot()) {
        // Two queued units change places.
        Place(y->transform(), f->transform());
        f->TransIcon = y->transform();
        // If a unit lands on its own slot, x and y are the same icon and f is this slot. Clearing
        // TransIcon here and setting it again at the end still leaves the slot holding its icon.
        TransIcon = nullptr;
        y->slotFather = f;
        x->slotFather = this;
        y->Back2Origion(ReturnSeconds);
        Place(icon, transform());
        TransIcon = icon;
        x->Back2Origion(ReturnSeconds);
    } else {
        // A candidate replaces a queued unit, which goes back to its own candidate slot.
        SlotController* home = FindContainer(QueuePage::totalContainer(), y->gameObject()->name());
        if (home) {
            home->TransIcon = y->transform();
            // Taken out of the row at once, because UpdateUnitRecordersAndUI reads the row's icons
            // at the end of this call, while ResetParent attaches the icon to its candidate slot
            // only later.
            y->transform()->SetParent(nullptr, true);
            home->ResetParent(y->transform());
            y->slotFather = home;
        } else {
            engine::World::Destroy(y->gameObject());
        }
        Place(icon, transform());
        f->TransIcon = nullptr;
        x->slotFather = this;
        TransIcon = icon;
        x->Back2Origion(ReturnSeconds);
    }
    r->UpdateUnitRecordersAndUI(f->equiptType);
    return true;
}

// Reads the codes from the names of the icons under the slot's parent, so it has to run after the
// icons were moved. For an equipType other than army or super weapon no list is saved, but the
// hint and the sorting are still refreshed.
void SlotController::UpdateUnitRecordersAndUI(const std::string& equipType) {
    std::vector<std::string> codes;
    if (engine::Transform* row = transform()->parent())
        for (EquiptController* item : row->gameObject()->GetComponentsInChildren<EquiptController>())
            codes.push_back(item->gameObject()->name());
    LocalUserProfile* local = LocalUserProfile::inst();
    if (equipType == EQUIPTYPE_ARMY)
        local->ConfArmyList(codes);
    else if (equipType == EQUIPTYPE_SUPER)
        local->ConfWeaponList(codes);
    if (IsUpdateConfList)
        if (DeployPage* deploy = DeployPage::Instance()) deploy->UpdateQueuetipStatus();
    QueuePage::UpdateHintMsg();
    QueuePage::SortItems();
}

// ---- EquiptController ----

namespace {
// The prop queue from the prop icons below the queue rows, in slot order.
void RewritePropQueue() {
    std::vector<std::string> codes;
    if (engine::Transform* out = QueuePage::outContainer())
        for (EquiptController* item : out->gameObject()->GetComponentsInChildren<EquiptController>())
            if (UIUtils::IsProp(item->gameObject()->name())) codes.push_back(item->gameObject()->name());
    // An empty list is written too, so taking the last prop out clears the saved queue.
    LocalUserProfile::inst()->ConfPropList(codes);
    QueuePage::UpdateHintMsg();
    QueuePage::SortItems();
}

// Walks up like InTotalArea but returns the marker's transform, which FindContainer needs as the
// root of its search; null means outside the candidate area.
engine::Transform* TotalRootOf(const engine::Transform* t) {
    for (; t; t = t->parent())
        if (t->gameObject()->GetComponent<TotalQueueRoot>()) return const_cast<engine::Transform*>(t);
    return nullptr;
}
}  // namespace

// The object's name doubles as the item's code here, in the slot lookups and in the saved lists,
// so an icon must keep its code as its name.
bool EquiptController::IsProp() const {
    return UIUtils::IsProp(gameObject()->name());
}

void EquiptController::Start() {
    collider_ = gameObject()->GetComponent<engine::UICollider>();
    if (engine::Transform* tip = transform()->Find("Tip"))
        spriteTip = tip->gameObject()->GetComponent<engine::UISprite>();
    if (!collider_) MyDebug::Debug::LogError(gameObject()->name() + " has no hit area: it cannot be dragged");
}

// Dragging the only owned copy out of the candidate area leaves nothing to count there, so the
// number is hidden; ReDisplayPropNumOnEnd settles it after the release.
void EquiptController::OnDragDropStart() {
    SlotController* slot = slotFather.get();
    if (IsProp() && Owned(gameObject()->name()) == 1 && slot &&
        SlotController::InTotalArea(slot->transform()))
        Show(slot->labelnumProp.get(), false);
    // Stays off for the length of the drag; OnDragDropRelease switches it on again at its end,
    // whichever branch was taken.
    Collider(false);
    UIDragDropItem::OnDragDropStart();
}

void EquiptController::OnDragDropRelease(engine::SceneObject* surface) {
    // Remembered first because the moves below change slotFather, while the count at the end may
    // have to be hidden on the slot the icon left.
    engine::Ref<SlotController> old = slotFather;
    if (!surface) {
        Back2Origion(ReturnSeconds);
    } else if (IsProp()) {
        ChangeWithOther(surface);
    } else {
        SlotController* s = surface->GetComponentInParent<SlotController>();
        if (!s) {
            Back2Origion(ReturnSeconds);
        } else {
            const engine::Transform* total = QueuePage::totalContainer();
            const bool inTotal =
                total && (surface->transform() == total || surface->transform()->IsChildOf(total));
            // Inside the candidate area a drop is tried only on a slot that holds an icon; on an
            // empty one the icon goes back. Outside it, empty slots are accepted as well.
            bool tried = true;
            if (inTotal) {
                tried = s->GetComponentInChildren<EquiptController>() != nullptr;
                MyDebug::Debug::Log(tried ? "退拽到待选区内的条目上." : "退拽到待选区内,不在条目上");
            } else {
                MyDebug::Debug::Log("退拽到已选区域内");
                FadeoutTipSprite();
            }
            MyDebug::Debug::LogWarning(std::string("尝试替换 = ") + (tried ? "True" : "False"));
            if (!tried || !s->ReplaceIcon(transform())) Back2Origion(ReturnSeconds);
        }
    }
    // Also runs after a refused drop, so a count hidden at the start of the drag comes back.
    ReDisplayPropNumOnEnd(this, old.get());
    ResetTouch();
    Collider(true);
}

// A prop dropped anywhere in the candidate area returns to the slot of its own code, not to the
// one under the pointer. Elsewhere it needs an unlocked prop slot, which it fills or whose prop it
// exchanges.
void EquiptController::ChangeWithOther(engine::SceneObject* surface) {
    const std::string code = gameObject()->name();
    SlotController* from = slotFather.get();
    const bool fromTotal = from && SlotController::InTotalArea(from->transform());
    if (engine::Transform* root = TotalRootOf(surface->transform())) {
        SlotController* home = SlotController::FindContainer(root, code);
        if (!home) {
            Back2Origion(ReturnSeconds);
            return;
        }
        // A candidate dropped back into its area has the same slot as from and home, so the
        // reference must be cleared before it is set.
        if (from) from->TransIcon = nullptr;
        home->TransIcon = transform();
        slotFather = home;
        home->ResetParent(transform());
        // Only a prop that leaves the queue changes anything: a count of 1 becomes 2 and the queue
        // is saved without it.
        if (!fromTotal) {
            home->AddCount(1);
            RewritePropQueue();
        }
        return;
    }
    SlotController* s = surface->GetComponentInParent<SlotController>();
    if (!s || s->IsLocked() || s->equiptType != SlotController::EQUIPTYPE_PROP) {
        Back2Origion(ReturnSeconds);
        return;
    }
    EquiptController* y = surface->GetComponent<EquiptController>();
    if (!y) {
        // Into an empty prop slot.
        if (from) {
            // Lowers the figure of a candidate slot; a queue slot's label is empty and stays so.
            from->AddCount(-1);
            from->TransIcon = nullptr;
        }
        slotFather = s;
        s->TransIcon = transform();
        Place(transform(), surface->transform());
    } else {
        // Onto a queued prop: the two change slots (from a candidate, the other goes to its own).
        SlotController* mine = from;
        // For example, candidate A with count 2 dropped on queued B, whose candidate count is 0: A
        // falls to 1, B rises to 1, A takes B's queue slot and B goes to its own candidate slot.
        // Between two queue slots no count changes and B simply goes to A's former slot.
        if (fromTotal && from) {
            from->AddCount(-1);
            from->TransIcon = nullptr;
            mine = SlotController::FindContainer(TotalRootOf(from->transform()), y->gameObject()->name());
            if (mine) mine->AddCount(1);
        }
        // Read before y->slotFather is overwritten, since this is the slot the dragged prop takes
        // over.
        SlotController* theirs = y->slotFather.get();
        slotFather = theirs;
        if (theirs) {
            theirs->TransIcon = transform();
            Place(transform(), theirs->transform());
        }
        y->slotFather = mine;
        if (mine) {
            mine->TransIcon = y->transform();
            Place(y->transform(), mine->transform());
        } else {
            engine::World::Destroy(y->gameObject());
        }
        ReDisplayPropNumOnEnd(y, theirs);
        y->Back2Origion(ReturnSeconds);
    }
    RewritePropQueue();
    Back2Origion(ReturnSeconds);
}

// Matters only for a prop owned exactly once. If it now lies in the queue, the count on the slot
// it left is hidden; if it lies in the candidate area, the count is shown there again.
void EquiptController::ReDisplayPropNumOnEnd(EquiptController* item, SlotController* slot) {
    if (!item || !item->IsProp() || Owned(item->gameObject()->name()) != 1) return;
    SlotController* now = item->slotFather.get();
    if (!now || !SlotController::InTotalArea(now->transform())) {
        if (slot) Show(slot->labelnumProp.get(), false);
    } else {
        // ShowCountLater waits for as many frame ends as ResetParent, so the number does not
        // appear before the returning icon.
        now->StartTask(ShowCountLater(now));
    }
}

engine::Task EquiptController::ShowCountLater(engine::Ref<SlotController> slot) {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (slot) Show(slot->labelnumProp.get(), true);
}

void EquiptController::FadeoutTipSprite() {
    engine::UISprite* tip = spriteTip.get();
    if (!tip || !tip->enabled() || !LocalUserProfile::inst()->IsUnitTipVisible(gameObject()->name())) return;
    engine::TweenAlpha* fade = engine::TweenAlpha::Begin(tip->gameObject(), 0.5f, 0);
    fade->ignoreTimeScale = true;
    engine::Ref<engine::UISprite> ref = tip;
    // The callback holds a Ref because the sprite may be gone when the fade ends. Once the sprite
    // is disabled, later calls return early.
    fade->onFinished.AddUnique(engine::EventDelegate(this, "FadeoutTipSprite", [ref] {
        if (ref) ref->enabled(false);
    }));
}

void EquiptController::Back2Origion(float seconds) {
    engine::Transform* t = transform();
    // An icon still on the drag root is reparented first, because the zero position below is
    // relative to the parent.
    if (engine::UIDragDropRoot::root() && t->parent() == engine::UIDragDropRoot::root())
        t->SetParent(preDragParent(), true);
    // A time of about zero, as ResetParentLater passes, skips the tween and centres the icon at
    // once; ReturnSeconds, 0.15, takes the tween.
    if (std::abs(seconds) < 1e-4f) {
        t->localPosition({0, 0, 0});
        RecomputeDepths(t);
        return;
    }
    engine::TweenPosition* tween = engine::TweenPosition::Begin(gameObject(), seconds, {0, 0, 0});
    // The depths are recomputed only when the icon has arrived. AddUnique is meant for repeated
    // returns, which register the same named callback.
    tween->onFinished.AddUnique(
        engine::EventDelegate(this, "Back2Origion", [this] { RecomputeDepths(transform()); }));
}
