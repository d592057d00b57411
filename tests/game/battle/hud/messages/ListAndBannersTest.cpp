/*
 * Runs the shipped message list and the banner relay frame by frame and compares the texts,
 * colours and moments they show with fixed expectations. The list tests post lines straight to the
 * component and read back its line records, its two formatted strings and its labels, which have
 * to agree. The banner tests call the relay, let its delays run out in game time and read the
 * label contexts of the centre page. The last test sends calls through the global port classes and
 * looks for their effect in the Hud ones. Expected moments rest on frames of 1/30 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/UILabel.h"
#include "game/battle/hud/messages/BattlefieldMsgNotifier.h"
#include "game/battle/hud/messages/BattlefieldTextMsg.h"
#include "game/battle/hud/messages/GameMsgTxtPage.h"
#include "game/battle/hud/messages/MessageManager.h"
#include "game/battle/hud/root/BattlefieldScreen.h"
#include "game/battle/state/FightTimeMgr.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/texts/LanguageManager.h"
#include "tests/game/battle/hud/messages/HudFixture.h"

namespace {

using Hud::MessageManager;
using hud_test::HudFixture;

// The shipped message list in a battle of the mode.
class MessageList : public HudFixture {
protected:
    // The mode goes into the profile before the template is instantiated, so the list does not
    // live a single frame under another mode. Null when the template does not load.
    MessageManager* List(GameMode mode = GameMode::Normal) {
        LocalUserProfile::inst()->GameMode = mode;
        engine::SceneObject* o = Shipped("Prefab/GUI/Battlefield/MessageList");
        return o ? o->GetComponent<MessageManager>() : nullptr;
    }
    static std::vector<std::string> Texts(const MessageManager& m) {
        std::vector<std::string> out;
        for (const auto& line : m.messages) out.push_back(line.text);
        return out;
    }
    static std::vector<std::string> Shown(const std::vector<engine::Ref<engine::UILabel>>& labels) {
        std::vector<std::string> out;
        for (const auto& l : labels) out.push_back(l->text());
        return out;
    }
};

// Lines fill the five slots from the bottom. An empty slot adds a bare newline without a colour
// code, which is why both strings begin with three. The shadow repeats the texts in opaque black
// whatever colour the line has.
TEST_F(MessageList, TwoLinesSitUnderThreeEmptyOnes) {
    MessageManager* list = List();
    ASSERT_TRUE(list);
    list->Message("older");
    list->Message("newer", MessageManager::greenColor);
    EXPECT_EQ(list->formattedMessages, "\n\n\n[ffffffff]older\n[00ff00ff]newer\n");
    EXPECT_EQ(list->formattedShadow, "\n\n\n[000000ff]older\n[000000ff]newer\n");
    EXPECT_EQ(Shown(list->lineLabels), (std::vector<std::string>{"", "", "", "older", "newer"}));
    EXPECT_EQ(Shown(list->shadowLabels), Shown(list->lineLabels));
    EXPECT_EQ(list->lineLabels[4]->color(), MessageManager::greenColor);
    EXPECT_EQ(list->shadowLabels[4]->color(), (engine::Color{0, 0, 0, 1}));
}

// Posts come every 4 frames: m1 at frame 0, m2 at 4, up to m7 at 24. The five slots end up with m3
// to m7, the two oldest having been pushed out.
TEST_F(MessageList, SevenInASecondKeepTheNewestFiveAndLeaveInOrder) {
    MessageManager* list = List();
    ASSERT_TRUE(list);
    for (int i = 1; i <= 7; ++i) {
        list->Message("m" + std::to_string(i));
        Frames(4);
    }
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"m3", "m4", "m5", "m6", "m7"}));
    // The loop has already run 7 x 4 = 28 frames, so this stops at frame 138 counted from the
    // first post. The spot is narrow because posts are only 4 frames apart: exactly one line must
    // have left by then.
    Frames(138 - 28);  // 4.6 s: the first line's fade has ended, the second's not yet
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"m4", "m5", "m6", "m7"}));
    // 36 more frames reach frame 174, when even m7, posted at frame 24, is 5 s old.
    Seconds(1.2);
    EXPECT_TRUE(list->messages.empty());
    // With no lines left, each of the five slots still gives its newline.
    EXPECT_EQ(list->formattedMessages, "\n\n\n\n\n");
}

TEST_F(MessageList, HalfWayThroughItsFadeALineHasHalfItsAlphaInBothTexts) {
    MessageManager* list = List();
    ASSERT_TRUE(list);
    list->Message("fading", MessageManager::yellowColor);
    // 4.25 s is 127.5 frames, rounded to 128, so the alpha is near a half but not exact. Hence the
    // tolerance, and the use of the line's own colour in the checks after it.
    Seconds(4.25);
    ASSERT_EQ(list->messages.size(), 1u);
    const engine::Color c = list->messages.front().color;
    EXPECT_NEAR(c.a, 0.5f, 0.07f);
    EXPECT_EQ(list->formattedMessages, "\n\n\n\n" + MessageManager::ColorText(c) + "fading\n");
    EXPECT_EQ(list->formattedShadow, "\n\n\n\n" + MessageManager::ColorText({0, 0, 0, c.a}) + "fading\n");
    EXPECT_FLOAT_EQ(list->lineLabels[4]->alpha(), c.a);
}

TEST_F(MessageList, AnnouncementsFiveSecondsInThenEveryFiveMinutesOutsideTraining) {
    MessageManager* list = List(GameMode::Normal);
    ASSERT_TRUE(list);
    // At 30 x 1/30 s a frame, the 20 minutes of the table take only 1206 frames. The fixture's
    // TearDown puts the scale back to 1, also after a failed assertion.
    engine::Time::timeScale(30);  // a second of game time a frame
    struct Row {
        double at;  // game seconds
        int posted;
    };
    // Posts fall due at 5, 305, 605, 905 and 1205 s, and each row looks one second before or after
    // one of them. The jump from 306 to 906 passes two, so the count goes from 2 to 4.
    const Row rows[] = {{4, 0}, {6, 1}, {304, 1}, {306, 2}, {906, 4}, {1206, 5}};
    double now = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Row times count from the start, so only the difference is run: 4 frames, then 2, 298, 2,
        // 600 and 300.
        Frames(static_cast<int>(r.at - now));
        now = r.at;
        EXPECT_EQ(list->invokeTimes, r.posted);
    }

    // Which line each one posts, in the raw text table.
    MessageManager* again = MessageManager::_instance();
    ASSERT_EQ(again, list);
    list->messages.clear();
    // Counting from zero makes the five direct calls walk the sequence from its start. Five lines
    // just fill the list, so none is pushed out before the comparison. The fourth and fifth calls
    // give the same text.
    list->invokeTimes = 0;
    for (int i = 0; i < 5; ++i) list->RefreshTimer();
    const LanguageManager& texts = *LanguageManager::inst();
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{
                                texts.TextStrings()["GAME_START"], texts.TextStrings()["MORE_REINFORCE"],
                                texts.TextStrings()["DOUBLE_TIME"], texts.TextStrings()["HOLD_ON"],
                                texts.TextStrings()["HOLD_ON"]}));
}

TEST_F(MessageList, TrainingPostsNoAnnouncement) {
    MessageManager* list = List(GameMode::Train);
    ASSERT_TRUE(list);
    engine::Time::timeScale(30);
    // 400 game seconds go past both the 5 s and the 305 s marks at which a normal battle would
    // have posted.
    Frames(400);
    EXPECT_EQ(list->invokeTimes, 0);
    EXPECT_TRUE(list->messages.empty());
}

// Current only looks, while _instance creates a list when there is none and afterwards returns
// that same one. Once its object is destroyed, Current has to be empty again.
TEST_F(HudFixture, WithoutAListTheFirstLineMakesATemporaryOne) {
    EXPECT_FALSE(MessageManager::Current());
    MessageManager* made = MessageManager::_instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->gameObject()->name(), "A Temp Instance of MessageManager");
    EXPECT_EQ(MessageManager::_instance(), made);
    world_->Destroy(made->gameObject());
    EXPECT_FALSE(MessageManager::Current());
}

// The banner relay over the shipped centre page.
class Banners : public HudFixture {
protected:
    // A failed ASSERT here makes googletest skip the test body, so page and relay are not used
    // while unset. One frame runs before either is looked up.
    void SetUp() override {
        HudFixture::SetUp();
        ASSERT_TRUE(Shipped("Prefab/GUI/Battlefield/GameMsgTxtPage"));
        Frames(1);
        page = Hud::GameMsgTxtPage::inst();
        relay = Hud::BattlefieldMsgNotifier::inst();
    }
    // Returned by reference, so a call made after more frames reads the label's present state.
    const Hud::InGameLabelItemContext& Info() { return page->gameInfoItem->Context; }
    const Hud::InGameLabelItemContext& Mode() { return page->gameModeItem->Context; }
    // Every text the info label took while `seconds` ran.
    std::vector<std::string> InfoShown(double seconds) {
        std::vector<std::string> out;
        // Samples after each frame and drops a text equal to the last one kept, so a banner that
        // stays up for 20 frames counts once. One already showing when the watch begins is counted
        // too.
        for (int f = 0; f < std::lround(seconds * 30); ++f) {
            Frames(1);
            if (Info().VisableHint() && (out.empty() || out.back() != Info().Hint()))
                out.push_back(Info().Hint());
        }
        return out;
    }

    Hud::GameMsgTxtPage* page = nullptr;
    Hud::BattlefieldMsgNotifier* relay = nullptr;
};

// The first is due at 1 s, the second at 0.5 + 1 = 1.5 s. The watch runs from 0.5 to 2.5 s, so an
// uncancelled first banner would turn up ahead of the second.
TEST_F(Banners, ALaterInfoBannerCancelsAPendingOne) {
    relay->ShowGameInfo("first", 1);
    Seconds(0.5);
    relay->ShowGameInfo("second", 1);
    EXPECT_EQ(InfoShown(2), std::vector<std::string>{"second"});
}

// A pending wave-complete banner survives a later info call, which a pending info banner does not.
// It comes at 0.5 s, and the info text takes over the same label at 1 s.
TEST_F(Banners, InfoAndWaveCompleteBannersKeepTheirOwnSchedules) {
    relay->ShowWaveCompeleteInfo(2, 0.5f);
    relay->ShowGameInfo("next", 1);
    EXPECT_EQ(InfoShown(1.5),
              (std::vector<std::string>{LanguageManager::Text("WaveComplete", {"2"}), "next"}));
}

// Due at 1 s, with the battle decided at 0.5 s: whether the battle is over has to count when the
// delay ends, not when the banner is asked for.
TEST_F(Banners, AWaveBannerDueAfterTheBattleIsDecidedShowsNothing) {
    relay->ShowWaveInfo(3, 1);
    Seconds(0.5);
    status->FinishBattle(BattleResult::Lose);
    EXPECT_TRUE(InfoShown(2).empty());
}

// The banners are due at 0.5 s and 1 s, and the looks at 0.6 s and 1.1 s come just after each. The
// second call must not cancel the first.
TEST_F(Banners, GameModeBannersAreAllShownTheLaterReplacingTheEarlier) {
    relay->ShowGameInfoUseGameModeRes("Zombie", "wave by wave", 0.5f);
    relay->ShowGameInfoUseGameModeRes("Dare", "beat the clock", 1);
    Seconds(0.6);
    EXPECT_EQ(Mode().Hint(), "Zombie");
    EXPECT_EQ(Mode().SubHint(), "wave by wave");
    Seconds(0.5);
    EXPECT_EQ(Mode().Hint(), "Dare");
    EXPECT_EQ(Mode().SubHint(), "beat the clock");
}

// Even a zero delay goes through the schedule, so a caller must not expect the label to change
// inside the call.
TEST_F(Banners, ADelayOfNothingShowsOnTheNextFrame) {
    relay->ShowGameInfo("now", 0);
    EXPECT_FALSE(Info().VisableHint());
    Frames(1);
    EXPECT_TRUE(Info().VisableHint());
    EXPECT_EQ(Info().Hint(), "now");
}

// Pausing scales time by 0.00001, so 3 s of frames use up only 0.00003 s of the 0.5 s delay.
// Nearly all of it is still to run when the scale returns to 1, and 0.6 s covers that.
TEST_F(Banners, DelaysStandStillWhileTheGameIsPaused) {
    relay->ShowGameInfo("paused", 0.5f);
    Pause();
    EXPECT_TRUE(InfoShown(3).empty());
    engine::Time::timeScale(1);
    EXPECT_EQ(InfoShown(0.6), std::vector<std::string>{"paused"});
}

TEST_F(Banners, ClockGoesToTheHudTwiceASecondOnlyWhenOneListens) {
    FightTimeMgr* clock = FightTimeMgr::Inst();
    clock->Timing(180);
    relay->UpdateShowTime();  // nobody listens: dropped
    // This 2 is not kept for a later listener: waves ends as just {4}, the value sent once the
    // listener is set.
    relay->UpdateWaveTitle(2);
    relay->UpdateScore(1, 0);

    std::vector<float> times;
    std::vector<int> waves, scores;
    Hud::BattlefieldMsgNotifier::hud->updateShowTime = [&](float t) { times.push_back(t); };
    Hud::BattlefieldMsgNotifier::hud->updateWave = [&](int w) { waves.push_back(w); };
    Hud::BattlefieldMsgNotifier::hud->updateScore = [&](int a, int b) {
        scores.insert(scores.end(), {a, b});
    };
    relay->RepeatUpdateDisplayTime();
    // 0.05 s rounds to 2 frames, short of the first tick at 0.1 s, and the next 3 frames pass it.
    // Another 30 end at frame 35, about 1.17 s, just after the third tick.
    Seconds(0.05);
    EXPECT_TRUE(times.empty());
    Seconds(0.1);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_FLOAT_EQ(times[0], clock->DisplayTime());
    Seconds(1);
    EXPECT_EQ(times.size(), 3u) << "at 0.1, 0.6 and 1.1 s";
    relay->UpdateWaveTitle(4);
    relay->UpdateScore(2, 1);
    EXPECT_EQ(waves, std::vector<int>{4});
    EXPECT_EQ(scores, (std::vector<int>{2, 1}));
}

// A leading :: picks the port classes the battle calls, and Hud:: the ones that hold the labels.
// Only the wave banner is given a frame before its check, because a zero delay still waits for
// one.
TEST_F(Banners, TheBattleReachesThemThroughItsPort) {
    BattleScreen::Install(std::make_shared<BattlefieldScreen>());
    ::BattlefieldMsgNotifier::ShowWaveInfo(3, 0);
    Frames(1);
    EXPECT_EQ(Info().Hint(), LanguageManager::Text("Wave", {"3"}));

    ::GameMsgTxtPage::ShowEtcInfo("EnemyC4die", 0.5f, 0.5f, 3);
    EXPECT_EQ(page->etcInfoItem->Context.Hint(), "EnemyC4die");

    ASSERT_TRUE(::BattlefieldTextMsg::Exists());
    ::BattlefieldTextMsg::DisplayStaticMsg("EnergyFullHint", {1, 0, 0, 1});
    EXPECT_EQ(Hud::BattlefieldTextMsg::inst()->label_msgStatic->text(), "EnergyFullHint");
    ::BattlefieldTextMsg::Msg_C1Destroy();
    EXPECT_EQ(Hud::BattlefieldTextMsg::inst()->label_msgDynamic->text(),
              LanguageManager::Text("TowerDestroyed"));

    ::MessageManager::Message("ENERMY_REINFORCE_APPROCH", MessageManager::redColor);
    ASSERT_TRUE(MessageManager::Current());
    EXPECT_EQ(MessageManager::Current()->messages.back().text, "ENERMY_REINFORCE_APPROCH");
}

}  // namespace
