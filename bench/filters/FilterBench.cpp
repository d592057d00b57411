// Word filters: 10,000 words in each trie, names of 12 characters through both filters, and the
// build of one trie as its worker thread runs it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/Text.h"
#include "game/data/filters/FilterKeyWords.h"

namespace {

// Words of 2..5 characters from a mix of Latin letters and common CJK characters.
std::vector<std::string> Words(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    for (int i = 0; i < 10000; ++i) {
        std::string w;
        const int len = 2 + static_cast<int>(rng() % 4);
        for (int j = 0; j < len; ++j) {
            if (rng() % 2)
                w += static_cast<char>('a' + rng() % 26);
            else
                engine::AppendUtf8(w, static_cast<char32_t>(0x4E00 + rng() % 3000));
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::vector<std::string> Names() {
    std::mt19937 rng(99);
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        std::string n;
        for (int j = 0; j < 12; ++j) {
            if (rng() % 3)
                n += static_cast<char>('a' + rng() % 26);
            else
                engine::AppendUtf8(n, static_cast<char32_t>(0x4E00 + rng() % 3000));
        }
        names.push_back(std::move(n));
    }
    return names;
}

void BM_FilterName(benchmark::State& state) {
    const auto names = FilterKeyWords::Init(Words(1));
    const auto sensitive = FilterKeyWords::Init(Words(2));
    const auto input = Names();
    size_t i = 0;
    for (auto _ : state) {
        const std::string& name = input[i++ % input.size()];
        benchmark::DoNotOptimize(FilterKeyWords::Replace(sensitive, FilterKeyWords::Replace(names, name)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilterName);

void BM_BuildTrie(benchmark::State& state) {
    const auto words = Words(3);
    for (auto _ : state) benchmark::DoNotOptimize(FilterKeyWords::Init(words));
}
BENCHMARK(BM_BuildTrie)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
