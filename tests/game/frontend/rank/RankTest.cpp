// The rank table: its groups and gap rows, the player's rows, the level of an entry, and when the page
// hears the leaderboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "game/core/events/Messenger.h"
#include "game/frontend/rank/RankPage.h"
#include "game/online/client/Client.h"
#include "game/ui/bindings/ListBindings.h"
#include "tests/game/frontend/support/PlayerPagesFixture.h"

namespace {

using List = LeaderboardManager::List;

// n rows "<prefix><i>" with ids from `firstId`, ranked from `firstRank`.
List Rows(int n, const std::string& prefix, int firstId, int firstRank) {
    List rows;
    // For row i the experience is 10 × i, the rank firstRank + i and the medals 1000 - i. Rows(3,
    // "T", 100, 1) thus ends with id 102, name T2, experience 20, rank 3 and 998 medals.
    for (int i = 0; i < n; ++i)
        rows.push_back({firstId + i, prefix + std::to_string(i), 10 * i, firstRank + i, 1000 - i});
    return rows;
}

// Each test starts with RankPage open and feeds it lists through the leaderboard message, then
// reads the table model. The player has id 7; generated ids start at 100 or 500, so a generated
// row is not taken for the player's.
class Rank : public pages_test::PlayerPagesFixture {
protected:
    void SetUp() override {
        PlayerPagesFixture::SetUp();
        // Client and leaderboard come before the page, because opening it already queues a
        // request.
        Client::Install();
        LeaderboardManager::Install();
        UserProfile::inst().id(7);
        UserProfile::inst().UserAlias("Ann");
        page = Open<RankPage>(RankPage::Name);
        ASSERT_NE(page, nullptr);
    }
    // Sends the page the message it listens for, without a server answer and without touching the
    // cache. The two frames let the table take the rows.
    void Hear(const List& top, const List& near) {
        Messenger<List, List>::Broadcast(LeaderboardManager::UpdateLeaderboardEvent, top, near);
        Frames(2);
    }
    // The table as shown: a name per row, "-" for a gap row.
    std::vector<std::string> Layout() {
        // Gap rows and surplus rows left from a longer table are both invisible, so trailing "-"
        // entries are dropped; otherwise a short list after a long one would not compare equal.
        std::vector<std::string> out;
        auto& table = page->Model().Table();
        for (int i = 0; i < table.Count(); ++i)
            out.push_back(table.GetItem(i)->Visible() ? table.GetItem(i)->nameText() : "-");
        while (!out.empty() && out.back() == "-") out.pop_back();
        return out;
    }
    // A gap stands before places 11 and 51 only when such a row exists: 10 rows have no gap, 11
    // have one at row 10. The nearby places get a gap of their own, even with no top rows above
    // them.
    static std::vector<std::string> Expected(int top, int near) {
        std::vector<std::string> out;
        for (int i = 0; i < top; ++i) {
            if (i == 10 || i == 50) out.push_back("-");
            out.push_back("T" + std::to_string(i));
        }
        if (near > 0) out.push_back("-");
        for (int i = 0; i < near; ++i) out.push_back("N" + std::to_string(i));
        return out;
    }
    RankPage* page = nullptr;
};

// Traced for 60 and 3: T0 to T9 fill rows 0 to 9, row 10 is a gap, T10 to T49 fill 11 to 50, row
// 51 is a gap, T50 to T59 fill 52 to 61, row 62 is a gap, and N0 to N2 fill 63 to 65. All cases
// run on one page, so their order matters.
TEST_F(Rank, GapRowsSplitTheFirstTenTheFirstFiftyTheRestAndTheNearbyPlaces) {
    struct Case {
        int top, near;
        std::vector<int> gaps;  // row indexes
    };
    // A long table first, so the shorter ones show that its surplus rows are hidden.
    const Case cases[] = {
        {60, 3, {10, 51, 62}}, {7, 0, {}},  {10, 0, {}}, {11, 0, {10}}, {50, 0, {10}},
        {51, 1, {10, 51, 53}}, {0, 2, {0}}, {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " top, " + std::to_string(c.near) + " nearby");
        Hear(Rows(c.top, "T", 100, 1), Rows(c.near, "N", 500, 70));
        EXPECT_EQ(Layout(), Expected(c.top, c.near));
        // The gap indexes written by hand are checked as well, so the layout does not rest on
        // Expected alone. Reading stops at the filled rows, as surplus ones are invisible too.
        std::vector<int> gaps;
        const int filled = static_cast<int>(Expected(c.top, c.near).size());
        for (int i = 0; i < filled; ++i)
            if (!page->Model().Table().GetItem(i)->Visible()) gaps.push_back(i);
        EXPECT_EQ(gaps, c.gaps);
        // Holds for two empty lists as well: an empty answer still counts as loaded.
        EXPECT_TRUE(page->Model().IsDataLoaded());
    }
}

// 60 top rows, 3 nearby and 3 gaps make 66 rows, so the last index given to the recycled list is
// 65. Gap rows have to be counted, or the list would end before the last nearby places.
TEST_F(Rank, SixtyAndThreeEndAtRowSixtyFiveForTheRecycledList) {
    auto* recycled = page->gameObject()->AddComponent<ListItemContent>();
    page->listItemContent = recycled;
    Hear(Rows(60, "T", 100, 1), Rows(3, "N", 500, 70));
    auto& table = page->Model().Table();
    EXPECT_EQ(table.GetItem(61)->nameText(), "T59");
    EXPECT_EQ(table.GetItem(63)->nameText(), "N0");
    EXPECT_EQ(table.GetItem(65)->nameText(), "N2");
    EXPECT_EQ(recycled->maxIndex, 65);
}

// The player is found by id, not by name: both lists carry id 7 under an old alias, and both must
// show the current one in green. Level follows from experience, with level 2 starting at 100, so
// 150 gives 2 and 99 gives 1.
TEST_F(Rank, RowsShowRankLevelMedalsAndThePlayerGreenUnderTheCurrentAlias) {
    List top = Rows(3, "T", 100, 1);
    top[1] = {7, "OldName", 150, 2, 880};  // the player, level 2 by experience
    top[2].exp = 99;                       // below level 2
    List near = {{6, "Zed", 0, 40, 10}, {7, "OldName", 150, 41, 880}};
    // Filled before the message, because the alias is expected to be replaced in the cached lists
    // too.
    LeaderboardManager::inst().cachedTopPlayers = top;
    LeaderboardManager::inst().cachedRelatePlayers = near;
    Hear(top, near);
    auto& table = page->Model().Table();
    struct Row {
        int index;
        std::string rank, level, name, medal, id;
        bool green;
    };
    // Index 3 is left out: it is the gap between the three top rows and the nearby ones, which
    // therefore start at 4.
    const Row rows[] = {
        {0, "1", "1", "T0", "1000", "100", false}, {1, "2", "2", "Ann", "880", "7", true},
        {2, "3", "1", "T2", "998", "102", false},  {4, "40", "1", "Zed", "10", "6", false},
        {5, "41", "2", "Ann", "880", "7", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const LeaderboardItemModel& m = *table.GetItem(r.index);
        EXPECT_EQ(m.rankText(), r.rank);
        EXPECT_EQ(m.levelText(), r.level);
        EXPECT_EQ(m.nameText(), r.name);
        EXPECT_EQ(m.medalText(), r.medal);
        EXPECT_EQ(m.Id, r.id);
        EXPECT_EQ(m.rankColor(), r.green ? RankPage::PlayerColor : RankPage::OtherColor);
    }
    // The cache keeps the current alias for the next showing.
    EXPECT_EQ(LeaderboardManager::inst().cachedTopPlayers[1].userAlias, "Ann");
    EXPECT_EQ(LeaderboardManager::inst().cachedRelatePlayers[1].userAlias, "Ann");
    // The shipped row template: a row shows its texts, a gap row nothing.
    engine::Transform* grid = page->transform()->Find("Content/List/Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->childCount(), 6);
    EXPECT_EQ(LabelText(grid->GetChild(1)->gameObject()->GetComponent<Weft::ItemDataContext>(), "Cells/Name"),
              "Ann");
    // A gap row keeps its label object, so the test asks whether the label is enabled, not whether
    // it exists.
    auto drawn = [grid](int row) {
        return grid->GetChild(row)
            ->Find("Cells/Name")
            ->gameObject()
            ->GetComponent<engine::UILabel>()
            ->enabled();
    };
    EXPECT_TRUE(drawn(1));
    EXPECT_FALSE(drawn(3));
}

// SetUp has already opened the page, so one request is queued before the test does anything.
// Opening it again within the minute must leave that count at one and fill the table from the
// cache.
TEST_F(Rank, BringInAsksOnceAMinuteAndOnlyTheActivePageListens) {
    EXPECT_EQ(Client::QueuedCount("GetTopPlayersLeaderboard"), 1);
    EXPECT_FALSE(page->Model().IsDataLoaded());
    page->Model().OnTapClose();
    Frames(15);
    ASSERT_FALSE(Shown(RankPage::Name));
    // No list was heard before the page closed, so a count of zero afterwards shows that the
    // message did not reach it.
    Hear(Rows(3, "T", 100, 1), {});
    EXPECT_EQ(page->Model().Table().Count(), 0);  // not listening while closed
    // Within the minute the cache answers at once.
    LeaderboardManager::inst().cachedTopPlayers = Rows(2, "C", 100, 1);
    Open<RankPage>(RankPage::Name);
    EXPECT_EQ(Client::QueuedCount("GetTopPlayersLeaderboard"), 1);
    // Nothing is broadcast after the reopening, so these rows can come from the cache alone.
    EXPECT_EQ(Layout(), (std::vector<std::string>{"C0", "C1"}));
}

// One tap shows one dialog, with a single Ok button.
TEST_F(Rank, InfoButtonShowsTheRankDialog) {
    page->Model().OnTapInfo();
    ASSERT_EQ(DialogFront::shown->size(), 1u);
    EXPECT_EQ(DialogFront::shown->back().title, "RANK");
    EXPECT_EQ(DialogFront::shown->back().message, "RankDetailInfo");
    EXPECT_EQ(DialogFront::shown->back().buttons.at(0).text, "Ok");
}

}  // namespace
