/*
 * Takes a downloaded language file and remembers it for later runs. The task records the file as
 * soon as the slot accepts it, waits for the cache or the download, then has LanguageManager merge
 * the text. The overload without arguments starts the same task from the stored record;
 * LanguageManager calls it after its built-in file, so control passes from there to here and back
 * through ReloadLanguae.
 */
#include "game/data/texts/LanguageFileAssetManager.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/json/TextForm.h"
#include "game/data/texts/LanguageManager.h"

SK_REGISTER(LanguageFileAssetManager) {}

using engine::Prefs;

void LanguageFileAssetManager::Awake() {
    ComponentSingleton::Awake();
    if (!transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

void LanguageFileAssetManager::Record(const std::string& key, const std::string& fileName,
                                      const std::string& url, const std::string& sha1) {
    Json doc = Json::object();
    bool write = true;
    if (Prefs::HasKey(kLanguageUpdate)) {
        doc = KVJsonHelper::Deserialize(Prefs::GetString(kLanguageUpdate));
        // Something else stored under the name is left as it is.
        write = doc.is_object();
    }
    if (write) {
        Json entry = Json::object();
        entry["url"] = url;
        entry["fileName"] = fileName;
        entry["sha1"] = sha1;
        // Replaces the entry of this language only; those of other languages stay in the document.
        doc[key] = std::move(entry);
        Prefs::SetString(kLanguageUpdate, KVJsonHelper::Serialize(doc));
    }
    Prefs::Save();
}

engine::Task LanguageFileAssetManager::LoadFromCacheOrDownload(std::string key, std::string fileName,
                                                               std::string url, std::string sha1) {
    const engine::Ref<engine::Component> self(this);
    // The captured references stay valid because the parameters live in this task's frame and Load
    // calls `held` before it first waits.
    auto held = [this, &key, &fileName, &url, &sha1] {
        key_ = key;
        url_ = url;
        Record(key, fileName, url, sha1);
    };
    const std::string before = file.fileName + file.sha1;
    engine::Task loading = FileAssetSlot::Load(self, &file, fileName, url, sha1, false, held);
    co_await std::move(loading);
    // `file` belongs to this component, so the reference is tested first. An unchanged slot means
    // Load returned early, for a file already held or a refused name, and there is nothing new to
    // merge.
    if (!self || before == file.fileName + file.sha1) co_return;
    if (LanguageManager* languages = LanguageManager::inst()) languages->ReloadLanguae();
}

void LanguageFileAssetManager::LoadFromCacheOrDownload() {
    if (!Prefs::HasKey(kLanguageUpdate)) return;
    const Json doc = KVJsonHelper::Deserialize(Prefs::GetString(kLanguageUpdate));
    if (!doc.is_object() || !LanguageManager::Exist()) return;
    // The record is found by the name ToString gives, so an entry stored under another spelling of
    // the language is not used.
    const std::string language = ToString(LanguageManager::inst()->Language());
    auto it = doc.find(language);
    if (it == doc.end() || !it->is_object()) return;
    const Json& entry = *it;
    if (!entry.contains("url") || !entry.contains("fileName") || !entry.contains("sha1")) return;
    StartTask(LoadFromCacheOrDownload(language, KV::TextForm::Of(entry["fileName"]),
                                      KV::TextForm::Of(entry["url"]), KV::TextForm::Of(entry["sha1"])));
}
