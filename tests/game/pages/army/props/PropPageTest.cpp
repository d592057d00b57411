// The props tab: the list with the counts owned, the selected prop's details and price colour,
// and a pack bought with gold (the alert when short, the queue, the request, the toast).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/UISprite.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/UnitRecords.h"
#include "game/data/records/UserProfile.h"
#include "game/pages/army/props/PropPage.h"
#include "game/ui/data/UIUtils.h"
#include "tests/game/pages/army/support/ArmyPagesFixture.h"

namespace {

// P1's price of 120 as the page prints it: orange when the gold held is below the price, white
// when it covers it. With 150 gold it is white, and after the purchase leaves 30 it turns orange.
const std::string kOrange = "[ff6e22]120[-]", kWhite = "[ffffff]120[-]";

class Props : public army_test::ArmyPagesFixture {
protected:
    void SetUp() override {
        ArmyPagesFixture::SetUp();
        // Both prop slots have CardLevel 1 and level 1 starts at 0 exp, so two slots are usable
        // throughout. The case with one slot taken relies on this to have room for a second prop.
        Package(
            {{"propData", R"({"P1": {"BuffType": "AddNormalAtk", "BuffVal": 0.1, "Count": 3, "Price": 120},
                                  "P2": {"BuffType": "AddSuperAtk", "BuffVal": 0.25, "Count": 5, "Price": 50}})"},
             {"slotData", R"({"1": {"NormalLevel": 1, "SuperLevel": 1, "CardLevel": 1},
                                  "2": {"NormalLevel": 1, "SuperLevel": 1, "CardLevel": 1}})"},
             {"expData", R"({"1": {"exp": 0}, "2": {"exp": 10}})"}});
        UserProfile::inst().Exp(0);
        Texts(R"({"OWNNUM": "Own {0}", "Boost1": "Attack", "Boost2": "Power", "Boostinfo1": "+{0}% attack",
                  "Boostinfo2": "+{0}% power", "PROP_COUNT": "x{0}", "NOT_ENOUGH_GOLD": "Short"})");
        // The records are reached through inst() and not owned by the fixture, so counts and queue
        // are emptied here. Otherwise an earlier test's purchases would change the counts expected
        // below.
        PropRecordMgr::inst().PurchasedProps().clear();
        LocalUserProfile::inst()->ConfPropList({});
    }
    // The page with its grid and selection frame; the grid's items appear a frame later, as a
    // list binding makes them.
    PropPage* MakePage() {
        engine::World::CreationScope scope;
        engine::SceneObject* root = world_->CreateObject("Props");
        grid = world_->CreateObject("Grid");
        grid->transform()->SetParent(root->transform(), false);
        sel = world_->CreateObject("Sel");
        auto* page = root->AddComponent<PropPage>();
        // Both transforms are assigned before the creation scope closes, so the page has them by
        // the time MakePage returns and a frame can run.
        page->transGrid = grid->transform();
        page->transSel = sel->transform();
        return page;
    }
    // Makes one child per list entry, in list order, so child i of the grid stands for item i of
    // the list. The items lie 100 apart on x, which lets the test tell by position which one the
    // selection frame sits on.
    void GridItems(PropPage* page) {
        for (int i = 0; i < page->proptotalList().Count(); ++i) {
            engine::SceneObject* item = world_->CreateObject("Item");
            item->transform()->SetParent(grid->transform(), false);
            item->transform()->localPosition({100.0f * i, 0, 0});
            item->AddComponent<engine::UISprite>()->spriteName(
                page->proptotalList().GetItem(i)->iconSprite());
        }
    }
    engine::SceneObject* grid = nullptr;
    engine::SceneObject* sel = nullptr;
};

TEST_F(Props, TheFirstPropIsSelectedOnceTheGridHasItsItems) {
    UserProfile::inst().Gold(100);
    PropRecordMgr::inst().PurchasedProps()["P2"] = 4;
    PropPage* page = MakePage();
    ASSERT_EQ(page->proptotalList().Count(), 2);
    EXPECT_EQ(page->proptotalList().GetItem(0)->propnumText(), "");
    EXPECT_EQ(page->proptotalList().GetItem(1)->propnumText(), "Own 4");
    EXPECT_EQ(page->proptotalList().GetItem(1)->iconSprite(), UIUtils::GetPropSpritename("P2"));
    // Frames alone must not select anything: with no children in the grid there is nothing to put
    // the frame on, so the selection stays empty until GridItems has run.
    Frames(2);
    EXPECT_FALSE(PropPage::curSelProp());
    GridItems(page);
    Frames(1);
    ASSERT_EQ(PropPage::curSelProp(), std::optional<std::string>("P1"));
    EXPECT_EQ(page->propnameText(), "Attack");
    // BuffVal 0.1 is shown as a percentage, 0.1 * 100 = 10, and P2's 0.25 becomes 25 the same way.
    EXPECT_EQ(page->descText(), "+10% attack");
    EXPECT_EQ(page->addcountText(), "x3");
    EXPECT_EQ(page->buycostText(), kOrange);
    // Tapping the second item moves the frame onto it.
    page->proptotalList().GetItem(1)->OnTapItem();
    EXPECT_EQ(sel->transform()->position(), grid->transform()->GetChild(1)->position());
    EXPECT_EQ(page->descText(), "+25% power");
    // The same 100 gold that falls short of P1's 120 covers P2's 50, so the colour changes with
    // the selection.
    EXPECT_EQ(page->buycostText(), "[ffffff]50[-]");
    world_->Destroy(page->gameObject());
    Frames(1);
    // The selection and the instance are static, so they outlive a page unless its destruction
    // resets them. A page made later would otherwise start with a stale selection.
    EXPECT_FALSE(PropPage::curSelProp());
    EXPECT_EQ(PropPage::Instance(), nullptr);
}

TEST_F(Props, ShortOfGoldTheBuyOpensTheAlertAndTakesNothing) {
    UserProfile::inst().Gold(100);
    PropPage* page = MakePage();
    // Selecting by code needs no grid items, so this test goes straight to the purchase.
    page->SetSelFrame("P1");
    page->OnTapBuy();
    EXPECT_EQ(UserProfile::inst().Gold(), 100);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(PropRecordMgr::inst().GetPropsCount("P1"), 0);
    PageDataPtr alert = Shown("AlertDlg_Page");
    ASSERT_TRUE(alert);
    // Title and buttons are passed as text keys, while the content is already looked up:
    // NOT_ENOUGH_GOLD reads "Short" in SetUp's texts.
    EXPECT_EQ(alert->Get<std::string>("title"), "NEED_MOREGOLD");
    EXPECT_EQ(alert->Get<std::string>("content"), "Short");
    EXPECT_EQ(alert->Get<std::string>("button1"), "CANCEL");
    EXPECT_EQ(alert->Get<std::string>("button2"), "GET_MOREGOLD");
    // Runs the second button's callback directly. After the frames only the gold page may be left,
    // so the alert must have gone as well.
    alert->Get<PageData::Callback>("ontapbutton2")();
    Frames(30);
    EXPECT_EQ(ShownPopPages(), std::vector<std::string>{"GetGold_Page"});
}

TEST_F(Props, ABoughtPackIsAppliedSentQueuedWhenASlotIsFreeAndToasted) {
    struct Case {
        const char* what;
        std::vector<std::string> queued;  // before, each owned once
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"one of two slots taken", {"P2"}, {"P2", "P1"}},
        {"both slots taken", {"P2", "P3"}, {"P2", "P3"}},
        {"already queued", {"P1"}, {"P1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // P3 has no row in propData but can still fill the second slot. P1 starts at 0 owned,
        // except in the case where it is already queued and so must be owned once.
        PropRecordMgr::inst().PurchasedProps() = {{"P2", 1}, {"P3", 1}, {"P1", 0}};
        if (c.queued.front() == "P1") PropRecordMgr::inst().PurchasedProps()["P1"] = 1;
        LocalUserProfile::inst()->ConfPropList(c.queued);
        sent.clear();
        UserProfile::inst().Gold(150);
        PropPage* page = MakePage();
        page->SetSelFrame("P1");
        page->RefreshPropInfo("P1");
        EXPECT_EQ(page->buycostText(), kWhite);
        // This is 0 in the first two cases and 1 in the third, so a pack of three leads to 3 or 4
        // owned.
        const int before = PropRecordMgr::inst().GetPropsCount("P1");
        page->OnTapBuy();
        EXPECT_EQ(UserProfile::inst().Gold(), 30);
        EXPECT_EQ(PropRecordMgr::inst().GetPropsCount("P1"), before + 3);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "PurchaseProps");
        EXPECT_EQ(sent[0].args, Json::array({"P1"}));
        // A free slot takes P1 at the end of the queue. A full queue stays as it is, and so does
        // one that already holds P1, even though its second slot is free.
        EXPECT_EQ(LocalUserProfile::inst()->ConfPropList(), c.after);
        // The price is coloured for the gold left, the count shown.
        EXPECT_EQ(page->buycostText(), kOrange);
        EXPECT_EQ(page->proptotalList().GetItem(0)->propnumText(), "Own " + std::to_string(before + 3));
        PageDataPtr toast = Shown("PromptMsgPage");
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->Get<std::string>("text"), "Attack x3");
        EXPECT_FLOAT_EQ(toast->GetFloat("sustain"), 3.0f);
        // The toast and the page must be gone before the next case, which makes its own page and
        // looks for its own toast.
        pc().DismissAllPopPage();
        world_->Destroy(page->gameObject());
        Frames(30);
    }
}

TEST_F(Props, APropWithoutATableRowShowsNothingAndCannotBeBought) {
    UserProfile::inst().Gold(1000);
    PropPage* page = MakePage();
    // P1 is shown first so that the fields hold text. The blanks after P7 then prove that they
    // were cleared, not merely never filled.
    page->SetSelFrame("P1");
    page->RefreshPropInfo("P1");
    page->SetSelFrame("P7");
    page->RefreshPropInfo("P7");
    EXPECT_EQ((std::vector<std::string>{page->propnameText(), page->iconSprite(), page->descText(),
                                        page->addcountText(), page->buycostText()}),
              std::vector<std::string>(5, ""));
    // With 1000 gold the price cannot be the obstacle, so neither the alert nor a toast may
    // appear.
    page->OnTapBuy();
    EXPECT_EQ(UserProfile::inst().Gold(), 1000);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(ShownPopPages().empty());
}

}  // namespace
