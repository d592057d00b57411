/*
 * Plays the hand course from its content template in a World stepped at 30 frames a second, and
 * reads the hand, the panel and the mask as the run goes on. The course is started by a static
 * call that acts on the one registered as _instance, while the mask is reached through
 * MaskLayer::Instance. A placed course gets one frame before it is started, since that frame finds
 * and hides its hand. A full run lasts 0.25 s of press, 2 s of slide and 0.875 s of release, and
 * then the hand goes back to its first point for the next start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/gui/UIPanel.h"
#include "engine/gui/UISprite.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/ui/hints/EquiptCfgHelper.h"
#include "game/ui/overlays/MaskPage.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double Frame = 1.0 / 30.0;

// The shipped course template (hand, its two points, the panel and a mask layer of its own).
class Course : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetContentDir("content");
        world = std::make_unique<engine::World>();
        course = Place();
        Run(Frame);  // its first frame: the hand found and hidden
    }
    // Gives null when the template, the object or the component is missing, so a test asserts on
    // the result before using it.
    EquiptCfgHelper* Place() {
        auto t = engine::Resources::Load<engine::Template>("Widgets/EquiptCfgHelper");
        if (!t) return nullptr;
        engine::SceneObject* o = engine::Instantiate(*t);
        return o ? o->GetComponent<EquiptCfgHelper>() : nullptr;
    }
    void Run(double seconds) {
        // Half a frame is taken off so that rounding in t cannot add a frame: Run(0.1) is exactly
        // three.
        for (double t = 0; t < seconds - Frame / 2; t += Frame) world->Frame(Frame);
    }
    bool MaskShown() {
        MaskLayer* m = MaskLayer::Instance();
        return m && m->spriteMask && m->spriteMask->gameObject()->activeSelf();
    }
    engine::SceneObject* Hand() { return course->transHelper->gameObject(); }
    std::string HandFrame() { return Hand()->GetComponent<engine::UISprite>()->spriteName(); }

    std::unique_ptr<engine::World> world;
    EquiptCfgHelper* course = nullptr;
    test_support::LogEntries log;
};

TEST_F(Course, EachRunMasksPressesSlidesReleasesAndClearsAway) {
    ASSERT_TRUE(course);
    ASSERT_EQ(EquiptCfgHelper::_instance(), course);
    ASSERT_TRUE(course->uiAnimation && course->beginPos && course->endPos && course->panel);
    EXPECT_FALSE(Hand()->activeSelf());
    const engine::Vector3 begin = course->beginPos->position(), end = course->endPos->position();
    // The slide is judged by x lying strictly between the two points, which needs them apart.
    ASSERT_NE(begin.x, end.x);

    // The second round shows that a finished run leaves nothing behind that changes the next.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EquiptCfgHelper::BeginHelpCourse();
        EXPECT_TRUE(MaskShown());
        EXPECT_TRUE(Hand()->activeSelf());
        EXPECT_EQ(course->panel->depth(), EquiptCfgHelper::PanelDepth);
        EXPECT_EQ(MaskLayer::Instance()->panel->depth(), EquiptCfgHelper::MaskDepth);
        EXPECT_FLOAT_EQ(MaskLayer::Instance()->spriteMask->alpha(), EquiptCfgHelper::MaskAlpha);
        Run(0.1);
        EXPECT_EQ(Hand()->transform()->position(), begin);  // pressing in place

        Run(1.2);  // sliding, the finger held down on its last press frame
        const engine::Vector3 p = Hand()->transform()->position();
        EXPECT_LT(std::min(begin.x, end.x), p.x);
        EXPECT_LT(p.x, std::max(begin.x, end.x));
        EXPECT_EQ(HandFrame(), "CourseHand_1");
        EXPECT_TRUE(MaskShown());
        // The panel stays above the mask all along.
        EXPECT_GT(course->panel->depth(), MaskLayer::Instance()->panel->depth());

        Run(1.1);  // arrived (0.25 s of press and 2 s of slide): letting go
        EXPECT_EQ(Hand()->transform()->position(), end);
        EXPECT_TRUE(Hand()->activeSelf());
        // Arrival was at 2.25 s, so the release ends near 3.125 s, and this brings the run to 3.4
        // s.
        Run(1.0);  // 7 frames at 8 a second
        EXPECT_FALSE(MaskShown());
        EXPECT_FALSE(Hand()->activeSelf());
        EXPECT_EQ(Hand()->transform()->position(), begin);
        EXPECT_EQ(HandFrame(), "CourseHand_9");
    }
}

TEST_F(Course, TheFirstCourseOfAWorldStaysTheOneDriven) {
    EquiptCfgHelper* later = Place();
    ASSERT_TRUE(later);
    Run(Frame);
    EXPECT_EQ(EquiptCfgHelper::_instance(), course);
    EquiptCfgHelper::BeginHelpCourse();
    EXPECT_TRUE(Hand()->activeSelf());
    // The later course hid its hand in its own first frame, and the start did not reach it.
    EXPECT_FALSE(later->transHelper->gameObject()->activeSelf());

    // A new World starts without one, and a start then does nothing.
    world.reset();
    // `course` and `later` went with the old World and must not be used from here on.
    world = std::make_unique<engine::World>();
    EXPECT_EQ(EquiptCfgHelper::_instance(), nullptr);
    EquiptCfgHelper::BeginHelpCourse();
    EquiptCfgHelper::MoveToLeft();
    EXPECT_EQ(MaskLayer::Instance(), nullptr);
}

}  // namespace
