/*
 * Runs RandomChoose without repetition on four weighted strings and checks how many picks come
 * back, not how they are spread.
 */
#include "game/core/util/RandomUtils.h"

#include <map>
#include <string>

void RandomUtils::UnitTest_RandomChoose() {
    const std::vector<std::string> items{"A", "B", "C", "D"};
    const std::vector<float> weights{10.23f, 20.666f, 30.5689f, 40.0f};
    for (int count = 0; count <= 4; ++count) {
        std::map<std::string, int> tally;
        for (int i = 0; i < 10000; ++i)
            for (const auto& pick : RandomChoose(items, weights, count, false)) ++tally[pick];
        int sum = 0;
        for (auto& [item, n] : tally) sum += n;
        // For count = 3 the tallies of all items must add up to 30000.
        if (sum == count * 10000)
            MyDebug::Debug::LogWarning("pass Test");
        else
            MyDebug::Debug::LogError("Test Error");
    }
}
