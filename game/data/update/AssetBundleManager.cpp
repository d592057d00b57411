/*
 * Runs the update check as one coroutine that handles four files one after another. It reads the
 * four entries from the update list first, hands each complete one to the singleton manager for
 * that kind of file, and awaits the resulting task inside Step, which logs a failure instead of
 * passing it on. The progress count grows after each file whatever its outcome, so Progress() can
 * be polled meanwhile.
 */
#include "game/data/update/AssetBundleManager.h"

#include <exception>
#include <optional>

#include "engine/scene/TypeRegistry.h"
#include "engine/scenescript/SceneScript.h"  // patched methods get a Ref-backed self with fields
#include "game/core/base/MyDebug.h"
#include "game/core/json/TextForm.h"
#include "game/data/filters/WordListFileAssetManagers.h"
#include "game/data/store/ConfigFileAssetManager.h"
#include "game/data/texts/LanguageFileAssetManager.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(AssetBundleManager) {
    t.Field("progress", &AssetBundleManager::progress);
    t.Field("totleProgress", &AssetBundleManager::totleProgress);
    t.Field("perProgress", &AssetBundleManager::perProgress);
}

namespace {

using Debug = MyDebug::Debug;

struct Entry {
    std::string fileName, url, sha1;
};

// The three fields of an entry as texts; nullopt (logged) when the entry or a field is missing.
std::optional<Entry> EntryOf(const Json& list, const std::string& key) {
    auto it = list.is_object() ? list.find(key) : list.end();
    // The order matters: the iterator is dereferenced only after it is known to point at an entry
    // of an object.
    if (!list.is_object() || it == list.end() || !it->is_object() || !it->contains("fileName") ||
        !it->contains("url") || !it->contains("sha1")) {
        Debug::LogError("UpdateList: no complete entry " + key);
        return std::nullopt;
    }
    return Entry{KV::TextForm::Of((*it)["fileName"]), KV::TextForm::Of((*it)["url"]),
                 KV::TextForm::Of((*it)["sha1"])};
}

// Runs one file's step; a failure is logged with the file's name and ends only this step.
engine::Task Step(engine::Task task, std::string fileName) {
    // fileName is taken by value, so the text outlives the suspension and can be used in the
    // catch.
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        Debug::LogError("Update of " + fileName + " failed: " + e.what());
    }
}

}  // namespace

void AssetBundleManager::Init() {
    if (!transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

void AssetBundleManager::Release() {
    SKIRMISH_PATCHABLE(AssetBundleManager, Release);
}

float AssetBundleManager::Progress() const {
    if (totleProgress == 0) return 0;
    // Cast first, as 10 / 40 in int would be 0 instead of 0.25.
    return static_cast<float>(progress) / static_cast<float>(totleProgress);
}

engine::Task AssetBundleManager::CheckAssetBundleVersion(Json updateList) {
    Debug::Log("CheckAssetBundleVersion");
    const engine::Ref<AssetBundleManager> self(this);
    LanguageManager* languages = LanguageManager::inst();
    // Read once before any wait, so the entry and the file belong to one language even if the
    // setting changes during the check.
    const std::string language = languages ? ToString(languages->Language()) : "English";
    const auto languageEntry = EntryOf(updateList, language);
    const auto packageEntry = EntryOf(updateList, "ConfigFile");
    const auto wordsEntry = EntryOf(updateList, "FilterWords");
    const auto namesEntry = EntryOf(updateList, "LeaderNames");

    for (int step = 0; step < 4; ++step) {
        const std::optional<Entry>& e = step == 0   ? languageEntry
                                        : step == 1 ? packageEntry
                                        : step == 2 ? wordsEntry
                                                    : namesEntry;
        if (e) {
            // Stays invalid when the manager does not exist, and the step then goes straight to
            // the progress count.
            engine::Task task;
            switch (step) {
                case 0:
                    if (auto* m = LanguageFileAssetManager::inst())
                        task = m->LoadFromCacheOrDownload(language, e->fileName, e->url, e->sha1);
                    break;
                case 1:
                    if (auto* m = ConfigFileAssetManager::inst())
                        task = m->LoadFromCacheOrDownload(e->fileName, e->url, e->sha1);
                    break;
                case 2:
                    if (auto* m = FilterWordsFileAssetManager::inst())
                        task = m->LoadFromCacheOrDownload(e->fileName, e->url, e->sha1);
                    break;
                default:
                    if (auto* m = LeaderNamesFileAssetManager::inst())
                        task = m->LoadFromCacheOrDownload(e->fileName, e->url, e->sha1);
                    break;
            }
            if (task.valid()) {
                engine::Task running = Step(std::move(task), e->fileName);
                co_await std::move(running);
            }
        }
        // The object may be destroyed during the wait; self then tests false, and touching
        // progress would reach into a dead object.
        if (!self) co_return;
        // Four steps of 10 make the 40 of totleProgress, so Progress() ends at 1 when starting
        // from 0; another step needs a higher total.
        progress += perProgress;
    }
}
