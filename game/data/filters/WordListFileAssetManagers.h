#pragma once
#include <optional>
#include <string>

#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/texts/FileAssetSlot.h"

// The downloaded word lists (always DES-enciphered), held until the filters are built.
template <typename Self>
class WordListFileAssetManager : public ComponentSingleton<Self> {
public:
    // Makes the named list the held one, from the cache or by download.
    engine::Task LoadFromCacheOrDownload(std::string fileName, std::string url, std::string sha1) {
        const engine::Ref<engine::Component> self(this);
        engine::Task loading = FileAssetSlot::Load(self, &file, fileName, url, sha1, true);
        co_await std::move(loading);
    }
    // The held list's text, or nullopt when nothing is cached under it.
    std::optional<std::string> GetFiileAsset() const { return file.Text(); }
    void Release() override {}

    const std::string& fileName() const { return file.fileName; }
    const std::string& sha1() const { return file.sha1; }

protected:
    void Awake() override {
        ComponentSingleton<Self>::Awake();
        if (!this->transform()->parent()) engine::World::DontDestroyOnLoad(this->gameObject());
    }

private:
    FileAssetSlot file;
};

// The sensitive-word list ("FilterWords" of the update list).
class FilterWordsFileAssetManager : public WordListFileAssetManager<FilterWordsFileAssetManager> {
    SK_COMPONENT(FilterWordsFileAssetManager, WordListFileAssetManager<FilterWordsFileAssetManager>)
};

// The leader-name list ("LeaderNames" of the update list).
class LeaderNamesFileAssetManager : public WordListFileAssetManager<LeaderNamesFileAssetManager> {
    SK_COMPONENT(LeaderNamesFileAssetManager, WordListFileAssetManager<LeaderNamesFileAssetManager>)
};
