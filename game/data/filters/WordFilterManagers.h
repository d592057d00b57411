#pragma once
#include <string>

#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/filters/KeyWordFilter.h"
#include "game/data/filters/WordListFileAssetManagers.h"

// A word filter of the run: built at most once, from its word list as the file cache holds it,
// on a worker thread. Persists across scene loads.
template <typename Self, typename Files>
class WordFilterManager : public ComponentSingleton<Self> {
public:
    // Starts the build once the list is cached; later calls do nothing. Without a list (or with an
    // empty one) nothing starts, and a later call may still build.
    void Init() {
        if (inited) return;
        Files* files = Files::inst();
        auto words = files ? files->GetFiileAsset() : std::nullopt;
        if (!words || words->empty()) return;
        inited = true;
        filter_.Build(std::move(*words), Self::StaticType().name);
    }
    void Release() override {}

    bool inited = false;
    const KeyWordFilter& filter() const { return filter_; }
    KeyWordFilter& filter() { return filter_; }

protected:
    void Awake() override {
        ComponentSingleton<Self>::Awake();
        if (!this->transform()->parent()) engine::World::DontDestroyOnLoad(this->gameObject());
    }
    KeyWordFilter filter_;
};

// The sensitive-word filter.
class SensitiveWordManager : public WordFilterManager<SensitiveWordManager, FilterWordsFileAssetManager> {
    using ManagerBase = WordFilterManager<SensitiveWordManager, FilterWordsFileAssetManager>;
    SK_COMPONENT(SensitiveWordManager, ManagerBase)
public:
    // The text with every sensitive word masked; unchanged until the filter is built.
    std::string Filter(const std::string& text) const { return filter_.Filter(text); }
};

// The leader-name filter.
class NameManager : public WordFilterManager<NameManager, LeaderNamesFileAssetManager> {
    using ManagerBase = WordFilterManager<NameManager, LeaderNamesFileAssetManager>;
    SK_COMPONENT(NameManager, ManagerBase)
public:
    std::string FilterName(const std::string& name) const { return filter_.Filter(name); }
};
