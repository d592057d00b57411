#pragma once
#include <optional>
#include <string>

#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"
#include "game/data/texts/FileAssetSlot.h"

// The downloaded update of the current language's text file. Each file it takes is recorded in
// the preference "LanguageUpdate" (language name to {"url", "fileName", "sha1"}) so the next start
// can use it before the server's list arrives. Persists across scene loads.
class LanguageFileAssetManager : public ComponentSingleton<LanguageFileAssetManager> {
    SK_COMPONENT(LanguageFileAssetManager, ComponentSingleton<LanguageFileAssetManager>)
public:
    static inline const std::string kLanguageUpdate = "LanguageUpdate";

    // Makes the named file the language update of `key` (a language name), records it, takes it
    // from the cache or by download (never deciphered), then merges it into the text table.
    engine::Task LoadFromCacheOrDownload(std::string key, std::string fileName, std::string url,
                                         std::string sha1);
    // Starts, without waiting, the task above for the stored entry of the current language when
    // it is complete; otherwise does nothing.
    void LoadFromCacheOrDownload();
    // The held file's text, or nullopt when nothing is cached under it.
    std::optional<std::string> GetFiileAsset() const { return file.Text(); }
    void Release() override {}

    const std::string& url() const { return url_; }
    const std::string& fileName() const { return file.fileName; }
    const std::string& sha1() const { return file.sha1; }
    const std::string& key() const { return key_; }

protected:
    void Awake() override;

private:
    void Record(const std::string& key, const std::string& fileName, const std::string& url,
                const std::string& sha1);

    FileAssetSlot file;
    std::string url_;
    std::string key_;
};
