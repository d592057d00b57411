// The loading screen's model (timed bar on game time, fade on real time) and the background pick.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gui/UISprite.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "game/frontend/loader/LoadingBGCtrl.h"
#include "game/frontend/loader/LoadingModel.h"

namespace {

// Fixture that steps a world by 1/30 s of real time a frame and samples a value while a task runs.
// The screen size is global, so the destructor puts the default back for the tests that follow.
class LoadingScreen : public ::testing::Test {
protected:
    LoadingScreen() { engine::Time::Reset(); }
    ~LoadingScreen() override {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }
    void Frame() { world.Frame(1.0 / 30.0); }
    // Runs the task on a host object, one value a frame from the start until it ends.
    std::vector<float> Timeline(engine::Task task, const std::function<float()>& value) {
        // The first value is read after the start but before any frame, so it includes what the
        // task does at once: with no duration the bar is already at 0.6 there, from 0.4 plus 0.2.
        engine::TaskHandle h = host->StartTask(std::move(task));
        std::vector<float> out{value()};
        // The cap makes a task that does not end fail on the length of its timeline instead of
        // hanging the test.
        while (!h->finished() && out.size() < 100) {
            Frame();
            out.push_back(value());
        }
        return out;
    }
    engine::World world;
    // Any behaviour can run the tasks; this one shows nothing. It is made from `world`, which must
    // therefore stay declared above it.
    engine::Behaviour* host = world.CreateObject("host")->AddComponent<engine::UITexture>();
    LoadingModel model;
};

void ExpectTimeline(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops before the loop would read past the shorter vector. It leaves only this helper; the
    // calling test goes on with its next row.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << "frame " << i;
}

TEST_F(LoadingScreen, BarStepFollowsTheGameClock) {
    struct Row {
        const char* name;
        float scale, from, useTime, add;
        std::vector<float> want;  // the start, then after each frame; the last frame ends the task
    };
    // A frame adds add x (scale / 30) / useTime: 0.3 x 0.0333 / 0.1 = 0.1 at normal speed, half of
    // that at half speed. One further frame ends the task without moving the bar, hence the
    // repeated last value.
    const Row rows[] = {
        {"normal speed", 1, 0, 0.1f, 0.3f, {0, 0.1f, 0.2f, 0.3f, 0.3f}},
        {"half speed", 0.5f, 0.2f, 0.1f, 0.3f, {0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.5f}},
        {"no time at all", 1, 0.4f, 0, 0.2f, {0.6f, 0.6f}},
        // A retry's step from a nearly full bar stops at a full one.
        {"past the end", 1, 0.9f, 0.1f, 0.3f, {0.9f, 1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Time::timeScale(r.scale);
        // The model is shared by the rows, so each one sets its own start.
        model.LoadingProgress(r.from);
        ExpectTimeline(Timeline(LoadingModel::LoadingProgressEffect(&model, r.useTime, r.add),
                                [&] { return model.LoadingProgress(); }),
                       r.want);
    }
}

TEST_F(LoadingScreen, FadeFollowsTheRealClockWhateverTheGameDoes) {
    struct Row {
        const char* name;
        float scale;
        bool fadeout;
        float time;
        std::vector<float> want;
    };
    // The first frame jumps to the starting end, 1 for uncovering and 0 for covering; each later
    // one moves by a third, 1/30 s of 0.1 s. The scale does not change this, as the frame's real
    // length stays the same.
    const Row rows[] = {
        {"uncover", 1, true, 0.1f, {0.5f, 1, 2 / 3.0f, 1 / 3.0f, 0}},
        {"uncover while paused", 0.00001f, true, 0.1f, {0.5f, 1, 2 / 3.0f, 1 / 3.0f, 0}},
        {"cover at double speed", 2, false, 0.1f, {0.5f, 0, 1 / 3.0f, 2 / 3.0f, 1}},
        // Nothing moves on the first step; the second sets the end value.
        {"no duration", 1, false, 0, {0.5f, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Time::timeScale(r.scale);
        // Halfway between both ends, so the jump on the first frame shows in either direction.
        model.BgAlpha(0.5f);
        ExpectTimeline(Timeline(model.FadeBgAlpha(r.fadeout, r.time), [&] { return model.BgAlpha(); }),
                       r.want);
    }
}

TEST_F(LoadingScreen, BackgroundNearestToTheScreenAspectCoversTheActiveSize) {
    using V = engine::Vector2;
    struct Row {
        const char* name;
        int screenW, screenH;
        std::vector<V> sizes;
        std::vector<std::string> pictures;
        std::string shown;
        int width, height;  // of the texture; 10 x 10 when untouched
    };
    // The larger of the two ratios covers both sides. For 1024 x 600 these are 2400 / 1024 =
    // 2.34375 and 1350 / 600 = 2.25, so the height is 600 x 2.34375 = 1406.25, rounded up to 1407,
    // plus 2 = 1409. Sizes and pictures pair by index, and a size or picture without a partner is
    // passed over.
    const Row rows[] = {
        // Against 2400 x 1350 without a UI root manager: the scale is 1.25.
        {"exact aspect first", 1920, 1080, {{1920, 1080}, {2400, 1080}}, {"A", "B"}, "A", 2400, 1352},
        {"wide screen", 2400, 1080, {{1920, 1080}, {2400, 1080}}, {"A", "B"}, "B", 3000, 1352},
        {"tie goes to the earlier", 1920, 1080, {{1600, 900}, {1920, 1080}}, {"A", "B"}, "A", 2400, 1352},
        {"height rounded up, plus 2", 1920, 1080, {{1024, 600}}, {"A"}, "A", 2400, 1409},
        {"more sizes than pictures", 2400, 1080, {{1920, 1080}, {2400, 1080}}, {"A"}, "A", 2400, 1352},
        {"more pictures than sizes", 2400, 1080, {{1920, 1080}}, {"A", "B"}, "A", 2400, 1352},
        {"no pictures", 1920, 1080, {{1920, 1080}}, {}, "", 10, 10},
        {"no sizes", 1920, 1080, {}, {"A"}, "", 10, 10},
        {"a size without height", 1920, 1080, {{1920, 0}, {1000, 500}}, {"A", "B"}, "B", 2700, 1352},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Screen::SetSize(r.screenW, r.screenH);
        // Created inactive, so that the controller gets its texture, sizes and pictures before it
        // first runs.
        engine::SceneObject* o = world.CreateObject("bg", nullptr, false);
        auto* tex = o->AddComponent<engine::UITexture>();
        // A marker: with nothing to pick the picture is emptied rather than kept, while the size
        // stays as it was.
        tex->texture("old");
        tex->width(10);
        tex->height(10);
        auto* ctrl = o->AddComponent<LoadingBGCtrl>();
        ctrl->texture = tex;
        ctrl->srcBGSizes = r.sizes;
        ctrl->srcTextures = r.pictures;
        o->SetActive(true);
        Frame();
        EXPECT_EQ(tex->texture(), r.shown);
        EXPECT_EQ(tex->width(), r.width);
        EXPECT_EQ(tex->height(), r.height);
        engine::World::Destroy(o);
        // Lets the destroyed object go before the next row builds its own.
        Frame();
    }
}

}  // namespace
