/*
 * Exercises the advert singletons, their availability event and the plugin holder, with a new
 * World for each test. A page subscribes by adding a Callback to the event and leaves by passing
 * the same Callback to remove, so the tests keep the callback objects at hand. The last test loads
 * the same scene repeatedly and runs frames in between, because the number of holders is judged
 * only after frames have passed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/online/ads/Adverts.h"

namespace {

class AdvertsTest : public ::testing::Test {
protected:
    void SetUp() override { world = std::make_unique<engine::World>(); }
    std::unique_ptr<engine::World> world;
};

TEST_F(AdvertsTest, NothingIsAvailableNothingIsShownAndNoPageIsCalledBack) {
    int calls = 0;
    const Callback<> page([&calls] { ++calls; });
    VideoAd* video = VideoAd::inst();
    PointsWall* wall = PointsWall::inst();
    video->onAdAvailabilityChange.add(page);
    wall->onAdAvailabilityChange.add(page);
    video->ShowVideoAd();
    wall->ShowPointsWall();
    for (int i = 0; i < 30; ++i) world->Frame(1.0 / 30);
    EXPECT_FALSE(video->VideoAvailable());
    EXPECT_FALSE(wall->PointsWallAvailable());
    EXPECT_FALSE(PopAd::inst()->AutoPop());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(video->onAdAvailabilityChange.count(), 1u);
    video->onAdAvailabilityChange.remove(page);
    video->onAdAvailabilityChange.remove(page);  // not there any more: nothing changes
    EXPECT_EQ(video->onAdAvailabilityChange.count(), 0u);
    EXPECT_EQ(wall->onAdAvailabilityChange.count(), 1u);
}

// Pages on several threads subscribe and unsubscribe at once; no change is lost.
TEST_F(AdvertsTest, SubscriptionsFromManyThreadsAreNeverLost) {
    AdAvailabilityEvent event;
    constexpr int kThreads = 4, kRounds = 500;
    std::vector<Callback<>> kept;
    // Filled before any thread starts, so the threads only read the vector and need no lock for
    // it.
    for (int t = 0; t < kThreads; ++t) kept.emplace_back([] {});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&event, &kept, t] {
            const Callback<> passing([] {});
            for (int i = 0; i < kRounds; ++i) {
                event.add(passing);
                event.remove(passing);
            }
            // The 500 add and remove pairs of a thread cancel out and this one entry stays, so
            // four threads must leave a count of 4.
            event.add(kept[static_cast<size_t>(t)]);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(event.count(), static_cast<size_t>(kThreads));
}

// Every scene brings its own holder; only the first one loaded stays.
TEST_F(AdvertsTest, TheFirstPluginHolderStaysAndLaterCopiesGo) {
    world->RegisterScene("Menu",
                         [](engine::World& w) { w.CreateObject("PluginMgr")->AddComponent<PluginMgrFog>(); });
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(world->LoadScene("Menu"));
        // The holders are counted only after two frames, which gives the copy brought by this load
        // time to go.
        world->Frame(1.0 / 30);
        world->Frame(1.0 / 30);
        EXPECT_EQ(world->FindObjectsOfType<PluginMgrFog>().size(), 1u) << "load " << load;
    }
    PluginMgrFog* first = PluginMgrFog::inst.get();
    ASSERT_NE(first, nullptr);
    world->LoadScene("Menu");
    world->Frame(1.0 / 30);
    world->Frame(1.0 / 30);
    EXPECT_EQ(PluginMgrFog::inst.get(), first);
}

}  // namespace
