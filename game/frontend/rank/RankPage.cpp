/*
 * Asks for the leaderboards when the page comes in and shows them once the update event delivers
 * both lists. The event handler writes the player's current alias into the lists and into the
 * manager's cache, then starts a task that fills the row models in order, with hidden rows as
 * gaps. The page listens only while enabled, and each new event stops the build still running. The
 * view binds to the model and not to the page, so row changes have to go through the model. A
 * script function reads the same rows back.
 */
#include "game/frontend/rank/RankPage.h"

#include <algorithm>

#include "engine/gui/UIGrid.h"
#include "engine/gui/UIScrollView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/script/LuaHost.h"
#include "game/core/base/Callback.h"
#include "game/core/base/Json.h"
#include "game/core/events/Messenger.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/tables/ExpDataMgr.h"
#include "game/ui/bindings/ListBindings.h"
#include "game/ui/data/UIDataUtils.h"

SK_REGISTER(RankPage) {}
WEFT_REGISTER(RankPageModel);
WEFT_REGISTER(LeaderboardItemModel);

void RankPageModel::OnTapClose() {
    if (page) page->Hide();
}

void RankPageModel::ClickClose() {
    if (page) page->Hide();
}

void RankPageModel::OnTapInfo() {
    DialogFront::Show("RANK", "RankDetailInfo", "Ok", nullptr);
}

// The page owns the model and the model points back with a plain pointer, which its close commands
// test before use.
RankPage::RankPage() : model(std::make_shared<RankPageModel>(this)) {}

void RankPage::Awake() {
    ItemListPage::Awake();
    // Before the view's own start, so its bindings look in the model rather than the page.
    if (Weft::WidgetRootContext* view = View()) view->SetContext(model.get());
}

// Nothing is shown from here: the rows change only when UpdateLeaderboardEvent reaches
// OnUpdateLeaderboard.
void RankPage::OnBringIn(const PageDataPtr& data) {
    ItemListPage::OnBringIn(data);
    LeaderboardManager::inst().GetTopPlayersLeaderboard();
}

void RankPage::OnEnable() {
    ItemListPage::OnEnable();
    Listen(true);
}

void RankPage::OnDisable() {
    ItemListPage::OnDisable();
    Listen(false);
}

void RankPage::Listen(bool on) {
    // A repeated call with the same state does nothing, so the handler is neither added twice nor
    // removed twice.
    if (on == listening_) return;
    listening_ = on;
    // Built anew on each call from the same object and method, so removal has to match on those
    // and not on this local.
    const ::Callback<List, List> update(this, &RankPage::OnUpdateLeaderboard);
    if (on)
        Messenger<List, List>::AddListener(LeaderboardManager::UpdateLeaderboardEvent, update);
    else
        Messenger<List, List>::RemoveListener(LeaderboardManager::UpdateLeaderboardEvent, update);
}

void RankPage::OnUpdateLeaderboard(const List& topPlayers, const List& relatePlayers) {
    // The event's lists are const, so the alias goes into copies, which then move into the task.
    List top = topPlayers, near = relatePlayers;
    CheckPlayerAlias(top);
    CheckPlayerAlias(near);
    // The event hands out copies; the cache keeps the current alias as well.
    LeaderboardManager& boards = LeaderboardManager::inst();
    CheckPlayerAlias(boards.cachedTopPlayers);
    CheckPlayerAlias(boards.cachedRelatePlayers);
    // MakeList waits for frame ends, so an older build could otherwise wake after the new one and
    // set up the content with its own, outdated last index.
    StopTask(building_);
    building_ = StartTask(MakeList(std::move(top), std::move(near)));
}

// Matches by id and stops at the first hit. A list without the player stays as it was.
void RankPage::CheckPlayerAlias(List& players) {
    const UserProfile& p = UserProfile::inst();
    for (Leaderboard& row : players)
        if (row.id == p.id()) {
            row.userAlias = p.UserAlias();
            return;
        }
}

// MakeList dereferences the result unchecked and asks for indexes upwards from 0 without holes, so
// a row is needed for the next index past the present ones too.
LeaderboardItemModel* RankPage::GetLeaderboardItem(Weft::Collection<LeaderboardItemModel>& table, int index) {
    return UIDataUtils::GetWeftCollectionItem<LeaderboardItemModel>(table, index);
}

// Every shown value is written each time, Visible included, because the same row may have been a
// gap or a leftover in an earlier build.
void RankPage::DisplayLeaderboardItem(LeaderboardItemModel& row, const Leaderboard& e) {
    row.levelText(std::to_string(ExpDataMgr::Inst().GetLevel(e.exp)));
    row.rankText(std::to_string(e.rank));
    row.nameText(e.userAlias);
    row.medalText(std::to_string(e.medal));
    row.Id = std::to_string(e.id);
    row.Visible(true);
    row.rankColor(e.id == UserProfile::inst().id() ? PlayerColor : OtherColor);
}

// The lists come by value so that the coroutine owns them. n counts the top rows placed and g the
// gaps, so the next table index is n + g. With 60 top and 5 near entries, rows 0-9 are filled, 10
// is a gap, 11-50 filled, 51 a gap, 52-61 filled, 62 a gap and 63-67 hold the near places; last is
// 60 + 3 + 5 - 1 = 67. Two empty lists hide every row and give -1.
engine::Task RankPage::MakeList(List top, List near) {
    RankPageModel& m = *model;
    auto& table = m.Table();
    m.IsDataLoaded(true);
    const int nTop = static_cast<int>(top.size());
    const int nNear = static_cast<int>(near.size());
    int n = 0, g = 0;
    auto fillTo = [&](int end) {
        for (; n < end; ++n) DisplayLeaderboardItem(*GetLeaderboardItem(table, n + g), top[n]);
    };
    // The gap takes index n + g before g grows. Only its visibility changes, so its texts stay
    // from earlier use.
    auto gap = [&] { GetLeaderboardItem(table, n + g++)->Visible(false); };
    // A short list ends early: with exactly 10 entries there is no first gap, and the later fillTo
    // calls find nothing left to do.
    fillTo(std::min(10, nTop));
    if (nTop > 10) gap();
    fillTo(std::min(50, nTop));
    if (nTop > 50) gap();
    fillTo(nTop);
    if (nNear > 0) gap();
    for (int i = 0; i < nNear; ++i) DisplayLeaderboardItem(*GetLeaderboardItem(table, n + g + i), near[i]);
    // Rows left over from a longer table.
    for (int i = nTop + nNear + g; i < table.Count(); ++i) table.GetItem(i)->Visible(false);
    const int last = n + g + nNear - 1;
    if (engine::UIGrid* layout = grid.get()) {
        co_await engine::EndOfFrame();
        // The grid may have gone or been replaced during the wait, so it is compared again before
        // use; the recycled content below gets the same test.
        if (layout == grid.get()) layout->Reposition();
    }
    if (auto* recycled = dynamic_cast<ListItemContent*>(listItemContent.get())) {
        co_await engine::EndOfFrame();
        if (listItemContent.get() == recycled) recycled->Init(last);
    }
    // Fetched only after the waits, so no pointer from before them is used.
    if (engine::UIScrollView* view = scrollView.get())
        engine::SpringPanel::Begin(view->gameObject(), engine::Vector3(0, 18, 0), 13);
}

void RankPage::Register(engine::LuaHost& host) {
    host.RegisterFunction("rank.State", [] {
        Json state = Json::object();
        RankPage* page = engine::World::Current().FindObjectOfType<RankPage>();
        // Without a page the result is an empty object, which a script can tell from a page whose
        // "loaded" is still false.
        if (!page) return state;
        RankPageModel& m = page->Model();
        Json rows = Json::array();
        for (int i = 0; i < m.Table().Count(); ++i) {
            const LeaderboardItemModel& r = *m.Table().GetItem(i);
            // Hidden rows are listed too, so indexes match the table. "player" is read from the
            // row's colour, not from its id.
            rows.push_back({{"visible", r.Visible()},
                            {"rank", r.rankText()},
                            {"level", r.levelText()},
                            {"name", r.nameText()},
                            {"medal", r.medalText()},
                            {"id", r.Id},
                            {"player", r.rankColor() == PlayerColor}});
        }
        state = {{"loaded", m.IsDataLoaded()}, {"rows", rows}};
        if (engine::UIScrollView* view = page->scrollView.get())
            state["scroll"] = view->transform()->localPosition().y;
        return state;
    });
}
