#pragma once
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/time/Task.h"
#include "game/frontend/menu/CommonUIAnim.h"
#include "game/online/leaderboard/LeaderboardManager.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/pages/SubPage.h"

namespace engine {
class LuaHost;
}
class RankPage;

// One row of the rank table; an invisible row is an empty gap between the groups.
class LeaderboardItemModel : public CommonItemModel {
    WEFT_CONTEXT(LeaderboardItemModel, CommonItemModel)
    WEFT_PROPERTY(rankText, std::string)
    WEFT_PROPERTY(levelText, std::string)
    WEFT_PROPERTY(nameText, std::string)
    WEFT_PROPERTY(medalText, std::string)
    WEFT_PROPERTY(Visible, bool, false)
    WEFT_PROPERTY(rankColor, engine::Color, engine::Color(1, 1, 1, 1))
public:
    std::string Id;
};

// The rank page's view model: the rows and whether any list has arrived.
class RankPageModel : public Weft::Context {
    WEFT_CONTEXT(RankPageModel, Weft::Context)
    WEFT_COLLECTION(Table, LeaderboardItemModel)
    WEFT_PROPERTY(IsDataLoaded, bool, false)
public:
    RankPageModel() = default;
    explicit RankPageModel(RankPage* owner) : page(owner) {}

    void OnTapClose();
    void ClickClose();
    void OnTapInfo();
    WEFT_COMMAND(OnTapClose)
    WEFT_COMMAND(ClickClose)
    WEFT_COMMAND(OnTapInfo)

    RankPage* page = nullptr;
};

// The server's leaderboard as one scrolling table: the first ten, ranks up to fifty and the rest of
// the top list, split by gap rows, then after another gap the places near the player. The player's
// rows are green and carry the current alias.
class RankPage : public ItemListPage {
    SK_COMPONENT(RankPage, ItemListPage)
public:
    static constexpr const char* Name = "Rank_Page";
    static constexpr engine::Color PlayerColor{0, 1, 0, 1};
    static constexpr engine::Color OtherColor{1, 1, 1, 1};
    using List = LeaderboardManager::List;

    RankPage();
    RankPageModel& Model() { return *model; }

    void OnUpdateLeaderboard(const List& topPlayers, const List& relatePlayers);
    // The player's first row in the list takes the current alias (the leaderboard's cache too).
    static void CheckPlayerAlias(List& players);
    static LeaderboardItemModel* GetLeaderboardItem(Weft::Collection<LeaderboardItemModel>& table, int index);
    static void DisplayLeaderboardItem(LeaderboardItemModel& row, const Leaderboard& entry);
    engine::Task MakeList(List topPlayers, List relatePlayers);

    // Test-script calls: rank.State(), the rows as shown.
    static void Register(engine::LuaHost& host);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void OnCreate(const PageDataPtr&) override {}
    void OnBringIn(const PageDataPtr& data) override;

private:
    void Listen(bool on);
    std::shared_ptr<RankPageModel> model;
    engine::TaskHandle building_;
    bool listening_ = false;
};
