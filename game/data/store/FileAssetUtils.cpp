/*
 * Gets a file from the data folder or by HTTP, checks its SHA-1 and keeps the content in memory.
 * DownloadAssetBundle tries memory, disk and network in turn and fills dictFileAssetRefs_, from
 * which GetFileAsset reads and Unload and Clear remove. DownloadAssetBundle throws when the
 * singleton is missing, while those three do nothing or give null.
 */
#include "game/data/store/FileAssetUtils.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/net/Http.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Digest.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/crypto/DESEncryption.h"
#include "game/data/store/FileHashUtils.h"

SK_REGISTER(FileAssetUtils) {}

namespace {

using Debug = MyDebug::Debug;

// Ignores the case of ASCII letters, so "AB12" equals "ab12". The sizes are compared first, which
// keeps std::equal from running past the end of b.
bool SameDigest(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::string RealTimeText() {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", engine::Time::realtimeAsDouble());
    return text;
}

// Called afresh at each use instead of being held across a wait, since the singleton may have gone
// by then.
FileAssetUtils& Self() {
    FileAssetUtils* self = FileAssetUtils::inst();
    if (!self) throw std::logic_error("the file cache needs a world");
    return *self;
}

// Takes the bytes by value, so deciphering works on its own array and not on the caller's.
FileAssetUtils::Bytes Content(std::vector<std::uint8_t> bytes, const std::string& fileName, bool encrypt,
                              const std::string& privateKey) {
    if (encrypt) {
        try {
            bytes = DESEncryption::Decrypt(bytes, privateKey);
        } catch (const std::exception& e) {
            throw std::runtime_error(fileName + " cannot be decrypted: " + e.what());
        }
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A transfer still running when the task goes away is stopped with it.
struct RequestGuard {
    std::shared_ptr<engine::HttpRequest> request;
    // Runs when the coroutine frame is destroyed as well as at the end of a round; a finished
    // request is left alone.
    ~RequestGuard() {
        if (request && !request->IsDone()) request->Cancel();
    }
};

}  // namespace

void FileAssetUtils::Awake() {
    ComponentSingleton::Awake();
    if (!transform()->parent()) engine::World::DontDestroyOnLoad(gameObject());
}

engine::Task FileAssetUtils::DownloadAssetBundle(std::string url, std::string fileName, std::string sha1,
                                                 bool encrypt, std::string privateKey) {
    // The key keeps the SHA-1 as spelled, although digests are compared without regard to case.
    // GetFileAsset and Unload must be given the same spelling to find the entry.
    const std::string key = fileName + sha1;
    const auto path = engine::DataFolder::PathOf(fileName);
    double retryDelay = kFirstRetryDelay;
    for (;;) {
        // Checked again in every round, because another task may have cached the same key during a
        // wait.
        if (Self().dictFileAssetRefs_.count(key)) {
            Debug::LogWarning(key + " exit! ");
            co_return;
        }

        if (SameDigest(FileHashUtils::SHA1File(path), sha1)) {
            // A matching file that yields no bytes falls through to the download.
            if (auto bytes = engine::DataFolder::ReadBytes(fileName)) {
                // A decryption error leaves the loop, here and after a download: the same bytes
                // with the same key would only fail again.
                auto content = Content(std::move(*bytes), fileName, encrypt, privateKey);
                Self().dictFileAssetRefs_[key] = FileAssetRef{std::move(content), fileName, sha1};
                co_return;
            }
        }

        Debug::LogWarning(fileName + " Need Update");
        // A try at 12.3456 seconds asks for "?t=12.346", so a repeat has a different address and a
        // cache keyed by address does not answer it with an earlier reply.
        const std::string address = url + "?t=" + RealTimeText();
        RequestGuard guard{engine::Http::Get(address, kDownloadTimeLimit)};
        // The plain pointer stays valid over the wait because guard, in the coroutine frame, owns
        // the request.
        const engine::HttpRequest* request = guard.request.get();
        // Waits are named locals: g++ 12 destroys temporaries of a co_await expression twice.
        engine::WaitUntil done([request] { return request->IsDone(); });
        co_await done;

        std::string failure;
        if (!request->Succeeded()) {
            failure = request->Error();
        } else if (auto got = engine::Digest::Sha1Hex(request->Bytes()); !SameDigest(got, sha1)) {
            // Neither written nor used: the cache file keeps what it held.
            failure = "SHA-1 " + got + " of the download does not match the listed " + sha1;
        }
        if (failure.empty()) {
            // The bytes are written as received, before deciphering, so the file still matches the
            // listed SHA-1 on the next run.
            engine::DataFolder::WriteBytes(fileName, request->Bytes());
            auto content = Content(request->Bytes(), fileName, encrypt, privateKey);
            Self().dictFileAssetRefs_[key] =
                FileAssetRef{std::move(content), fileName, FileHashUtils::SHA1File(path)};
            co_return;
        }

        Debug::LogError(address + "\n" + failure);
        // Repeating at once would storm a refused or failing server every frame.
        engine::WaitRealSeconds pause(retryDelay);
        co_await pause;
        // The waits run 1, 2, 4, 8 and 16 seconds, then 30 for every further try, as 32 is cut to
        // the ceiling.
        retryDelay = std::min(retryDelay * 2, kMaxRetryDelay);
    }
}

FileAssetUtils::Bytes FileAssetUtils::GetFileAsset(const std::string& fileName, const std::string& sha1) {
    FileAssetUtils* self = inst();
    if (!self) return nullptr;
    auto it = self->dictFileAssetRefs_.find(fileName + sha1);
    return it == self->dictFileAssetRefs_.end() ? nullptr : it->second.bytes;
}

void FileAssetUtils::Unload(const std::string& fileName, const std::string& sha1) {
    FileAssetUtils* self = inst();
    if (!self) return;
    const std::string key = fileName + sha1;
    auto it = self->dictFileAssetRefs_.find(key);
    if (it == self->dictFileAssetRefs_.end()) return;
    Debug::Log("Unload " + key);
    // Gives up only the map's share; a caller that still holds the bytes keeps them alive.
    self->dictFileAssetRefs_.erase(it);
}

void FileAssetUtils::Clear() {
    if (FileAssetUtils* self = inst()) self->dictFileAssetRefs_.clear();
}

// Leaves the cached entries in place; Clear is the call that empties the map.
void FileAssetUtils::Release() {}
