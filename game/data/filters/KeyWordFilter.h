#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/data/filters/FilterKeyWords.h"

// One keyword filter: built once on a worker thread from a word list, published whole. Until it
// is published the filter passes text unchanged; a build that fails leaves it so, logged.
class KeyWordFilter {
public:
    KeyWordFilter() = default;
    KeyWordFilter(const KeyWordFilter&) = delete;
    KeyWordFilter& operator=(const KeyWordFilter&) = delete;
    // Waits for a build still running: the worker never outlives what it writes to.
    ~KeyWordFilter();

    using Builder = std::function<FilterKeyWords::Root(const std::vector<std::string>&)>;

    // Starts the build of the list (one word per "\n"-separated line, kept as written) on a new
    // worker thread. `name` appears in the failure message.
    void Build(std::string words, std::string name, Builder build = &FilterKeyWords::Init);
    // The published trie, or null.
    FilterKeyWords::Root Root() const {
        // The trie is set before the release store and never again, so seeing the pointer means
        // seeing the whole trie.
        return state_->published.load(std::memory_order_acquire) ? state_->root : nullptr;
    }
    std::string Filter(const std::string& text) const;
    // Tests and benchmarks: waits until the worker is done.
    void Wait();

    // The worker's body: splits and builds, then publishes with a release store.
    struct State {
        FilterKeyWords::Root root;
        std::atomic<const FilterKeyWordsTrie*> published{nullptr};
    };
    static void InitFilterWords(const std::string& words, const std::string& name, State* out,
                                const Builder& build);

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread worker_;
};
