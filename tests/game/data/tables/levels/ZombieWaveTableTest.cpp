/*
 * Checks how zombie waves are read from JSON, how a fault ends the load, and how a wave picks a
 * unit by weight. The first two tests reload the manager with small tables and then ask the shared
 * instance. The last one fills a wave by hand, since drawing needs only its two lists and the
 * seeded random source.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/data/tables/levels/ZombieWaveDataMgr.h"
#include "tests/game/data/tables/support/TablesTestSupport.h"

namespace {

using tables_test::TablesTest;

class ZombieWaveTable : public TablesTest {};

TEST_F(ZombieWaveTable, WavesAreReadByNumberWithLenientCells) {
    EXPECT_TRUE(ReloadErrors<ZombieWaveDataMgr>({{"zombieWaveData", R"({
        "2": {"lv": "3", "num": 4, "itvlMin": "1.5", "itvlMax": 3, "rwd": 50, "units": "J1,J2", "prob": "3,1"},
        "7": {"lv": "x", "num": 1.5, "units": "E1", "prob": 1},
        "2": {"lv": 5, "num": 1, "units": "E2", "prob": "1"}})"}})
                    .empty());
    auto& mgr = ZombieWaveDataMgr::Inst();
    EXPECT_EQ(mgr.MaxWave(), 7);
    EXPECT_EQ(mgr.GetWaveData(1), nullptr) << "no clamping";
    EXPECT_EQ(mgr.GetWaveData(8), nullptr);
    // The first row 2 had num 4 and rwd 50. None of its values survive, so a repeated key replaces
    // the whole wave instead of merging into it.
    EXPECT_EQ(
        mgr.GetWaveData(2)->ToString(),
        R"([ZombieWaveData: lev=5, num=1, intervalMin=0, intervalMax=0, rwd=0, units=["E2"], unitsProb=[1.0]])")
        << "a repeated number replaces the earlier wave";
    EXPECT_EQ(mgr.GetWaveData(7)->lev, 0) << "a word leaves the default";
    EXPECT_EQ(mgr.GetWaveData(7)->num, 0) << "a fraction is no int";
}

TEST_F(ZombieWaveTable, AFaultEndsTheLoadKeepingTheWavesBefore) {
    struct Case {
        const char* row;
        const char* problem;
    } cases[] = {
        {R"("x": {"units": "J1", "prob": 1})", "zombieWaveData: row x: key \"x\" is not a decimal integer"},
        {R"("3": {"prob": 1})", "zombieWaveData: row 3: \"units\" is missing"},
        {R"("3": {"units": "J1"})", "zombieWaveData: row 3: \"prob\" is missing"},
        {R"("3": {"units": "J1", "prob": "1,y"})", "zombieWaveData: row 3:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto errors = ReloadErrors<ZombieWaveDataMgr>(
            {{"zombieWaveData", std::string(R"({"1": {"num": 2, "units": "J1", "prob": 1}, )") + c.row +
                                    R"(, "9": {"units": "J1", "prob": 1}})"}});
        // Stops here when the count is wrong, because the next check reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 is a starts-with test. It lets the "1,y" case pin only the row and
        // leave the wording of the number error open.
        EXPECT_EQ(errors[0].rfind(c.problem, 0), 0u) << errors[0];
        // Neither the faulty row nor the good wave 9 behind it may be loaded, otherwise the
        // maximum would be above 1.
        EXPECT_EQ(ZombieWaveDataMgr::Inst().MaxWave(), 1);
        EXPECT_EQ(ZombieWaveDataMgr::Inst().GetWaveData(1)->num, 2);
    }
}

TEST_F(ZombieWaveTable, UnitsAreDrawnByWeight) {
    engine::Random::InitState(5);
    ZombieWaveData wave;
    wave.units = {"J1", "J2", "E1"};
    wave.unitsProb = {1, 1, 2};
    std::map<std::string, int> drawn;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) ++drawn[wave.GetRandomUnit().value_or("none")];
    // The weights add up to 4, so E1 is expected 2000 times and J1 1000 times. The tolerance of
    // 160 is about five standard deviations.
    EXPECT_NEAR(drawn["E1"], kDraws / 2, kDraws * 0.04) << "the third code comes out half of the time";
    EXPECT_NEAR(drawn["J1"], kDraws / 4, kDraws * 0.04);
    EXPECT_EQ(drawn["none"], 0);

    // More weights than codes: a draw past the codes yields none.
    wave.units = {"J1"};
    // The second weight holds the whole total, so index 1 is chosen, one past the single code.
    wave.unitsProb = {0, 1};
    EXPECT_EQ(wave.GetRandomUnit(), std::nullopt);
    // No weight taken (all zero, r 0 takes the first): index 0.
    wave.unitsProb = {0};
    EXPECT_EQ(wave.GetRandomUnit(), "J1");
}

}  // namespace
