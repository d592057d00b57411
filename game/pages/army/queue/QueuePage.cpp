/*
 * Builds the troop queue tab from the queues in the local profile and sorts its candidate grids.
 * RefreshRows gathers the candidates, queue and slot counts of each equip type into a Row, and
 * BuildRow turns that into bound items, each carrying a serialized description of its slot.
 * Sorting runs beside this in coroutines that wait for the grid rows to exist, rename them to sort
 * keys and lay the grid out again. The page and its two containers are kept per world, and the
 * static calls to refresh, sort or update hints do nothing while no page is registered.
 */
#include "game/pages/army/queue/QueuePage.h"

#include <algorithm>
#include <set>

#include "engine/gui/UILayout.h"
#include "engine/resources/Fields.h"
#include "engine/scene/PerWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/tables/SlotMgr.h"
#include "game/data/tables/units/UnitInfoMgr.h"
#include "game/data/texts/LanguageManager.h"
#include "game/data/texts/LocalizeUtils.h"
#include "game/pages/army/queue/SlotController.h"
#include "game/ui/binding/DataContext.h"
#include "game/ui/data/UIDataUtils.h"
#include "game/ui/data/UIUtils.h"
#include "game/ui/pages/PageController.h"

SK_REGISTER(QueuePage) {
    t.Field("outQueueFather", &QueuePage::outQueueFather)
        .Field("totalQueueFather", &QueuePage::totalQueueFather)
        .Field("totalArmyGrid", &QueuePage::totalArmyGrid)
        .Field("totalWeaponGrid", &QueuePage::totalWeaponGrid)
        .Field("totalPropGrid", &QueuePage::totalPropGrid);
}
WEFT_REGISTER(QueuePage);

namespace {
using List = std::vector<std::string>;

// The page is set in Awake and the containers only in Start, so in between Instance() gives a page
// while the container getters still give null.
struct QueueState {
    engine::Ref<QueuePage> page;
    engine::Ref<engine::Transform> out, total;
};
engine::PerWorld<QueueState> g_state;
// Never reset: two descriptions of one item always differ, so the binding always passes them on.
int g_incretment = 0;

bool Contains(const List& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// Item at i of a bound collection, appended when missing.
UnitUIModel* Item(Weft::Collection<UnitUIModel>& c, int i) {
    return UIDataUtils::GetWeftCollectionItem<UnitUIModel>(c, i);
}

// The list binding finds rows by their names, which the candidate sort turns into sort keys: the
// rows take back their places as names before the collection changes.
void NameRowsByPlace(engine::Transform* grid) {
    if (!grid) return;
    int i = 0;
    for (engine::Transform* row : grid->children()) row->gameObject()->name(std::to_string(i++));
}
}  // namespace

// Input of one BuildRow call. It holds references to the equip type and to the page's collections,
// so it must not be kept beyond that call.
struct QueuePage::Row {
    const std::string& equipType;
    List candidates;
    List queue;
    // Slots below usable are open and the rest up to shown are locked: with usable 3 and shown 5,
    // slots 0 to 2 are open, 3 and 4 locked.
    int usable, shown;
    Weft::Collection<UnitUIModel>& out;
    Weft::Collection<UnitUIModel>& total;
    engine::Transform* grid;
};

QueuePage* QueuePage::Instance() {
    return g_state->page.get();
}
engine::Transform* QueuePage::outContainer() {
    return g_state->out.get();
}
engine::Transform* QueuePage::totalContainer() {
    return g_state->total.get();
}

int QueuePage::NextRnd() {
    return g_incretment++;
}

void QueuePage::Awake() {
    // Refresh finds the page through this state, so it must be set before OnEnable calls it.
    g_state->page = this;
}

void QueuePage::Start() {
    g_state->out = outQueueFather;
    g_state->total = totalQueueFather;
    Refresh();
}

void QueuePage::OnEnable() {
    Refresh();
    StartTask(Tutorial(), "Tutorial");
}

// Records the visit on leaving the tab, under the same key that BuildRow asks about when it
// decides on a candidate's tip.
void QueuePage::OnDisable() {
    if (LocalUserProfile::Exist()) LocalUserProfile::inst()->Visit(Child_Queue);
}

void QueuePage::OnDestroy() {
    // A page that is no longer the registered one must leave the state of its successor alone.
    if (g_state->page.get() == this) g_state.get() = {};
}

void QueuePage::Refresh() {
    if (QueuePage* page = Instance()) page->RefreshRows();
}

void QueuePage::UpdateHintMsg() {
    if (QueuePage* page = Instance()) page->DoUpdateHintMsg();
}

void QueuePage::SortItems() {
    if (QueuePage* page = Instance()) page->StartSorts();
}

// Puts E1 and M1 at the front of their queues when they are unlocked and not queued: {E2} becomes
// {E1, E2}. The Contains test keeps repeated refreshes from adding them twice.
void QueuePage::InsertFixedUnits() {
    LocalUserProfile* local = LocalUserProfile::inst();
    auto lead = [](const List& list, const std::string& code) {
        List out{code};
        out.insert(out.end(), list.begin(), list.end());
        return out;
    };
    if (UnitRecordMgr::inst().IsUnlock("E1") && !Contains(local->ConfArmyList(), "E1"))
        local->ConfArmyList(lead(local->ConfArmyList(), "E1"));
    if (UnitRecordMgr::inst().IsUnlock("M1") && !Contains(local->ConfWeaponList(), "M1"))
        local->ConfWeaponList(lead(local->ConfWeaponList(), "M1"));
}

void QueuePage::RefreshRows() {
    if (!UserProfile::inst().IsProfileImported()) return;
    // Done before the queues are read below, so that the sorts and rows already include the added
    // units. Once the stage is complete, a refresh no longer puts back a unit the player has taken
    // out.
    if (!TSRecordMgr::inst().IsCompleteToturial(ToturialStage::TS_QueuePage_04)) InsertFixedUnits();
    StartSorts();
    LocalUserProfile* local = LocalUserProfile::inst();
    const SlotMgr& slots = SlotMgr::Inst();
    const int level = UserProfile::inst().Level();
    BuildRow({SlotController::EQUIPTYPE_ARMY, UnitRecordMgr::inst().GetAllUnlockArmy(-1),
              local->ConfArmyList(), slots.GetOwnedNormalSlotCnt(level), slots.GetTotalArmySlotCnt(),
              armyoutList(), armytotalList(), totalArmyGrid.get()});
    BuildRow({SlotController::EQUIPTYPE_SUPER, UnitRecordMgr::inst().GetAllUnlockWeapon(-1),
              local->ConfWeaponList(), slots.GetOwnedSuperSlotCnt(level), slots.GetTotalWeaponSlotCnt(),
              superoutList(), supertotalList(), totalWeaponGrid.get()});
    BuildRow({SlotController::EQUIPTYPE_PROP, PropRecordMgr::inst().GetAllOwnProps(), local->ConfPropList(),
              slots.GetOwnedPropSlotCnt(level), slots.GetTotalPropSlotCnt(), propoutList(), proptotalList(),
              totalPropGrid.get()});
    // Must follow the BuildRow calls, since the hints compare the queues with the number of items
    // in the collections.
    DoUpdateHintMsg();
    // The weapon figure is the number of candidates left over, the prop figure the number queued:
    // four weapon candidates with one queued send 3, while one queued prop sends 1.
    Messenger<std::string, int>::Broadcast(
        ProfileEvents::OnUIDragUnit, "ID_Weapon",
        supertotalList().Count() - static_cast<int>(local->ConfWeaponList().size()));
    Messenger<std::string, int>::Broadcast(ProfileEvents::OnUIDragUnit, "ID_Prop",
                                           static_cast<int>(local->ConfPropList().size()));
}

// Works in two passes joined by the set of shown codes: the first fills the slots from the queue,
// the second lists the candidates and leaves the icon empty for those already in a slot.
void QueuePage::BuildRow(const Row& row) {
    const bool prop = row.equipType == SlotController::EQUIPTYPE_PROP;
    std::set<std::string> shown;
    size_t k = 0;
    for (int i = 0; i < row.shown; ++i) {
        auto item = Item(row.out, i);
        // A locked slot's description has no "rnd" and may equal the previous one; clearing it
        // first makes the value change all the same.
        item->constructText("");
        Json d = Json::object();
        d[SlotController::EQUIPTYPE] = row.equipType;
        d[SlotController::TYPE] = SlotController::TYPE_OUT;
        d[SlotController::ICON] = SlotController::ICON_EMPTY;
        if (i < row.usable) {
            d[SlotController::LOCK] = SlotController::LOCK_FALSE;
            // Slots fill from the front: two queued codes in three usable slots leave the last one
            // empty. Codes beyond the usable slots are not placed, so their candidates keep their
            // icons.
            if (k < row.queue.size() && !row.queue[k].empty()) {
                const std::string& code = row.queue[k];
                d[SlotController::ICON] = code;
                if (!prop) item->traincostText(std::to_string(UnitInfoMgr::Inst().GetTrainCost(code)));
                item->armylvText(LocalizeUtils::GetUnitLevelText(UnitRecordMgr::inst().GetUnitLevel(code)));
                shown.insert(code);
                ++k;
            }
            d[SlotController::BG] = SlotController::BG_SPRITE;
            d["rnd"] = std::to_string(NextRnd());
            item->constructText(KVJsonHelper::Serialize(d));
            item->lockVisible(false);
        } else {
            d[SlotController::LOCK] = SlotController::LOCK_TRUE;
            item->constructText(KVJsonHelper::Serialize(d));
            item->lockVisible(true);
        }
    }
    UIDataUtils::PruneWeftCollection(row.out, row.shown);

    NameRowsByPlace(row.grid);
    LocalUserProfile* local = LocalUserProfile::inst();
    int j = 0;
    for (const std::string& code : row.candidates) {
        auto item = Item(row.total, j++);
        item->lockVisible(false);
        Json d = Json::object();
        d[SlotController::TYPE] = SlotController::TYPE_TOTAL;
        d[SlotController::LOCK] = SlotController::LOCK_FALSE;
        d[SlotController::EQUIPTYPE] = row.equipType;
        // The background keeps the code even when the icon is empty, so the place still tells
        // which candidate it belongs to.
        d[SlotController::BG] = code;
        if (shown.contains(code)) {
            d[SlotController::ICON] = SlotController::ICON_EMPTY;
        } else {
            d[SlotController::ICON] = code;
            item->tipVisible(local->IsVisible(Child_Queue) && local->IsUnitTipVisible(code));
        }
        if (prop) {
            const int owned = PropRecordMgr::inst().GetPropsCount(code);
            item->armylvText("");
            // One piece of a queued prop counts as lying in its slot: owning 3 shows "2" when
            // queued and "3" when not. The owned > 0 test keeps a queued prop with none left from
            // showing "-1".
            item->propnumText(
                std::to_string(owned > 0 && Contains(local->ConfPropList(), code) ? owned - 1 : owned));
        } else {
            item->armylvText(LocalizeUtils::GetUnitLevelText(UnitRecordMgr::inst().GetUnitLevel(code)));
            item->traincostText(std::to_string(UnitInfoMgr::Inst().GetTrainCost(code)));
            item->propnumText("");
        }
        d["rnd"] = std::to_string(NextRnd());
        item->constructText(KVJsonHelper::Serialize(d));
        // SortGrid reads this code back from the item to work out the row's key.
        item->BindUnitCode(code);
    }
    UIDataUtils::PruneWeftCollection(row.total, j);
}

void QueuePage::DoUpdateHintMsg() {
    LocalUserProfile* local = LocalUserProfile::inst();
    const auto full = [](const List& queue, const Weft::Collection<UnitUIModel>& candidates) {
        // Candidates include the queued ones, so reaching their number means none is left to add.
        // With no candidates and an empty queue this is also true.
        return static_cast<int>(queue.size()) >= candidates.Count();
    };
    armytipText(full(local->ConfArmyList(), armytotalList()) ? LanguageManager::Text("ARMYOUT_QUEUE") : "");
    weapontipText(full(local->ConfWeaponList(), supertotalList()) ? LanguageManager::Text("WEAPONOUT_QUEUE")
                                                                  : "");
    proptipText(proptotalList().Count() >= 1 ? "" : LanguageManager::Text("NOPROP"));
}

// With candidates {A, B, C} and unit B queued, the keys are 0, 999 and 2. A queued prop owned
// three times keeps its place, because pieces are left to show. The queue is tested first, so a
// queued unit gets 999 even if it is not among the candidates.
int QueuePage::SortKey(const std::string& code, const List& candidates, const List& queue) {
    const bool queued = Contains(queue, code);
    if (queued && (!UIUtils::IsProp(code) || PropRecordMgr::inst().GetPropsCount(code) == 1))
        return QueuedKey;
    const auto it = std::find(candidates.begin(), candidates.end(), code);
    if (it == candidates.end()) {
        MyDebug::Debug::LogError(code + "   出现异常");
        return -1;
    }
    return static_cast<int>(it - candidates.begin());
}

void QueuePage::StartSorts() {
    LocalUserProfile* local = LocalUserProfile::inst();
    StartTask(SortGrid(totalArmyGrid, UnitRecordMgr::inst().GetAllUnlockArmy(-1), local->ConfArmyList()));
    StartTask(
        SortGrid(totalWeaponGrid, UnitRecordMgr::inst().GetAllUnlockWeapon(-1), local->ConfWeaponList()));
    StartTask(SortGrid(totalPropGrid, PropRecordMgr::inst().GetAllOwnProps(), local->ConfPropList()));
}

// The lists are taken by value because the coroutine outlives the call that started it and must
// keep its own copy across frames. It sorts by the queue as it was at the start, so a later change
// needs a new SortItems call.
engine::Task QueuePage::SortGrid(engine::Ref<engine::Transform> grid, List candidates, List queue) {
    while (grid && grid->childCount() < static_cast<int>(candidates.size())) co_await engine::NextFrame();
    // The wait above also ends when the grid is gone.
    if (!grid) co_return;
    int index = 0;
    for (engine::Transform* row : grid->children()) {
        auto* context = row->gameObject()->GetComponent<Weft::ItemDataContext>();
        // A row without a context, or with an item of another type, is logged and keeps its name;
        // the remaining rows are still handled.
        auto* item = context ? dynamic_cast<UnitUIModel*>(context->context()) : nullptr;
        if (!item) {
            MyDebug::Debug::LogError("no unit item on the candidate row " + row->gameObject()->name());
            MyDebug::Debug::LogError(std::to_string(index) + "  异常  ");
        } else {
            // The key replaces the row's name until NameRowsByPlace restores the place numbers.
            row->gameObject()->name(std::to_string(SortKey(item->BindUnitCode(), candidates, queue)));
        }
        ++index;
    }
    co_await engine::NextFrame();
    // The grid may have gone during the frame just waited, so it is tested again before the layout
    // is touched.
    if (grid)
        if (auto* layout = grid->gameObject()->GetComponent<engine::UILayout>()) layout->Reposition();
}

// Runs the two stages in order: it waits for stage 03, offers 04 with the condition that E2 is in
// the army queue, waits for 04 to complete, then offers 05 with the condition that the main page
// is current. It starts on every enable, so each stage is checked for completion before it is
// begun.
engine::Task QueuePage::Tutorial() {
    TSRecordMgr& stages = TSRecordMgr::inst();
    while (!stages.IsCompleteToturial(ToturialStage::TS_ToQueuePage_03)) co_await engine::NextFrame();
    co_await engine::WaitSeconds(1.0f);
    if (!stages.IsCompleteToturial(ToturialStage::TS_QueuePage_04))
        beginTutorial(ToturialStage::TS_QueuePage_04,
                      [] { return Contains(LocalUserProfile::inst()->ConfArmyList(), "E2"); });
    while (!stages.IsCompleteToturial(ToturialStage::TS_QueuePage_04)) co_await engine::NextFrame();
    if (!stages.IsCompleteToturial(ToturialStage::TS_Back2Main_05))
        beginTutorial(ToturialStage::TS_Back2Main_05,
                      [] { return Pages::PageController::inst()->CurrentBasePage == "MainPage"; });
}
