#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Task.h"
#include "game/core/singletons/ComponentSingleton.h"

// One file of the download cache.
struct FileAssetRef {
    // The content, decrypted where the file is encrypted.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::string fileName;
    // The listed SHA-1, or after a download the SHA-1 of the written file in upper case.
    std::string sha1;
};

// The files the server may replace, kept in the persistent data folder under their file name and
// in memory under file name + SHA-1. Lives for the whole run.
class FileAssetUtils : public ComponentSingleton<FileAssetUtils> {
    SK_COMPONENT(FileAssetUtils, ComponentSingleton<FileAssetUtils>)
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // A failed or mismatching download is tried again after this delay, doubled on each further
    // failure up to the ceiling, without giving up.
    static constexpr double kFirstRetryDelay = 1;
    static constexpr double kMaxRetryDelay = 30;
    // A stalled transfer counts as a failed one.
    static constexpr double kDownloadTimeLimit = 120;

    // Makes `fileName` with `sha1` cached: from the cache file when it matches the SHA-1 (any
    // letter case), else by download. `fileName` must be a plain name (callers check). With
    // `encrypt` the content is DES-decrypted in memory with `privateKey`; the cache file keeps
    // the bytes as listed. A decryption failure raises an error naming the file and caches nothing.
    static engine::Task DownloadAssetBundle(std::string url, std::string fileName, std::string sha1,
                                            bool encrypt, std::string privateKey);
    // The cached content, or null.
    static Bytes GetFileAsset(const std::string& fileName, const std::string& sha1);
    static void Unload(const std::string& fileName, const std::string& sha1);
    static void Clear();

    void Release() override;

    const std::map<std::string, FileAssetRef>& dictFileAssetRefs() const { return dictFileAssetRefs_; }

protected:
    void Awake() override;

private:
    std::map<std::string, FileAssetRef> dictFileAssetRefs_;
};
