#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/time/Task.h"
#include "game/data/store/ConfigFileArchive.h"

// A downloaded bundle of named resources: an archive in the data package's form, its entries by
// entry name.
struct AssetBundleRef {
    std::shared_ptr<const ConfigFileArchive::Entries> assetBundle;
    int version = 0;
    std::string url;
};

// A cache of downloaded bundles keyed by address followed by version number. The game itself
// loads nothing through it; it stays for scripts and later content.
class AssetBundleUtils {
public:
    // Requests the address with "?t=" and the real time, deciphers the body when asked and reads
    // it as a bundle. A body that cannot be read as one deletes the preference "UpdateList" (so
    // the next start asks for the files again) and raises the error; so does a failed request.
    static engine::Task DownloadAssetBundle(std::string url, int version, bool encrypt,
                                            std::string privateKey);
    // Null when not loaded.
    static std::shared_ptr<const ConfigFileArchive::Entries> GetAssetBundle(const std::string& url,
                                                                            int version);
    static void Unload(const std::string& url, int version);
    static void Clear();

private:
    static std::map<std::string, AssetBundleRef>& Bundles();
};
