/*
 * Drives the hint page through the page controller: each showing passes a bag of options, the
 * World is stepped at 30 frames a second, and the hand's place, its picture, the arrow and the
 * carried object are read at chosen moments. Show sets `since` back to 0 and RunTo steps up to a
 * time counted from there, so times in the tests belong to the latest showing. A drag loops
 * through wait, press, move and release, and a tap swaps two pictures. Closing comes as a
 * broadcast that fades the page before hiding it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/UISprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/base/Errors.h"
#include "game/core/events/Messenger.h"
#include "game/ui/hints/HelperPage.h"
#include "game/ui/pages/PageController.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double Frame = 1.0 / 30.0;

// The shipped page on a World with a page controller, stepped at 30 frames a second.
class Hint : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetContentDir("content");
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The time scale is global, so it goes back to 1 even after a test that ends early.
        engine::Time::timeScale(1);
        world.reset();
    }
    Pages::PageController& pc() { return *Pages::PageController::inst(); }
    // Null while the controller holds no such page. The helpers below use the result unchecked, so
    // they need a Show before them.
    HelperPage* Page() {
        auto it = pc().pageMap.find("HelperPage");
        return it == pc().pageMap.end() ? nullptr : dynamic_cast<HelperPage*>(it->second.get());
    }
    void Show(PageDataPtr bag) {
        // A failed assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(pc().ShowPopPage("HelperPage", std::move(bag)));
        ASSERT_TRUE(Page());
        since = 0;
    }
    // Steps until `at` seconds after the last show.
    void RunTo(double at) {
        // The half frame absorbs rounding: RunTo(0.2) after a show is six frames. A time already
        // reached steps nothing.
        while (since + Frame / 2 < at) {
            world->Frame(Frame);
            since += Frame;
        }
    }
    bool Shown() { return pc().IsPopPageActive("HelperPage"); }
    engine::Vector3 HandAt() { return Page()->hand->localPosition(); }
    std::string FrameName() { return Page()->handSprite->spriteName(); }
    bool ArrowShown() { return Page()->arrowSprite->gameObject()->activeSelf(); }
    engine::SceneObject* Carried() {
        if (!carried) carried = world->CreateObject("Aim");
        return carried;
    }
    static PageDataPtr Drag(engine::Vector3 from, engine::Vector3 to) {
        return PageData::Hash("action", "drag", "durationTap", 0.3f, "durationMove", 0.8f, "beginPos", from,
                              "endPos", to, "arrowVisible", true);
    }

    std::unique_ptr<engine::World> world;
    engine::SceneObject* carried = nullptr;
    double since = 0;
    test_support::LogEntries log;
};

const engine::Vector3 Begin{200, 100, 0}, End{-200, 100, 0}, TapAt{-300, -150, 0};

TEST_F(Hint, DragCycleRunsOnItsTableAndRepeatsEvery2point2Seconds) {
    auto bag = Drag(Begin, End);
    bag->Add("aimVisible", true);
    bag->Add("obj", Carried()->transform());
    Show(bag);
    // The period is three tap lengths, one move and 0.5 s of waiting: 3 * 0.3 + 0.8 + 0.5 = 2.2.
    EXPECT_FLOAT_EQ(Page()->DragPeriod(), 2.2f);
    EXPECT_EQ(Page()->spriteList, (std::vector<std::string>{"Finger_0", "Finger_1"}));

    enum Where { AtBegin, Between, AtEnd };
    struct Row {
        double at;
        Where where;
        const char* frame;
        bool carried;
    };
    // Cycle 1 from 0 s: press 0.8, move 1.1 to 1.9, release 1.9, end 2.2. Cycle 2 the same from 2.2 s.
    const Row rows[] = {
        {0.2, AtBegin, "Finger_0", false}, {0.7, AtBegin, "Finger_0", false},
        {0.9, AtBegin, "Finger_1", true},  {1.05, AtBegin, "Finger_1", true},
        {1.2, Between, "Finger_1", true},  {1.8, Between, "Finger_1", true},
        {1.97, AtEnd, "Finger_0", false},  {2.15, AtEnd, "Finger_0", false},
        {2.3, AtBegin, "Finger_0", false}, {3.1, AtBegin, "Finger_1", true},
        {3.5, Between, "Finger_1", true},  {4.25, AtEnd, "Finger_0", false},
        {4.5, AtBegin, "Finger_0", false},
    };
    for (const Row& r : rows) {
        RunTo(r.at);
        SCOPED_TRACE(r.at);
        const engine::Vector3 p = HandAt();
        EXPECT_FLOAT_EQ(p.y, 100);
        if (r.where == AtBegin) {
            EXPECT_FLOAT_EQ(p.x, Begin.x);
        } else if (r.where == AtEnd) {
            EXPECT_FLOAT_EQ(p.x, End.x);
        } else {
            // At 1.2 s the hand is 0.1 s into the 0.8 s move and must already be past the one unit
            // of margin.
            EXPECT_LT(p.x, Begin.x - 1);
            EXPECT_GT(p.x, End.x + 1);
        }
        EXPECT_EQ(FrameName(), r.frame);
        EXPECT_EQ(Carried()->activeSelf(), r.carried);
        // The carried object stays under the finger the whole time.
        EXPECT_EQ(Carried()->transform()->position(), Page()->hand->position());
    }
    EXPECT_TRUE(ArrowShown());
    // The width is the distance between the ends, 200 + 200, and the arrow sits at their midpoint.
    EXPECT_EQ(Page()->arrowSprite->width(), 400);
    EXPECT_EQ(Page()->arrowSprite->transform()->localPosition(), (engine::Vector3{0, 100, 0}));
}

TEST_F(Hint, TheArrowOnlyUnderAnExactlyHorizontalDragOfWholeUnits) {
    struct Row {
        engine::Vector3 from, to;
        bool arrowOption;
        bool shown;
        int width;
    };
    // A rise of 0.001 is enough to hide the arrow, and so is the option alone. The third row spans
    // 250.8 units and drops the fraction; the last runs left to right and still gets a positive
    // width.
    const Row rows[] = {
        {{200, 100, 0}, {-200, 100.001f, 0}, true, false, 0},
        {{200, 100, 0}, {-200, 100, 0}, false, false, 0},
        {{150.6f, 40, 0}, {-100.2f, 40, 0}, true, true, 250},
        {{-50, 0, 0}, {300, 0, 0}, true, true, 350},
    };
    for (const Row& r : rows) {
        auto bag = Drag(r.from, r.to);
        bag->Add("arrowVisible", r.arrowOption);
        Show(bag);
        RunTo(0.1);
        SCOPED_TRACE(r.from.x);
        EXPECT_EQ(ArrowShown(), r.shown);
        if (r.shown) {
            EXPECT_EQ(Page()->arrowSprite->width(), r.width);
        }
    }
}

TEST_F(Hint, TapAfterADragHidesItsCarriedObjectAndNeverShowsIt) {
    auto bag = Drag(Begin, End);
    bag->Add("aimVisible", true);
    bag->Add("obj", Carried()->transform());
    Show(bag);
    RunTo(1.5);  // pressed and moving: the object is up
    ASSERT_TRUE(Carried()->activeSelf());

    // The tap is shown over the running drag, with no close between them, so the show itself must
    // end the drag and hide its object.
    Show(PageData::Hash("action", "tap", "tapPos", TapAt));
    EXPECT_FALSE(Carried()->activeSelf());
    EXPECT_EQ(HandAt(), TapAt);  // it jumps there
    EXPECT_FALSE(ArrowShown());
    // Tap: frame 0 for 0.3 s, frame 1 for 0.3 s, over and over; the drag's move and cycles are gone.
    const struct {
        double at;
        const char* frame;
    } rows[] = {{0.15, "Finger_0"}, {0.45, "Finger_1"}, {0.75, "Finger_0"},
                {1.05, "Finger_1"}, {2.55, "Finger_0"}, {2.85, "Finger_1"}};
    for (const auto& r : rows) {
        // Stepping frame by frame catches an object that appears, or a hand that moves, for a
        // single frame between the rows.
        while (since + Frame / 2 < r.at) {
            RunTo(since + Frame);
            ASSERT_FALSE(Carried()->activeSelf()) << since;
            ASSERT_EQ(HandAt(), TapAt) << since;
        }
        // The picture follows from whole 0.3 s steps: 2.55 / 0.3 is 8.5, an even step, so frame 0,
        // and 2.85 / 0.3 is 9.5, an odd one, so frame 1.
        EXPECT_EQ(FrameName(), r.frame) << r.at;
    }
}

TEST_F(Hint, CloseFadesForThreeTenthsThenHidesAndLetsAMoveUnderWayFinish) {
    Show(Drag(Begin, End));
    RunTo(1.3);  // moving
    const std::string frame = FrameName();
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    EXPECT_TRUE(engine::Tweens::IsTweening("ID_HP_FadeOut"));
    RunTo(1.45);
    // Halfway through the fade. One frame changes alpha by about 0.11, which the 0.12 allows for.
    EXPECT_NEAR(Page()->handSprite->alpha(), 0.5f, 0.12f);
    EXPECT_NEAR(Page()->arrowSprite->alpha(), 0.5f, 0.12f);
    EXPECT_TRUE(Shown());
    RunTo(1.65);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Page()->gameObject()->activeSelf());
    EXPECT_EQ(FrameName(), frame);  // the loops stopped where they were
    EXPECT_FALSE(Page()->seq.IsActive());

    // Closed during the press: the move that had not begun never does.
    Show(Drag(Begin, End));
    // The press runs from 0.8 to 1.1 s and the fade from 0.9 to 1.2 s, so the move falls due while
    // the page is still fading and must be dropped by the close itself.
    RunTo(0.9);
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    RunTo(2.5);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(HandAt(), Begin);
}

TEST_F(Hint, CloseWhileHiddenChangesNothing) {
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);  // never shown
    Show(PageData::Hash("action", "tap", "tapPos", TapAt));
    pc().HidePage("HelperPage");
    ASSERT_FALSE(Shown());
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    // HidePage put the page away without a fade, and the event must not start one on a hidden
    // page.
    EXPECT_FALSE(engine::Tweens::IsTweening("ID_HP_FadeOut"));
    EXPECT_FLOAT_EQ(Page()->handSprite->alpha(), 1);
    RunTo(1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(Page()->seq.IsActive());
}

TEST_F(Hint, ShowingAgainDuringTheFadeKeepsTheNewShowingUp) {
    Show(Drag(Begin, End));
    RunTo(0.5);
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    RunTo(0.65);  // half faded
    ASSERT_LT(Page()->handSprite->alpha(), 0.9f);
    Show(PageData::Hash("action", "tap", "tapPos", TapAt));
    EXPECT_FLOAT_EQ(Page()->handSprite->alpha(), 1);
    EXPECT_FLOAT_EQ(Page()->arrowSprite->alpha(), 1);
    // The old fade had about 0.15 s left, so by 1 s it would have hidden the page if the new
    // showing had not stopped it.
    RunTo(1);
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Page()->handSprite->alpha(), 1);
    // And the new showing still closes on the event.
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    RunTo(1.4);
    EXPECT_FALSE(Shown());
}

TEST_F(Hint, KeepsAnimatingWhileTheGameIsPaused) {
    // Next to no game time passes: 1.5 s of frames give 0.000015 s. The move and the fade below
    // can only advance on real time.
    engine::Time::timeScale(0.00001f);
    Show(Drag(Begin, End));
    RunTo(1.5);
    EXPECT_LT(HandAt().x, Begin.x - 1);
    EXPECT_EQ(FrameName(), "Finger_1");
    RunTo(2.0);
    EXPECT_FLOAT_EQ(HandAt().x, End.x);
    Messenger<>::Broadcast(HintEvents::CloseHelperPage);
    RunTo(2.4);
    EXPECT_FALSE(Shown());
}

TEST_F(Hint, OptionsKeepTheirLastValuesAndParseTheirTexts) {
    // Numbers may come as text or as integers, and a flag's text may have a capital or blanks
    // around it.
    Show(PageData::Hash("action", "drag", "durationTap", "0.5", "durationMove", 1, "beginPos", Begin,
                        "endPos", End, "aimVisible", "True", "arrowVisible", " false "));
    EXPECT_FLOAT_EQ(Page()->durationTap, 0.5f);
    EXPECT_FLOAT_EQ(Page()->durationMove, 1);
    EXPECT_TRUE(Page()->objVisible);
    EXPECT_FALSE(Page()->arrowVisible);
    // Not given: kept from the last showing.
    Show(PageData::Hash("action", "drag"));
    EXPECT_FLOAT_EQ(Page()->DragPeriod(), 3 * 0.5f + 1 + 0.5f);
    EXPECT_EQ(HandAt(), Begin);

    // Positions come in the UI's world and are kept in the page's own space.
    engine::SceneObject* root = world->CreateObject("Root");
    // Under a parent scaled by 2, the page's own space has half the world's numbers: (100, -60)
    // becomes (50, -30).
    root->transform()->localScale({2, 2, 1});
    Page()->transform()->SetParent(root->transform(), false);
    Show(PageData::Hash("action", "tap", "tapPos", engine::Vector3{100, -60, 0}));
    EXPECT_EQ(HandAt(), (engine::Vector3{50, -30, 0}));

    // Another action text, or none: frame 0 and no loop.
    Show(PageData::Hash("action", "Tap"));
    // The match is exact in case, so "Tap" is not a tap.
    EXPECT_EQ(FrameName(), "Finger_0");
    EXPECT_FALSE(Page()->seq.IsActive());

    // A text that is no number, a text that is no flag and a Vector2 where a Vector3 belongs: each
    // throws out of ShowPopPage instead of being skipped.
    for (auto bad : {PageData::Hash("durationTap", "fast"), PageData::Hash("aimVisible", "yes"),
                     PageData::Hash("tapPos", engine::Vector2{1, 2})})
        EXPECT_THROW(pc().ShowPopPage("HelperPage", bad), KV::InvalidCastError);
}

TEST_F(Hint, APrefixWithoutFramesLeavesTheHandPictureAlone) {
    Show(PageData::Hash("action", "tap", "prefix", "Nope_"));
    EXPECT_TRUE(Page()->spriteList.empty());
    RunTo(1);
    EXPECT_EQ(FrameName(), "Finger_0");
    // The frames are looked up again when a prefix is given, so a good one restores the animation
    // after an empty list.
    Show(PageData::Hash("action", "tap", "prefix", "Finger_"));
    RunTo(0.45);
    EXPECT_EQ(FrameName(), "Finger_1");
}

}  // namespace
