#include "game/data/filters/KeyWordFilter.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/base/Text.h"

KeyWordFilter::~KeyWordFilter() {
    Wait();
}

void KeyWordFilter::Wait() {
    if (worker_.joinable()) worker_.join();
}

void KeyWordFilter::InitFilterWords(const std::string& words, const std::string& name, State* out,
                                    const Builder& build) {
    // An exception must not leave the thread (it would end the process): the filter stays unbuilt.
    try {
        // Lines are not trimmed: a carriage return before the line feed stays part of its word.
        std::vector<std::string> list;
        size_t begin = 0;
        for (;;) {
            const size_t end = words.find('\n', begin);
            list.push_back(words.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            if (end == std::string::npos) break;
            begin = end + 1;
        }
        FilterKeyWords::Root root = build(list);
        if (!root) return;
        out->root = std::move(root);
        out->published.store(out->root.get(), std::memory_order_release);
    } catch (const std::exception& e) {
        engine::Log::Error(name + " filter not built: " + e.what());
    } catch (...) {
        engine::Log::Error(name + " filter not built");
    }
}

void KeyWordFilter::Build(std::string words, std::string name, Builder build) {
    Wait();
    worker_ = std::thread([state = state_, words = std::move(words), name = std::move(name),
                           build = std::move(build)] { InitFilterWords(words, name, state.get(), build); });
}

std::string KeyWordFilter::Filter(const std::string& text) const {
    FilterKeyWords::Root root = Root();
    if (!root) return text;
    return FilterKeyWords::Replace(root, text);
}
