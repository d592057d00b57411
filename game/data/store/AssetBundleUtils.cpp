/*
 * Downloads archives, unpacks them and keeps the entries in a map under address plus version.
 * DownloadAssetBundle is a coroutine that waits for the request and stores the bundle only after
 * decryption and unpacking have succeeded. GetAssetBundle then finds it when given the same
 * address and version, until Unload or Clear drops it.
 */
#include "game/data/store/AssetBundleUtils.h"

#include <cstdio>
#include <stdexcept>

#include "engine/net/Http.h"
#include "engine/scene/PerWorld.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/store/FileAssetUtils.h"

namespace {

std::string Key(const std::string& url, int version) {
    return url + std::to_string(version);
}

// Lives in the coroutine's frame, so dropping the task in mid-download cancels the request. It
// also keeps the request alive for the raw pointer used below.
struct RequestGuard {
    std::shared_ptr<engine::HttpRequest> request;
    ~RequestGuard() {
        if (request && !request->IsDone()) request->Cancel();
    }
};

}  // namespace

std::map<std::string, AssetBundleRef>& AssetBundleUtils::Bundles() {
    static engine::PerWorld<std::map<std::string, AssetBundleRef>> bundles;
    return *bundles;
}

engine::Task AssetBundleUtils::DownloadAssetBundle(std::string url, int version, bool encrypt,
                                                   std::string privateKey) {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", engine::Time::realtimeAsDouble());
    // The changing time makes the address differ between requests, so a cache on the way does not
    // answer with an old copy. The map key uses the plain url.
    const std::string address = url + "?t=" + time;
    RequestGuard guard{engine::Http::Get(address, FileAssetUtils::kDownloadTimeLimit)};
    const engine::HttpRequest* request = guard.request.get();
    // A named local: g++ 12 destroys temporaries of a co_await expression twice.
    engine::WaitUntil done([request] { return request->IsDone(); });
    co_await done;
    // Thrown outside the try block below, so a failed request leaves "UpdateList" in place.
    if (!request->Succeeded()) throw std::runtime_error(address + "\n" + request->Error());

    std::shared_ptr<const ConfigFileArchive::Entries> bundle;
    try {
        auto bytes = request->Bytes();
        // Decryption comes first because the archive's structure is readable only in the plain
        // bytes.
        if (encrypt) bytes = DESEncryption::Decrypt(bytes, privateKey);
        bundle = std::make_shared<const ConfigFileArchive::Entries>(ConfigFileArchive::Unpack(bytes));
    } catch (const std::exception& e) {
        if (engine::Prefs::IsOpen()) engine::Prefs::DeleteKey("UpdateList");
        throw std::runtime_error("bundle " + url + " cannot be loaded: " + e.what());
    }
    // Replaces a bundle already held under this key; those still holding the old one keep it
    // through their shared pointer.
    Bundles()[Key(url, version)] = AssetBundleRef{std::move(bundle), version, url};
}

std::shared_ptr<const ConfigFileArchive::Entries> AssetBundleUtils::GetAssetBundle(const std::string& url,
                                                                                   int version) {
    auto it = Bundles().find(Key(url, version));
    return it == Bundles().end() ? nullptr : it->second.assetBundle;
}

void AssetBundleUtils::Unload(const std::string& url, int version) {
    Bundles().erase(Key(url, version));
}

void AssetBundleUtils::Clear() {
    Bundles().clear();
}
