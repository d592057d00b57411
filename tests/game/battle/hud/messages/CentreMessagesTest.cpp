/*
 * Checks the centre-screen labels and the plain text messages of the battlefield HUD against their
 * timing, using the shipped page prefab. A call on the page sets a label's model at once, and the
 * frames that follow ease its alpha and scale through fade-in, hold and fade-out. The tests step
 * those frames at 1/30 s and read the model or the UI labels in between. Centre labels run on real
 * time, while the plain messages follow game time and stand still during a pause. Starting a new
 * text on a busy label cancels what was running there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/gui/UILabel.h"
#include "game/battle/hud/messages/BattlefieldTextMsg.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/hud/messages/InGameLabelItem.h"
#include "game/data/texts/LanguageManager.h"
#include "game/ui/data/UIDataUtils.h"
#include "tests/game/battle/hud/messages/HudFixture.h"

namespace {

using Hud::GameMsgTxtPage;
using Hud::InGameLabelItem;
using hud_test::HudFixture;

// Progress is elapsed over duration, clamped to 0..1: 0.2 of 0.4 gives 0.5, and 1 of 0.4 gives
// 2.5, cut to 1. A duration that is zero, negative or NaN counts as finished. NaN needs care,
// since a plain "duration <= 0" test is false for it and the division would pass it on.
TEST(FadeProgress, ALengthOfNothingIsOverAtOnce) {
    struct Case {
        float elapsed, duration, expected;
    };
    const Case cases[] = {{0, 0, 1},          {0.5f, 0, 1}, {0, -1, 1},    {0, NAN, 1},
                          {0.2f, 0.4f, 0.5f}, {1, 0.4f, 1}, {-1, 0.4f, 0}, {0, 0.4f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " of " << c.duration);
        EXPECT_FLOAT_EQ(InGameLabelItem::FadeProgress(c.elapsed, c.duration), c.expected);
    }
}

// The shipped centre page, its first frame run.
class CentrePage : public hud_test::HudFixture {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so the tests can use page without
    // a null check.
    void SetUp() override {
        HudFixture::SetUp();
        ASSERT_TRUE(Shipped("Prefab/GUI/Battlefield/GameMsgTxtPage"));
        ASSERT_TRUE(GameMsgTxtPage::Exist());
        page = GameMsgTxtPage::inst();
        Frames(1);
    }
    // Returns a reference to the label's own model, so each call reads the current state and not a
    // snapshot.
    const Hud::InGameLabelItemContext& Info() { return page->gameInfoItem->Context; }
    float Scale(const engine::Ref<InGameLabelItem>& item) { return item->transform()->localScale().x; }

    GameMsgTxtPage* page = nullptr;
};

TEST_F(CentrePage, ShowSequenceRunsOnRealTimeWhileTheGameIsPaused) {
    Pause();
    page->ShowGameInfo("Wave 3");
    EXPECT_TRUE(Info().VisableHint());
    EXPECT_EQ(Info().Hint(), "Wave 3");
    EXPECT_EQ(Info().SubHint(), "");
    EXPECT_FLOAT_EQ(Info().Alpha(), 0);
    EXPECT_FLOAT_EQ(Scale(page->gameInfoItem), 3);

    // Frame 7 works with the time of frame 6, 0.2 s of the 0.4 s fade-in: alpha 0.5, and a scale
    // halfway from 3 to 1, so 2. During the fade-out one frame moves alpha by about 0.13, so the
    // 0.07 tolerance at frame 56 is about half a frame.
    struct Row {
        int frame;  // since the call, 1/30 s each
        float alpha, alphaTol, scale;
        bool visible;
    };
    // Fade-in 0.4 s (each frame eases with the time measured a frame before), hold 1.25 s,
    // fade-out 0.25 s at full size.
    const Row rows[] = {{7, 0.5f, 0.01f, 2, true},
                        {20, 1, 0, 1, true},
                        {50, 1, 0, 1, true},
                        {56, 0.6f, 0.07f, 1, true},
                        {62, 0, 0.15f, 1, false}};
    // The rows hold frames since the call, and the loop steps only the difference, so they must
    // stay in ascending order.
    int now = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        Frames(r.frame - now);
        now = r.frame;
        EXPECT_EQ(Info().VisableHint(), r.visible);
        EXPECT_NEAR(Info().Alpha(), r.alpha, r.alphaTol);
        EXPECT_NEAR(Scale(page->gameInfoItem), r.scale, 0.02f);
    }
}

TEST_F(CentrePage, TheTemplateShowsTheLabelsModel) {
    engine::Transform* text = page->gameModeItem->transform()->Find("Text");
    ASSERT_TRUE(text);
    auto* hint = text->Find("Hint")->gameObject()->GetComponent<engine::UILabel>();
    auto* sub = text->Find("SubHint")->gameObject()->GetComponent<engine::UILabel>();
    EXPECT_FALSE(hint->enabled()) << "hidden until the first text";
    page->ShowGameMode("Zombie", "Survive 20 waves");
    Frames(20);
    EXPECT_TRUE(hint->enabled());
    EXPECT_TRUE(sub->enabled());
    EXPECT_EQ(hint->text(), "Zombie");
    EXPECT_EQ(sub->text(), "Survive 20 waves");
    EXPECT_FLOAT_EQ(hint->alpha(), 1);
    // 65 frames make about 2.2 s, past the 1.9 s the whole sequence takes.
    Frames(45);
    EXPECT_FALSE(hint->enabled());
}

TEST_F(CentrePage, ANewTextInTheHoldStartsOverLargeAndClear) {
    page->ShowGameInfo("Wave 3");
    Frames(30);
    ASSERT_FLOAT_EQ(Info().Alpha(), 1);
    page->ShowGameInfo("Wave 4");
    // No frame has run since the call, so the restart has to happen inside ShowGameInfo itself.
    EXPECT_EQ(Info().Hint(), "Wave 4");
    EXPECT_FLOAT_EQ(Info().Alpha(), 0);
    EXPECT_FLOAT_EQ(Scale(page->gameInfoItem), 3);
    Frames(20);
    EXPECT_FLOAT_EQ(Info().Alpha(), 1) << "the new text runs its own whole sequence";
    EXPECT_TRUE(Info().VisableHint());
}

TEST_F(CentrePage, CountDigitIsFullWithinTwoFramesAndGoneTwoFramesAfterItsHold) {
    const auto& count = page->countTime->Context;
    page->ShowCountTime("5", 2);
    // The 0.01 s fade is shorter than a frame. The first frame still eases with a time of 0, the
    // second with 1/30 s, which clamps to full.
    Frames(2);
    EXPECT_FLOAT_EQ(count.Alpha(), 1);
    EXPECT_FLOAT_EQ(Scale(page->countTime), 1);
    Frames(60);  // the hold of 2 s has just ended
    EXPECT_TRUE(count.VisableHint());
    Frames(2);
    EXPECT_FALSE(count.VisableHint());
}

TEST_F(CentrePage, FadesOfNoLengthShowAtFullAlphaNeverNaN) {
    const auto& etc = page->etcInfoItem->Context;
    page->ShowEtcInfo("Tap here", 0, 0, 1);
    // The checks come before the step, so f is the number of frames already run. Frame 0 is only
    // tested for NaN, and the 1 s hold covers the frames up to 30.
    for (int f = 0; f < 45; ++f) {
        SCOPED_TRACE(f);
        ASSERT_FALSE(std::isnan(etc.Alpha()));
        if (f >= 1 && f < 30) {
            EXPECT_FLOAT_EQ(etc.Alpha(), 1);
            EXPECT_FLOAT_EQ(Scale(page->etcInfoItem), 1);
            EXPECT_TRUE(etc.VisableHint());
        }
        Frames(1);
    }
    EXPECT_FALSE(etc.VisableHint());
}

TEST_F(CentrePage, DismissFadesFromWhereItIsOverOneSecond) {
    page->ShowGameInfo("Wave 3");
    Frames(30);
    page->gameInfoItem->DismissText();
    Frames(16);
    EXPECT_NEAR(Info().Alpha(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(Scale(page->gameInfoItem), 1);
    Frames(16);
    EXPECT_FLOAT_EQ(Info().Alpha(), 0);
    // 62 frames after ShowGameInfo an undisturbed sequence would have hidden the label, so this
    // also shows that the dismissal stopped it.
    EXPECT_TRUE(Info().VisableHint()) << "a dismissal leaves the visibility as it was";
}

TEST_F(CentrePage, EachOperationShowsOnItsOwnLabelForItsTimes) {
    struct Case {
        const char* name;
        std::function<void(GameMsgTxtPage&)> show;
        // A pointer to member, so that a row can name its label without a page and be compared
        // with the entries of the list below.
        engine::Ref<InGameLabelItem> GameMsgTxtPage::*label;
        const char *hint, *subHint;
        // The two times bracket the end of the sequence. The warning, for example, takes 0.4 + 3 +
        // 0.25 = 3.65 s, so it is visible at 3.5 and gone at 3.9.
        double visibleAt, hiddenAt;  // seconds after the call
    };
    // Info times 0.4 / 1.25 / 0.25; the count digit 0.01 each way.
    const Case cases[] = {
        {"mode", [](GameMsgTxtPage& p) { p.ShowGameMode("Zombie", "Survive 20 waves"); },
         &GameMsgTxtPage::gameModeItem, "Zombie", "Survive 20 waves", 1.8, 2.1},
        {"info", [](GameMsgTxtPage& p) { p.ShowGameInfo("Wave 2"); }, &GameMsgTxtPage::gameInfoItem, "Wave 2",
         "", 1.8, 2.1},
        {"warning", [](GameMsgTxtPage& p) { p.ShowWarnningTime("30 s left", 3); },
         &GameMsgTxtPage::warnningTime, "30 s left", "", 3.5, 3.9},
        {"count", [](GameMsgTxtPage& p) { p.ShowCountTime("3", 1); }, &GameMsgTxtPage::countTime, "3", "",
         1.0, 1.2},
        {"etc", [](GameMsgTxtPage& p) { p.ShowEtcInfo("Drag a unit", 0.5f, 0.5f, 3); },
         &GameMsgTxtPage::etcInfoItem, "Drag a unit", "", 3.9, 4.2},
    };
    const engine::Ref<InGameLabelItem> GameMsgTxtPage::*all[] = {
        &GameMsgTxtPage::gameModeItem, &GameMsgTxtPage::gameInfoItem, &GameMsgTxtPage::warnningTime,
        &GameMsgTxtPage::countTime, &GameMsgTxtPage::etcInfoItem};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(*page);
        const auto& shown = (page->*c.label)->Context;
        EXPECT_EQ(shown.Hint(), c.hint);
        EXPECT_EQ(shown.SubHint(), c.subHint);
        // The cases share one page, so this also relies on each earlier label having been hidden
        // by the end of its own case.
        for (auto other : all)
            if (other != c.label) {
                EXPECT_FALSE((page->*other)->Context.VisableHint());
            }
        Seconds(c.visibleAt);
        EXPECT_TRUE(shown.VisableHint());
        Seconds(c.hiddenAt - c.visibleAt);
        EXPECT_FALSE(shown.VisableHint());
    }
}

// The page is added bare instead of loaded from the prefab, so its labels are unset. Each
// operation has to cope with that, and the frames afterwards run whatever the calls may have
// started. Getting to the end without a crash is the whole check.
TEST_F(HudFixture, APageWithoutLabelsShowsNothing) {
    world_->CreateObject("page")->AddComponent<GameMsgTxtPage>();
    GameMsgTxtPage* page = GameMsgTxtPage::inst();
    page->ShowGameMode("a", "b");
    page->ShowGameInfo("a");
    page->ShowWarnningTime("a", 1);
    page->ShowCountTime("a", 1);
    page->ShowEtcInfo("a", 0, 0, 1);
    Frames(3);
    SUCCEED();
}

// The two plain messages of the centre page.
class TextMsg : public CentrePage {
protected:
    // Looked up on each call and not kept, because a test destroys the component and expects the
    // lookup to turn empty. Dynamic and Static dereference it, so they may be used only while it
    // is registered.
    Hud::BattlefieldTextMsg* msg() { return Hud::BattlefieldTextMsg::inst(); }
    engine::UILabel& Dynamic() { return *msg()->label_msgDynamic; }
    engine::UILabel& Static() { return *msg()->label_msgStatic; }
};

TEST_F(TextMsg, RegisteredFromItsFirstFrameUntilItGoes) {
    EXPECT_TRUE(msg());
    EXPECT_EQ(Dynamic().text(), "");
    EXPECT_FLOAT_EQ(Dynamic().alpha(), 0);
    world_->Destroy(msg()->gameObject());
    EXPECT_FALSE(msg());
    // With no instance left, the static calls must do nothing.
    Hud::BattlefieldTextMsg::DisplayMsg("nobody listens", UIDataUtils::RED_TXT_COLOR);
    Hud::BattlefieldTextMsg::Msg_CaptureC1();
    Frames(1);
}

TEST_F(TextMsg, ASecondDynamicMessageTakesOverWithItsOwnColourAndTime) {
    const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    Hud::BattlefieldTextMsg::DisplayMsg("CanNotBuildHere", red);
    Seconds(1);
    Hud::BattlefieldTextMsg::DisplayMsg("TooNearToEnemyMainTower", green);
    EXPECT_EQ(Dynamic().text(), "TooNearToEnemyMainTower");
    // The fade drives the label's alpha, so it is replaced by 1 and only red, green and blue are
    // compared.
    EXPECT_EQ((engine::Color{Dynamic().color().r, Dynamic().color().g, Dynamic().color().b, 1}), green);
    for (int f = 0; f < 15; ++f) {
        Frames(1);
        const float a = Dynamic().alpha();
        EXPECT_TRUE(a == 0 || a == 1) << "the fade-in is whole: " << a;
    }
    EXPECT_FLOAT_EQ(Dynamic().alpha(), 1);
    // A message starts to fade about 3.5 s after its call. The first was sent 1 s earlier, so its
    // fade-out would already show at 2.7, where exactly 1 is expected.
    struct Row {
        double at;  // seconds since the second call
        float alpha, tol;
    };
    // The first message's fade-out (due 2.5 s into the second) was cancelled.
    const Row rows[] = {{2.7, 1, 0}, {3.4, 1, 0}, {3.75, 0.5f, 0.3f}, {4.1, 0, 0}};
    // The loop above has already run 15 frames, half a second.
    double now = 0.5;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        Seconds(r.at - now);
        now = r.at;
        EXPECT_NEAR(Dynamic().alpha(), r.alpha, r.tol);
    }
}

TEST_F(TextMsg, CampMessagesInTheirColours) {
    struct Case {
        void (*show)();
        const char* key;
        engine::Color color;
    };
    const Case cases[] = {
        {&Hud::BattlefieldTextMsg::Msg_CaptureC1, "TowerOccupied", UIDataUtils::ConvertColor(0, 204, 0, 255)},
        {&Hud::BattlefieldTextMsg::Msg_C1Destroy, "TowerDestroyed",
         UIDataUtils::ConvertColor(204, 0, 0, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // No frame runs in this test, so the text, colour and zero alpha are what the call itself
        // sets. The second message also replaces the first while that one is still pending.
        c.show();
        EXPECT_EQ(Dynamic().text(), LanguageManager::Text(c.key));
        const engine::Color shown = Dynamic().color();
        EXPECT_EQ((engine::Color{shown.r, shown.g, shown.b, c.color.a}), c.color);
        EXPECT_FLOAT_EQ(shown.a, 0) << "the whole-number fade-in starts from nothing";
    }
}

TEST_F(TextMsg, LastingMessageFadesInFromNothingAndClearsToNothing) {
    const engine::Color red{1, 0, 0, 1};
    // A clear that faded out from full alpha regardless of the current one would make the empty
    // label flash.
    msg()->ClearStaticMsg();
    Seconds(1);
    EXPECT_FLOAT_EQ(Static().alpha(), 0) << "clearing what is not shown leaves it invisible";

    msg()->DisplayStaticMsg("EnergyFullHint", red);
    Seconds(0.6);
    // Makes sure the first text is already partly visible, otherwise the zero after the second
    // call would prove nothing.
    ASSERT_GT(Static().alpha(), 0.3f);
    msg()->DisplayStaticMsg("Energy full", red);
    EXPECT_EQ(Static().text(), "Energy full");
    EXPECT_FLOAT_EQ(Static().alpha(), 0) << "the second text starts from nothing";
    Seconds(1.3);
    EXPECT_FLOAT_EQ(Static().alpha(), 1);
    Seconds(5);
    EXPECT_FLOAT_EQ(Static().alpha(), 1) << "it lasts until cleared";

    msg()->ClearStaticMsg();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Static().alpha(), 0);
    // Clearing only fades the label and leaves its text in place.
    EXPECT_EQ(Static().text(), "Energy full");
}

TEST_F(TextMsg, PausedGameKeepsPlainMessagesButNotTheCentreLabels) {
    Hud::BattlefieldTextMsg::DisplayMsg("CanNotBuildHere", {1, 0, 0, 1});
    Seconds(1);
    ASSERT_FLOAT_EQ(Dynamic().alpha(), 1);
    Pause();
    page->ShowGameInfo("Wave 5");
    Seconds(5);
    EXPECT_FALSE(Info().VisableHint()) << "the label ran its sequence";
    EXPECT_FLOAT_EQ(Dynamic().alpha(), 1) << "the dynamic message waits for the game";
    engine::Time::timeScale(1);
    // 1 s before the pause and 3.2 s after it make 4.2 s of game time, just past the end of the
    // fade-out. Had the 5 s pause counted, the message would have been gone before the check
    // above.
    Seconds(3.2);
    EXPECT_FLOAT_EQ(Dynamic().alpha(), 0);
}

}  // namespace
