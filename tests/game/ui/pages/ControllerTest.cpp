/*
 * Checks how the page controller keeps its set of shown pages: which depth a page gets, what
 * counts as a pop page, how base pages replace one another, and where page objects come from. The
 * depth scenarios are tables of steps, and the depth is read back after each step, so a later
 * expectation builds on the pages the earlier steps left. A hidden page holds its depth until its
 * dismiss tween has ended. The PageDataTest cases at the end need no world; they check the option
 * bag that carries depths and flags into these calls.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIRoot.h"
#include "game/core/base/Errors.h"
#include "game/data/seams/PageController.h"
#include "tests/game/ui/pages/Pages.h"

namespace {

using testpages::PageRoot;

// Writes the templates of the pages that the depth, pop and base page tests show by name, all from
// the same root.
class Controller : public testpages::PagesWorld {
protected:
    void SetUp() override {
        PagesWorld::SetUp();
        for (const char* name : {"Base", "A", "B", "C", "MaskPage", "PromptMsgPage", "PopPage", "Main2"})
            WritePage(name, PageRoot());
    }
};

// One step of a depth scenario: show or hide a page, optionally let its tweens run out, then the
// depth the page has (-1: not in the shown set).
struct Step {
    // Settle shows and hides nothing: it lets the tweens run out, and its page merely names whose
    // depth is read afterwards.
    enum Op { Base, Pop, Hide, Settle } op;
    std::string page;
    PageDataPtr data;
    int depth;
};

TEST_F(Controller, PopPagesStackByDepthInTheShownSet) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const auto keep = [](bool k) { return PageData::Hash("keepDepthIfExist", k); };
    // A new pop page goes 10 above the highest one shown, starting at 10. In the first scenario C
    // gets 30 because B still holds 20 while it fades; once B and C have both left, A at 10 is the
    // highest, so C comes back at 20. In the second, giving up the kept depth lifts A over B: 20 +
    // 10 = 30. In the last, the text "40" is read as 40 and 55.5 becomes 56, so C gets 66.
    const std::vector<Case> cases = {
        {"two pops, the upper hidden, a third",
         {{Step::Base, "Base", nullptr, 0},
          {Step::Pop, "A", nullptr, 10},
          {Step::Pop, "B", nullptr, 20},
          {Step::Hide, "B", nullptr, 20},
          {Step::Pop, "C", nullptr, 30},  // B's dismiss tweens still play
          {Step::Hide, "C", nullptr, 30},
          {Step::Settle, "B", nullptr, -1},
          {Step::Pop, "C", nullptr, 20}}},
        {"a page shown again keeps its depth unless told",
         {{Step::Pop, "A", nullptr, 10},
          {Step::Pop, "B", nullptr, 20},
          {Step::Pop, "A", nullptr, 10},
          {Step::Pop, "A", keep(true), 10},
          {Step::Pop, "A", keep(false), 30}}},
        {"a mask at 1000 never raises the next depth",
         {{Step::Pop, "A", nullptr, 10},
          {Step::Pop, "MaskPage", PageData::Hash("depth", 1000, "block", true), 1000},
          {Step::Pop, "B", nullptr, 20}}},
        {"an explicit depth as a text or a float",
         {{Step::Pop, "A", PageData::Hash("depth", "40"), 40},
          {Step::Pop, "B", PageData::Hash("depth", 55.5), 56},
          {Step::Pop, "C", nullptr, 66}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each scenario, since pages left by the one before would raise the next
        // depth.
        TearDown();
        SetUp();
        for (const Step& s : c.steps) {
            switch (s.op) {
                case Step::Base:
                    pc().ShowBasePage(s.page, s.data);
                    break;
                case Step::Pop:
                    pc().ShowPopPage(s.page, s.data);
                    break;
                case Step::Hide:
                    pc().HidePage(s.page, s.data);
                    break;
                case Step::Settle:
                    // Longer than the 0.25 s default tween, so pages being dismissed have left the
                    // shown set.
                    Run(0.3);
                    break;
            }
            EXPECT_EQ(pc().GetPageDepth(s.page), s.depth) << s.page;
        }
    }
}

TEST_F(Controller, WhatCountsAsAPopPage) {
    pc().ShowBasePage("Base");
    EXPECT_FALSE(pc().HasPopPage());
    pc().ShowPopPage("PromptMsgPage");
    EXPECT_FALSE(pc().HasPopPage());  // the toast
    pc().ShowPopPage("MaskPage", PageData::Hash("depth", 1000, "block", true));
    EXPECT_TRUE(pc().HasPopPage());
    pc().ShowPopPage("A");
    pc().ShowPopPage("B");
    // B was shown last and lies above A, so it is the page the mask click takes; the mask page
    // itself is higher still but is passed over.
    pc().ClickMaskPage();  // the topmost pop page only, never the mask
    Run(0.3);
    EXPECT_FALSE(pc().IsPopPageActive("B"));
    EXPECT_TRUE(pc().IsPopPageActive("A"));
    // Spares the base page at 0 and the mask page at 1000.
    pc().DismissAllPopPage();
    Run(0.3);
    EXPECT_FALSE(pc().IsPopPageActive("A"));
    EXPECT_EQ(pc().GetPageDepth("Base"), 0);
    EXPECT_EQ(pc().GetPageDepth("MaskPage"), 1000);
    EXPECT_FALSE(pc().IsPopPageActive("PromptMsgPage"));  // at 10 it is dismissed with the others
}

TEST_F(Controller, BasePagesSwapAndGoBack) {
    pc().ShowBasePage("Base");
    pc().ShowBasePage("Base", PageData::Hash("depth", 5));  // the same name: nothing, not even the data
    EXPECT_EQ(pc().GetPageDepth("Base"), 0);
    pc().ShowBasePage("Main2");
    Run(0.3);
    EXPECT_FALSE(pc().IsPopPageActive("Base"));
    // Going back swaps the current and the last base page. From Main2 it returns to Base and
    // remembers Main2, so a second step back leads to Main2 again: the two pages alternate and no
    // longer history is walked.
    pc().ClickBaseBack();
    Run(0.3);
    EXPECT_EQ(pc().CurrentBasePage, "Base");
    EXPECT_FALSE(pc().IsPopPageActive("Main2"));
    pc().ClickBaseBack();
    EXPECT_EQ(pc().CurrentBasePage, "Main2");
    EXPECT_EQ(pc().LastBasePage, "Base");
}

TEST_F(Controller, PagesComeFromTheirTemplatesByName) {
    engine::SceneObject* setting = pc().ShowPopPage("SettingPage");
    engine::SceneObject* team = pc().ShowPopPage("TeamPage");
    ASSERT_TRUE(setting && team);
    EXPECT_NE(setting, team);
    EXPECT_EQ(setting->name(), "SettingPage");
    EXPECT_EQ(team->name(), "TeamPage");
    EXPECT_EQ(pc().GetActivePage("TeamPage"), team);

    // An unknown name yields null and one logged error, and leaves no entry in the shown set.
    EXPECT_EQ(pc().ShowPopPage("Nowhere"), nullptr);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Nowhere not exit in project"), 1);
    EXPECT_FALSE(pc().IsPopPageActive("Nowhere"));
    pc().HidePage("Nowhere");  // never found: nothing
    pc().HidePage("");

    // A page placed in the scene is found by name before any template.
    engine::SceneObject* placed = world->CreateObject("Placed");
    // Being found takes an object of that name with a page component on it; the very same object
    // is returned, not a copy.
    placed->AddComponent<testpages::TestPage>();
    EXPECT_EQ(pc().ShowPopPage("Placed"), placed);
}

// The UI root's camera draws no layer itself (the UI overlay draws the widgets below it), yet it is
// where the controller's pages go.
TEST_F(Controller, PagesItMakesGoUnderTheUIRootsCamera) {
    // The root is made before the page, so its camera is there when the controller places the new
    // page.
    engine::UIRoot* root = engine::UIRoot::Create();
    engine::Transform* camera = root->transform()->Find("Camera");
    ASSERT_NE(camera, nullptr);
    engine::SceneObject* page = pc().ShowPopPage("A");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->transform()->parent(), camera);
}

TEST_F(Controller, TheDataLayersRequestsOpenPages) {
    // Connects the data layer's global PageController to the one that owns the pages; the two
    // share a name, hence the leading :: on the calls below. The JSON object given there arrives
    // as page options: the mask page gets its depth of 1000, and A still gets 10.
    Pages::PageController::InstallOpener();
    ::PageController::ShowPopPage("MaskPage", Json{{"depth", 1000}, {"block", true}});
    ::PageController::ShowPopPage("A");
    EXPECT_EQ(pc().GetPageDepth("MaskPage"), 1000);
    EXPECT_EQ(pc().GetPageDepth("A"), 10);
    EXPECT_EQ(::PageController::shown->size(), 2u);
}

TEST(PageDataTest, OptionsAreFloatsAndOtherValuesKeepTheirKind) {
    // "alpha" is a tween and look option, so the integer 1 is stored as a float, while "depth"
    // keeps its int.
    auto bag = PageData::Hash("alpha", 1, "depth", 1000, "scaleDuration", 0.5, "title", "T", "gone", nullptr);
    ASSERT_TRUE(bag);
    EXPECT_TRUE(bag->Is<float>("alpha"));
    EXPECT_FLOAT_EQ(bag->Get<float>("alpha"), 1.0f);
    EXPECT_TRUE(bag->Is<int>("depth"));
    EXPECT_TRUE(bag->Is<float>("scaleDuration"));
    // A null value counts as absent for ContainsKey but still takes an entry: Count gives 5, and 4
    // after stripping.
    EXPECT_FALSE(bag->ContainsKey("gone"));
    EXPECT_EQ(bag->Count(), 5);
    EXPECT_EQ(bag->StripKeysWithNullValues().Count(), 4);

    // A read of the wrong kind is the caller's fault, and says so.
    EXPECT_THROW(bag->Get<bool>("title"), KV::InvalidCastError);
    EXPECT_THROW(bag->GetInt("title"), KV::InvalidCastError);
    EXPECT_THROW(bag->Get<std::string>("absent"), KV::InvalidCastError);
    EXPECT_TRUE(bag->GetOr<bool>("absent", true));

    test_support::LogEntries log;
    // Three arguments cannot form pairs, so no bag is made at all and one error is logged.
    EXPECT_EQ(PageData::Hash("alpha", 1, "block"), nullptr);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Hash requires an even number of arguments!"), 1);
}

TEST(PageDataTest, MergesStripsAndWritesItself) {
    auto mine = PageData::Hash("FromPage", "P", "FromSubPage", "A", "kept", 1);
    auto theirs = PageData::Hash("alpha", 0.5, "block", true, "kept", 2, "new", "x");
    // The strip drops "FromPage" and "FromSubPage". The merge then leaves out "alpha" and "block",
    // overwrites "kept" with 2 and adds "new". Merging the bag into itself must change nothing,
    // neither doubling a key nor upsetting the walk over the keys.
    mine->StripOneShotKeys().MergeStringKeysWithExclude(theirs.get()).MergeStringKeysWithExclude(mine.get());
    EXPECT_EQ(mine->Keys(), (std::vector<std::string>{"kept", "new"}));
    EXPECT_EQ(mine->Get<int>("kept"), 2);
    auto shown =
        PageData::Hash("Team", Json{{"id", 1}}, "PlayerProfile", 3, "n", 1, "v", engine::Vector3{1, 2, 3});
    // "PlayerProfile" is left out although it holds an int just like "n", so its key decides and
    // not the kind of its value.
    EXPECT_EQ(shown->ToString(), "[PageData]n=1, v={\"x\":1.0,\"y\":2.0,\"z\":3.0}");
    EXPECT_EQ(PageData::SubInnerPageKey("Setting"), "Setting-SubInnerPage");
}

TEST_F(Controller, AKeepDepthFlagOfTheWrongKindThrows) {
    pc().ShowPopPage("A");
    // A is already shown, so this call has a depth to keep or to replace; the text "no" is not
    // taken for a bool.
    EXPECT_THROW(pc().ShowPopPage("A", PageData::Hash("keepDepthIfExist", "no")), KV::InvalidCastError);
}

}  // namespace
