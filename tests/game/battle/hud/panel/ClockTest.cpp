/*
 * Checks the HUD's clock and score labels, its two energy warnings and the strip of active props.
 * The clock tests hand times straight to UpdateShowTime, with no frames run, and compare the label
 * text and the recorded warning and count calls. The energy tests set the energy or broadcast a
 * refusal, then step frames to read a widget's alpha and scale part way through a tween. The last
 * test fills the strip directly, then through its component in two game modes.
 */
#include <string>
#include <vector>

#include "engine/gui/UIWidget.h"
#include "game/battle/hud/panel/BattleUIPanel.h"
#include "game/battle/hud/panel/EnergyWarnings.h"
#include "game/ui/data/UIUtils.h"
#include "tests/game/battle/hud/panel/HudFixture.h"

namespace {

using hud_test::HudFixture;

// A HUD with only its clock labels, as the banners relay writes the clock through it.
class HudClockTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::SceneObject* o = world_->CreateObject("BattleUIPanel");
        hud = o->AddComponent<BattleUIPanel>();
        hud->label_timeHint = world_->CreateObject("Hint")->AddComponent<engine::UILabel>();
        hud->label_timeVal = world_->CreateObject("Value")->AddComponent<engine::UILabel>();
        clock = FightTimeMgr::Inst();
    }
    // The relay's updates twice a second from `from` to `to`.
    void Run(float from, float to) {
        // The step takes its sign from the order of the ends, and both ends are shown, so Run(40,
        // 0) makes 81 updates. Halves are exact in a float, so t lands on `to` itself.
        const float step = from > to ? -0.5f : 0.5f;
        for (float t = from; step < 0 ? t >= to : t <= to; t += step) hud->UpdateShowTime(t);
    }
    BattleUIPanel* hud = nullptr;
    FightTimeMgr* clock = nullptr;
};

TEST_F(HudClockTest, ShowsWholeSecondsRoundedUpAsMinutesAndSeconds) {
    struct Case {
        float time;
        std::string shown;
    };
    // 59.2 rounds up to 60 and carries into the minutes as 01:00. 3661 is 61 minutes and 1 second,
    // and the minutes start over at the hour, giving 01:01.
    for (const Case& c : std::vector<Case>{
             {59.2f, "01:00"}, {3661, "01:01"}, {0, "00:00"}, {0.1f, "00:01"}, {600, "10:00"}}) {
        hud->UpdateShowTime(c.time);
        EXPECT_EQ(hud->label_timeVal->text(), c.shown) << c.time;
    }
    EXPECT_EQ(hud->label_timeHint->text(), "TimeToFinish");
}

TEST_F(HudClockTest, ACountdownAnnouncesItsLastSecondsOnce) {
    clock->Timing(40);
    Run(40, 0);
    // Half-second updates show 5 and 4.5 both as 5, yet one count is expected per shown value. 0
    // has no count, and the one for 1 is given a sustain of 1 where the others get 2.
    std::vector<std::string> expected = {"warn EndIn30Sec 1.8", "warn ComingToEnd 1.55"};
    for (int n = 10; n >= 1; --n) expected.push_back("count " + std::to_string(n) + (n == 1 ? " 1" : " 2"));
    EXPECT_EQ(seams, expected);

    // Each warning once per HUD, and a value shown again repeats no count number.
    seams.clear();
    // 29 to 25 lies past the 30 warning and above the counts, so it adds nothing. 5 is counted
    // again because the last count was 1, while 4.5 still shows 5 and stays quiet.
    Run(29, 25);
    hud->UpdateShowTime(5);
    hud->UpdateShowTime(4.5f);
    EXPECT_EQ(seams, std::vector<std::string>{"count 5 2"});
}

TEST_F(HudClockTest, TheWarningsComeAtTheirShownValues) {
    clock->Timing(40);
    Run(40, 30.5f);
    EXPECT_EQ(seams, std::vector<std::string>{}) << "nothing before 30 shows";
    hud->UpdateShowTime(30);
    EXPECT_EQ(seams, std::vector<std::string>{"warn EndIn30Sec 1.8"});
    Run(29.5f, 12.5f);
    EXPECT_EQ(seams.size(), 1u);
    hud->UpdateShowTime(12);
    EXPECT_EQ(seams.back(), "warn ComingToEnd 1.55");
}

TEST_F(HudClockTest, AClockCountingUpShowsNoWarnings) {
    // Timing(0) makes this a clock that counts up. The run back from 40 to 0 then passes 30, 12
    // and 10 to 1 with nothing recorded, so falling values alone do not set off warnings.
    clock->Timing(0);
    Run(0, 40);
    Run(40, 0);
    EXPECT_EQ(seams, std::vector<std::string>{});
    EXPECT_EQ(hud->label_timeVal->text(), "00:00");
}

TEST_F(HudClockTest, WaveAndScoreLabels) {
    hud->label_wave = world_->CreateObject("Wave")->AddComponent<engine::UILabel>();
    hud->label_scoreTitle = world_->CreateObject("ScoreTitle")->AddComponent<engine::UILabel>();
    hud->label_score = world_->CreateObject("Score")->AddComponent<engine::UILabel>();
    hud->UpdateWave(3);
    hud->UpdateScore(2, 11);
    EXPECT_EQ(hud->label_wave->text(), "Wave");
    EXPECT_EQ(hud->label_scoreTitle->text(), "Score");
    EXPECT_EQ(hud->label_score->text(), "2 : 11");
}

// The energy warnings on the HUD: the full-energy blink and the out-of-energy punch.
class EnergyWarningsTest : public HudFixture {
protected:
    engine::UIWidget* Widget(const char* name) {
        return world_->CreateObject(name)->AddComponent<engine::UIRectangle>();
    }
    // Frames come 30 to the second. The added 0.5 rounds to the nearest whole frame, so 0.75 s, or
    // 22.5 frames, runs 23.
    void Seconds(double s) { Frames(static_cast<int>(s * 30 + 0.5)); }
};

TEST_F(EnergyWarningsTest, FullEnergyBlinksOnceStartedAndEndsAtZeroBelowTheCap) {
    Energy(80);
    engine::UIWidget* w = Widget("FullWarn");
    auto* blink = w->gameObject()->AddComponent<FullEnergyWarnTween>();
    blink->uiWigdget = w;
    Frames(1);
    EXPECT_FLOAT_EQ(w->alpha(), 0);
    Energy(100);
    Seconds(0.5);
    EXPECT_NEAR(w->alpha(), 1, 1e-4) << "faded in over half a second";
    Energy(99.5f);
    Energy(100);  // a further notice during the blink does not restart it
    // The fade-out starts the frame after the fade-in ended and takes as long.
    Frames(8);
    EXPECT_LT(w->alpha(), 1);
    Frames(7);
    EXPECT_NEAR(w->alpha(), 0, 1e-4);
    Frames(8);
    EXPECT_GT(w->alpha(), 0) << "blinks again while still full";

    // Dropping below the cap during a fade-in: that fade-in and the next fade-out finish, then no more.
    Energy(50);
    // The energy dropped about 8 frames into a 15-frame fade-in. At most 8 frames of it and 15 of
    // fade-out remain, which these 23 frames just cover.
    Seconds(0.75);
    EXPECT_NEAR(w->alpha(), 0, 1e-4);
    Seconds(1);
    EXPECT_FLOAT_EQ(w->alpha(), 0);
}

TEST_F(EnergyWarningsTest, SeveralRefusalsWithinHalfASecondPunchOnce) {
    engine::UIWidget* icon = Widget("OutIcon");
    auto* punch = icon->gameObject()->AddComponent<OutEnergyIconTween>();
    punch->uiWigdget = icon;
    Frames(1);
    Messenger<>::Broadcast(HudEvents::WarnEnergyNotEnough);
    Seconds(0.2);
    const float grown = icon->transform()->localScale().x;
    EXPECT_GT(grown, 0);
    EXPECT_LT(icon->alpha(), 0.5f);
    Messenger<>::Broadcast(HudEvents::WarnEnergyNotEnough);
    Frames(1);
    // A restart would have thrown the scale back to its small start, so a value above the earlier
    // one proves the second refusal was ignored.
    EXPECT_GT(icon->transform()->localScale().x, grown) << "the punch under way goes on";
    Seconds(0.3);
    EXPECT_NEAR(icon->transform()->localScale().x, OutEnergyIconTween::PunchScale, 1e-3);
    EXPECT_NEAR(icon->alpha(), 0, 1e-4);
    Messenger<>::Broadcast(HudEvents::WarnEnergyNotEnough);
    Frames(1);
    EXPECT_LT(icon->transform()->localScale().x, 1) << "a new punch after the last ended";
}

TEST_F(EnergyWarningsTest, ThePropsStripFillsFromTheLoadoutAndTheOpponentOnlyOnline) {
    Weft::Collection<BattleUIActivePropItemModel> strip;
    const std::vector<std::string> props = {"P2", "", "PX"};
    BattleUIActiveProps::FillItemData(&props, strip);
    ASSERT_EQ(strip.Count(), 3);
    EXPECT_EQ(strip.GetItem(0)->PropSpriteName(), "Icon_Boost_02");
    EXPECT_EQ(strip.GetItem(2)->PropSpriteName(), UIUtils::DefaultPropIcon) << "an unlisted code";
    BattleUIActiveProps::FillItemData(&props, strip);
    EXPECT_EQ(strip.Count(), 6) << "appended, not replaced";
    const std::vector<std::string> none;
    BattleUIActiveProps::FillItemData(&none, strip);
    EXPECT_EQ(strip.Count(), 0);
    // The strip is already empty here, so this shows just that a null list is accepted and adds
    // nothing.
    BattleUIActiveProps::FillItemData(nullptr, strip);
    EXPECT_EQ(strip.Count(), 0);

    for (GameMode mode : {GameMode::Normal, GameMode::Online}) {
        LocalUserProfile::inst()->GameMode = mode;
        PropRecordMgr::inst().AddOneProp("P2");
        LocalUserProfile::inst()->ConfPropList({"P2"});
        auto* model = world_->CreateObject("Props")->AddComponent<BattleUIActiveProps>();
        // An entry put in before the first frame tells a strip left alone, count 1, from one that
        // was drawn anew, count 0.
        model->EnemyProps().Add(std::make_shared<BattleUIActivePropItemModel>());
        Frames(1);
        EXPECT_EQ(model->PlayersProps().Count(), 1);
        // Online the opponent's draw replaces what was there (none drawn without an AI row).
        EXPECT_EQ(model->EnemyProps().Count(), mode == GameMode::Online ? 0 : 1);
    }
}

}  // namespace
