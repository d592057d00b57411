/*
 * Sets up small interface objects and checks how their behaviours answer messages, taps and
 * settings. Input reaches them as a Messenger broadcast, as pointer events from the fixture or as
 * a direct call of the handler. Components that need their fields or children when they wake are
 * built on an inactive object, which is then switched on. The URL opener and the font renderer are
 * replaced by lambdas that record calls.
 */
#include <gtest/gtest.h>

#include "engine/gui/UIButton.h"
#include "engine/gui/UIEvents.h"
#include "engine/gui/UIGrid.h"
#include "engine/gui/UILabel.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "game/core/events/Messenger.h"
#include "game/data/local/LocalSettingManager.h"
#include "game/data/records/ProfileEvents.h"
#include "game/ui/widgets/UIBehaviours.h"
#include "tests/engine/gui/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class UIBehaviours : public gui_test::GuiTest {
protected:
    UIBehaviours() { root->manualHeight(720); }

    // A paged list: the two buttons with their triggers and a grid of 100-unit cells.
    ScrollViewScrollCtr* PagedList() {
        auto* o = Add("list");
        // Inactive while it is built, so that the control wakes only once its buttons and ID are
        // set.
        o->SetActive(false);
        left = Add("left", o->transform());
        left->AddComponent<engine::UIEventTrigger>();
        right = Add("right", o->transform());
        right->AddComponent<engine::UIEventTrigger>();
        grid = Add("grid", o->transform())->AddComponent<engine::UIGrid>();
        grid->cellWidth = 100;
        auto* c = o->AddComponent<ScrollViewScrollCtr>();
        c->leftBtn = left->transform();
        c->rightBtn = right->transform();
        c->ID = ScrollViewScrollCtr::ID_Weapon;
        o->SetActive(true);
        Frames(1);
        return c;
    }
    engine::SceneObject *left = nullptr, *right = nullptr;
    engine::UIGrid* grid = nullptr;
};

// A page holds six items: 6 fit on one page, while 7 or 12 need a second, so one right tap reaches
// the last page. Moving a page shifts the grid by 6 * 100 = 600 units to the left.
TEST_F(UIBehaviours, PageButtonsFollowTheItemCountAndATapMovesOnePage) {
    struct Case {
        int items;
        bool rightFirst;
    };
    for (Case c : {Case{0, false}, Case{6, false}, Case{7, true}, Case{12, true}}) {
        SCOPED_TRACE(c.items);
        ScrollViewScrollCtr* s = PagedList();
        Messenger<std::string, int>::Broadcast("MSG_OnUIDragUnit", "ID_Weapon", c.items);
        EXPECT_FALSE(left->activeSelf());
        EXPECT_EQ(right->activeSelf(), c.rightFirst);
        if (c.rightFirst) {
            right->GetComponent<engine::UIEventTrigger>()->OnClick();
            // The buttons change with the tap itself, before the grid has moved.
            EXPECT_FALSE(right->activeSelf());
            EXPECT_TRUE(left->activeSelf());
            Frames(20);  // past the quarter-second move
            EXPECT_FLOAT_EQ(grid->transform()->localPosition().x, -600);
            // Already on the last page: a second right tap does nothing.
            s->OnTapRight();
            EXPECT_EQ(s->pageIndex, 1);
            left->GetComponent<engine::UIEventTrigger>()->OnClick();
            Frames(20);
            EXPECT_FLOAT_EQ(grid->transform()->localPosition().x, 0);
        }
        // The list is destroyed at once, so that the next case's broadcast reaches its own list
        // alone.
        engine::World::DestroyImmediate(s->gameObject());
    }
}

// The message carries a list name, and the control takes the count only when that name matches its
// ID. The 2 sent for "ID_Prop" would otherwise replace the 7 and hide the right button.
TEST_F(UIBehaviours, TheOtherListsCountLeavesTheControlAlone) {
    ScrollViewScrollCtr* s = PagedList();
    Messenger<std::string, int>::Broadcast("MSG_OnUIDragUnit", "ID_Weapon", 7);
    Messenger<std::string, int>::Broadcast("MSG_OnUIDragUnit", "ID_Prop", 2);
    EXPECT_EQ(s->ItemCount(), 7);
    EXPECT_TRUE(right->activeSelf());
    // Disabled, it stops listening.
    s->gameObject()->SetActive(false);
    Messenger<std::string, int>::Broadcast("MSG_OnUIDragUnit", "ID_Weapon", 1);
    EXPECT_EQ(s->ItemCount(), 7);
}

TEST_F(UIBehaviours, OnlyWebLinksUnderTheTouchAreOpened) {
    std::vector<std::string> opened;
    engine::Platform::SetUrlOpener([&](const std::string& l) { opened.push_back(l); });
    test_support::LogEntries log;
    auto* label = AddWidget<engine::UILabel>("label", nullptr, {}, 600, 60);
    label->text(
        "[url=https://example.org/a]AAAAAAAA[/url]                [url=file:///etc/passwd]BBBBBBBB[/url]");
    auto* c = label->gameObject()->AddComponent<ClickUrl>();
    label->gameObject()->AddComponent<engine::UICollider>();
    Frames(1);
    const size_t before = log.entries.size();
    PointerAt(engine::InputEventType::PointerDown, {640, 390});  // below the text: no link
    PointerAt(engine::InputEventType::PointerUp, {640, 390});
    // OnClick takes no position and goes by the last touch. Calling it directly runs the handler
    // even if the press missed the collider.
    c->OnClick();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(log.entries.size(), before);
    // Taps in steps of 10 across the label's width of 600, starting at 640 - 300 = 340, so the
    // test need not know where the glyphs of either link lie.
    for (float x = 340; x < 940; x += 10) {
        PointerAt(engine::InputEventType::PointerDown, {x, 360});
        PointerAt(engine::InputEventType::PointerUp, {x, 360});
    }
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(opened.empty());
    for (const std::string& l : opened) EXPECT_EQ(l, "https://example.org/a");
    EXPECT_GT(log.CountContaining(engine::LogKind::Warning, "file:///etc/passwd"), 0);
    // Taken away here because the lambda refers to the local list.
    engine::Platform::SetUrlOpener(nullptr);

    for (auto [link, web] : std::vector<std::pair<std::string, bool>>{{"http://a.b", true},
                                                                      {"HTTPS://a.b", true},
                                                                      {"https://", false},
                                                                      {"javascript:alert(1)", false},
                                                                      {"file:///x", false},
                                                                      {"", false}})
        EXPECT_EQ(ClickUrl::IsWebLink(link), web) << link;
}

TEST_F(UIBehaviours, CounterHolderDropsChildrenFourAndFive) {
    auto* o = Add("cnts");
    o->SetActive(false);
    for (const char* n : {"3", "4", "5"}) Add(n, o->transform());
    o->AddComponent<CntsControl>();
    o->SetActive(true);
    Frames(1);
    EXPECT_NE(o->transform()->Find("3"), nullptr);
    EXPECT_EQ(o->transform()->Find("4"), nullptr);
    EXPECT_EQ(o->transform()->Find("5"), nullptr);
}

TEST_F(UIBehaviours, FontManagerComplainsOnceOfAMissingFontAndWarmsBothAtSize120) {
    test_support::LogEntries log;
    auto* f = Add("fonts")->AddComponent<FontManager>();
    // The extra bold font stays unset. Three frames run but one error is expected, so the
    // complaint must not repeat per frame.
    f->fakeFont_Bold = "Fonts/Bold";
    Frames(3);
    EXPECT_EQ(log.Count(engine::LogKind::Error, "Fake font is null"), 1);
    f->fakeFont_ExtraBold = "Fonts/ExtraBold";
    std::vector<std::string> asked;
    // renderer() returns a reference to a shared hook, so assigning to it redirects the requests.
    // It is emptied again afterwards because the lambda refers to a local.
    FontManager::renderer() = [&](const std::string& font, const std::string& chars, int size) {
        asked.push_back(font + "|" + chars + "|" + std::to_string(size));
    };
    f->RequestFontTexture();
    FontManager::renderer() = nullptr;
    EXPECT_EQ(asked, (std::vector<std::string>{"Fonts/Bold|Ascaii|120", "Fonts/ExtraBold|Ascaii|120"}));
}

// Three conditions are switched off one at a time while the others hold. An object without a
// button passes the button condition.
TEST_F(UIBehaviours, ASoundMayPlayOnlyWhenEnabledSoundIsOnAndItsButtonIsEnabled) {
    auto* o = Add("b");
    auto* s = o->AddComponent<UIPlaySoundExtend>();
    LocalSettingManager::inst()->SoundOn(true);
    EXPECT_TRUE(s->IsCanplay());
    auto* b = o->AddComponent<engine::UIButton>();
    EXPECT_TRUE(s->IsCanplay());
    b->enabled(false);
    EXPECT_FALSE(s->IsCanplay());
    b->enabled(true);
    s->enabled(false);
    EXPECT_FALSE(s->IsCanplay());
    s->enabled(true);
    LocalSettingManager::inst()->SoundOn(false);
    EXPECT_FALSE(s->IsCanplay());
}

}  // namespace
