/*
 * Plays three UI animations through short stretches of game time and checks what appears on
 * screen. The sprite tests write their own atlas, step the world frame by frame and collect the
 * sprite names shown. The typewriter test steps a bare world by hundredths of a second, and the
 * fly-in test loads a template from the content folder. In each, settings or a play call come
 * first, then frames run, then the widgets are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/UILabel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/ui/widgets/UIAnimations.h"
#include "tests/engine/gui/GuiTestSupport.h"

namespace {

// "Atlas/Hand": ten 8 × 8 frames "hand_0".."hand_9", then "still", which is no frame.
class FrameAnimation : public gui_test::GuiTest {
protected:
    FrameAnimation() {
        std::string sprites;
        // Frame i starts at x = 8 * i, so hand_9 covers 72 to 80 and "still" takes the last cell,
        // up to the texture's width of 88. The trailing comma is needed because the "still" entry
        // follows.
        for (int i = 0; i < 10; ++i)
            sprites += R"({"name": "hand_)" + std::to_string(i) + R"(", "rect": [)" + std::to_string(i * 8) +
                       ", 0, 8, 8]},";
        render_test::WriteText(dir / "resources/Atlas/Hand.svg", render_test::SolidSvg(88, 8, "#ffffff"));
        render_test::WriteText(dir / "resources/Atlas/Hand.json",
                               R"({"texture": "Atlas/Hand", "sprites": [)" + sprites +
                                   R"({"name": "still", "rect": [80, 0, 8, 8]}]})");
    }
    // The sprite begins on "still", so a test can tell an untouched sprite from one on its first
    // frame. No frame has run yet on return, so fields can still be set before the component
    // starts.
    UISpriteAnimationExtend* Make(const std::string& prefix = "hand_", bool beginPlaying = false) {
        sprite = AddWidget<engine::UISprite>("hand");
        sprite->atlas("Atlas/Hand");
        sprite->spriteName("still");
        auto* a = sprite->gameObject()->AddComponent<UISpriteAnimationExtend>();
        a->namePrefix = prefix;
        a->framesPerSecond = 10;
        a->_beginPlaying = beginPlaying;
        return a;
    }
    // Gives each case of a table a clean start. The old world goes before the new one is built;
    // root and camera are fetched again but sprite is not, so Make must follow before Shown.
    void Fresh() {
        world.reset();
        world = std::make_unique<engine::World>();
        root = engine::UIRoot::Create();
        camera = root->transform()->Find("Camera")->gameObject()->GetComponent<engine::UICamera>();
    }
    // The frame names shown over `seconds`, each change once.
    std::vector<std::string> Shown(double seconds) {
        std::vector<std::string> out;
        // The small slack keeps rounding in the summed times from adding a frame at the end: 0.7 s
        // is 21 frames of a thirtieth.
        for (double t = 0; t < seconds - 1e-9; t += render_test::kFrame) {
            Frames(1);
            if (out.empty() || out.back() != sprite->spriteName()) out.push_back(sprite->spriteName());
        }
        return out;
    }
    engine::UISprite* sprite = nullptr;
};

// The begin index is held to 0..9 and the length to 1..(10 - begin); the end index is begin +
// length, one past the last frame. Begin 8 with length 5 gives length 2 and end 10; -3 with 0
// gives begin 0, length 1 and end 1.
TEST_F(FrameAnimation, PlayOnClampsItsRangeAndPlaysItOnceOrLooped) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        int begin, length;
        bool loop;
        int wantBegin, wantLength, wantEnd;
        V shown;  // over 0.7 s
    };
    const Case cases[] = {
        {"a single run stops on its last frame", 2, 4, false, 2, 4, 6,
         V{"hand_2", "hand_3", "hand_4", "hand_5"}},
        {"a length past the end is cut and looped", 8, 5, true, 8, 2, 10,
         V{"hand_8", "hand_9", "hand_8", "hand_9", "hand_8", "hand_9", "hand_8", "hand_9"}},
        {"below the range", -3, 0, false, 0, 1, 1, V{"hand_0"}},
        {"past the last frame", 12, 3, true, 9, 1, 10, V{"hand_9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        UISpriteAnimationExtend* a = Make();
        a->PlayOn(c.begin, c.length, c.loop, nullptr);  // before its first frame: it starts itself
        EXPECT_EQ(a->frames(), 10);
        EXPECT_EQ(a->BeginFrameIndex(), c.wantBegin);
        EXPECT_EQ(a->FrameLength(), c.wantLength);
        EXPECT_EQ(a->EndFrameIndex(), c.wantEnd);
        EXPECT_EQ(Shown(0.7), c.shown);
        // Four frames at 10 a second take 0.4 s, so after 0.7 s a single run has stopped while a
        // looped one still plays.
        EXPECT_EQ(a->isPlaying(), c.loop);
    }
}

// The action is timed as length / rate, with the rate that held before PlayOn: 4 / 10 = 0.4 s. The
// new rate of 20 would give 0.2 s, which the check after 11 frames rules out.
TEST_F(FrameAnimation, ASingleRunsActionWaitsTheRangesTimeAtTheRateBeforeTheCall) {
    struct Case {
        const char* what;
        int fps;  // 0: the four-argument PlayOn
        double endsAfter;
    };
    // Four frames at 10 a second: 0.4 s, also when the five-argument call sets 20 a second.
    for (const Case c : {Case{"rate kept", 0, 0.4}, Case{"rate set by the call", 20, 0.4}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        UISpriteAnimationExtend* a = Make();
        Frames(1);
        int ends = 0;
        if (c.fps)
            a->PlayOn(2, 4, c.fps, false, [&ends] { ++ends; });
        else
            a->PlayOn(2, 4, false, [&ends] { ++ends; });
        // 0.4 * 30 is 12 frames; eleven stop just short of the end and two more go just past it,
        // so rounding on the twelfth does not matter.
        Frames(static_cast<int>(c.endsAfter * 30) - 1);
        EXPECT_EQ(ends, 0);
        Frames(2);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(sprite->spriteName(), "hand_5");
        Frames(30);
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(FrameAnimation, IdleUntilPlayedPausesInPlaceAndAOneFrameListNeverChangesTheSprite) {
    UISpriteAnimationExtend* a = Make();
    a->_beginFrameIndex = 0;
    a->_endFrameIndex = 4;
    EXPECT_EQ(Shown(0.5), std::vector<std::string>{"still"});  // not playing from its start
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(a->FrameLength(), 4);  // the template's range, taken at the start

    a->PlayOn(0, 10, true, nullptr);
    Frames(10);  // three steps: frame 3
    a->Pause();
    EXPECT_EQ(Shown(0.5), std::vector<std::string>{"hand_3"});
    a->Resume();
    // Resume carries on from the held frame instead of starting the range over.
    EXPECT_EQ(Shown(0.1), (std::vector<std::string>{"hand_3", "hand_4"}));
    a->SetDepth(7);
    EXPECT_EQ(sprite->depth(), 7);

    auto* solo = AddWidget<engine::UISprite>("solo");
    solo->atlas("Atlas/Hand");
    solo->spriteName("still");
    auto* one = solo->gameObject()->AddComponent<UISpriteAnimationExtend>();
    // The full name as prefix matches one sprite, so the list has a single frame. Even a looped
    // play then leaves "still" in place, unlike a one-frame range of a longer list, which does
    // show its frame.
    one->namePrefix = "hand_9";
    one->framesPerSecond = 10;
    Frames(1);
    one->PlayOn(0, 1, true, nullptr);
    Frames(30);
    EXPECT_EQ(one->frames(), 1);
    EXPECT_EQ(solo->spriteName(), "still");
}

// ---- the typewriter ----

TEST(TypeEffectTest, TypesWordByWordAndIgnoresASecondTextWhileTyping) {
    engine::World world;
    auto* type = world.CreateObject("type")->AddComponent<TypeEffect>();
    EXPECT_FALSE(type->isTyping);
    type->StartType("a b c");
    type->StartType("ignored");
    struct Row {
        double at;
        const char* word;
        bool typing;
    };
    const Row rows[] = {{0.99, "", true},        {1.0, "a ", true},     {1.04, "a ", true},
                        {1.05, "a b ", true},    {1.1, "a b c ", true}, {1.14, "a b c ", true},
                        {1.15, "a b c ", false}, {2.0, "a b c ", false}};
    double now = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        for (; now < r.at - 1e-9; now += 0.01) world.Frame(0.01);
        EXPECT_EQ(type->_word, r.word);
        EXPECT_EQ(type->isTyping, r.typing);
    }
    EXPECT_EQ(type->_text, "a b c");
    type->StartType("next");  // done typing: a new text starts over
    EXPECT_EQ(type->_word, "");
    EXPECT_TRUE(type->isTyping);
}

// ---- the collect fly-in, on its shipped template ----

class CollectAnim : public ::testing::Test {
protected:
    // The world comes first because Instantiate is not told where to place the object. The asserts
    // end the setup before a null is followed, and the closing frame lets the components start
    // before a test plays anything.
    void SetUp() override {
        engine::Resources::SetContentDir("content");
        world = std::make_unique<engine::World>();
        auto t = engine::Resources::Load<engine::Template>("UIs/UICollectResAnim");
        ASSERT_TRUE(t);
        anim = engine::Instantiate(*t)->GetComponent<UICollectResAnim>();
        ASSERT_TRUE(anim && anim->playTween);
        icon = anim->transform()->Find("Fly/Icon")->gameObject()->GetComponent<engine::UISprite>();
        amount = anim->transform()->Find("Fly/Amount")->gameObject()->GetComponent<engine::UILabel>();
        world->Frame(1.0 / 30.0);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30.0) world->Frame(1.0 / 30.0);
    }
    std::unique_ptr<engine::World> world;
    UICollectResAnim* anim = nullptr;
    engine::UISprite* icon = nullptr;
    engine::UILabel* amount = nullptr;
};

TEST_F(CollectAnim, EachPlayShowsItsIconAndAmountFliesAndRunsItsOwnCallbackAtTheEnd) {
    anim->OnPlayFinish();  // nothing remembered yet: nothing to run
    struct Play {
        const char* icon;
        const char* amount;
    };
    std::vector<std::string> finished;
    for (const Play p : {Play{"icon_coin", "+250"}, Play{"icon_gem", "+3"}}) {
        SCOPED_TRACE(p.icon);
        // p is captured by value because the callback is kept and run again after the loop, when
        // this p is gone.
        anim->Play(p.icon, p.amount, [&finished, p] { finished.push_back(p.icon); });
        Run(0.1);
        EXPECT_EQ(icon->spriteName(), p.icon);
        EXPECT_EQ(amount->text(), p.amount);
        const float early = icon->transform()->parent()->localPosition().y;
        EXPECT_LT(early, 20);  // started over from the bottom
        // On the second play the list already holds the first icon, so the last entry is compared
        // instead of asking for an empty list.
        EXPECT_TRUE(finished.empty() || finished.back() != p.icon);
        Run(1.0);
        EXPECT_GT(icon->transform()->parent()->localPosition().y, 150);
        EXPECT_NEAR(amount->alpha(), 0, 1e-4f);
        ASSERT_FALSE(finished.empty());
        EXPECT_EQ(finished.back(), p.icon);
    }
    EXPECT_EQ(finished.size(), 2u);  // once per play
    anim->OnPlayFinish();            // the callback stays for a replay
    EXPECT_EQ(finished.size(), 3u);
}

}  // namespace
