#pragma once
#include <vector>

#include "engine/base/Random.h"
#include "game/core/base/MyDebug.h"

// Weighted random choice.
class RandomUtils {
public:
    // chooseCnt items drawn by weight (prob holds one weight per item), in draw order. Without
    // repetition an item leaves the draw once chosen and chooseCnt is capped at the item count.
    // Items of weight 0 or less are never chosen; every other draw picks an item.
    template <typename T>
    static std::vector<T> RandomChoose(const std::vector<T>& waitForChoose, const std::vector<float>& prob,
                                       int chooseCnt, bool repeat);

    // Self-check: draws 0..4 items 10000 times each from four weighted items and logs
    // "pass Test" when every draw picked its count, else "Test Error".
    static void UnitTest_RandomChoose();
};

template <typename T>
std::vector<T> RandomUtils::RandomChoose(const std::vector<T>& waitForChoose, const std::vector<float>& prob,
                                         int chooseCnt, bool repeat) {
    std::vector<T> result;
    if (waitForChoose.empty() || waitForChoose.size() != prob.size()) {
        MyDebug::Debug::LogError("invalid args!");
        return result;
    }
    if (!repeat && chooseCnt > static_cast<int>(waitForChoose.size())) {
        chooseCnt = static_cast<int>(waitForChoose.size());
        MyDebug::Debug::LogWarning("chooseCnt is too big!");
    }
    std::vector<bool> chosen(waitForChoose.size());
    for (int draw = 0; draw < chooseCnt; ++draw) {
        float total = 0.0f;
        for (std::size_t i = 0; i < prob.size(); ++i)
            if (!chosen[i]) total += prob[i];
        float r = engine::Random::Range(0.0f, total);
        float sum = 0.0f;
        std::size_t pick = prob.size(), lastPositive = prob.size();
        for (std::size_t i = 0; i < prob.size(); ++i) {
            if (chosen[i]) continue;
            sum += prob[i];
            if (prob[i] > 0.0f) lastPositive = i;
            if (sum > r) {
                pick = i;
                break;
            }
        }
        // A draw of exactly the total (or a sum that rounding left short of it) belongs to the
        // last item that carries weight.
        if (pick == prob.size()) pick = lastPositive;
        if (pick == prob.size()) continue;
        result.push_back(waitForChoose[pick]);
        if (!repeat) chosen[pick] = true;
    }
    return result;
}
