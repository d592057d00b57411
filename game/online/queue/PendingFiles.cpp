/*
 * Keeps a user's unsent and travelling requests in two files and moves items between them. Read
 * and Write do the file work; the three methods at the end combine them when a batch starts, when
 * it fails and at sign-in. Those write the receiving file before they shrink or delete the giving
 * one, so a kill in between leaves an item in both files rather than in neither, and Merge later
 * removes that doubling. User ids should pass UsableUserId first, as the other methods do not
 * check them.
 */
#include "game/online/queue/PendingFiles.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "game/core/base/MyDebug.h"

namespace fs = std::filesystem;

fs::path PendingFiles::Folder() {
    if (!folder_->empty()) return *folder_;
    return engine::DataFolder::Root();
}

// Were "~u1" allowed as an id, its pending file would be the in-flight file of user "u1".
bool PendingFiles::UsableUserId(const std::string& userId) {
    // "~" + id must be plain too, and ids never start with the in-flight mark.
    return engine::DataFolder::IsPlainName(userId) && !userId.starts_with("~");
}

void PendingFiles::Step(const std::string& what) {
    // The hook is empty unless set, and calling an empty std::function would throw.
    if (*step) (*step)(what);
}

bool PendingFiles::Exists(const std::string& name) {
    std::error_code ec;
    // An empty folder path means there is no storage: nothing exists, so Read yields nothing and
    // Delete returns at once.
    return !Folder().empty() && fs::is_regular_file(Folder() / name, ec);
}

void PendingFiles::SetAside(const std::string& name, const char* why) {
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::string aside = name + ".unreadable-" + std::to_string(stamp);
    // A rename can replace an existing file, so a free name is sought first: if
    // "u1.unreadable-1000" is taken, "u1.unreadable-1000-1" is tried next.
    for (int i = 1; Exists(aside); ++i)
        aside = name + ".unreadable-" + std::to_string(stamp) + "-" + std::to_string(i);
    Step("set aside " + name);
    std::error_code ec;
    fs::rename(Folder() / name, Folder() / aside, ec);
    if (ec) {
        MyDebug::Debug::LogError("request file " + name + " cannot be read (" + why +
                                 ") nor set aside: " + ec.message());
        return;
    }
    MyDebug::Debug::LogError("request file " + name + " cannot be read (" + why + "): kept as " + aside);
}

std::optional<PendingFiles::List> PendingFiles::Read(const std::string& name, const Wire::Cipher& cipher) {
    if (!Exists(name)) return std::nullopt;
    std::ifstream in(Folder() / name, std::ios::binary);
    const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        MyDebug::Debug::LogError("request file " + name + " cannot be read");
        return std::nullopt;
    }
    auto text = Wire::Unseal(raw, cipher);
    if (!text) {
        SetAside(name, "no cipher text of this key");
        return std::nullopt;
    }
    const Json doc = Json::parse(*text, nullptr, false);
    // Parsing does not throw here; broken text gives a discarded value, which is no array either
    // and takes the same path.
    if (!doc.is_array()) {
        SetAside(name, "no JSON array");
        return std::nullopt;
    }
    List items;
    // An item that is no string is kept as its JSON text instead of being dropped.
    for (const Json& item : doc) items.push_back(item.is_string() ? item.get<std::string>() : JsonText(item));
    return items;
}

void PendingFiles::Write(const std::string& name, const List& items, const Wire::Cipher& cipher) {
    // An empty list leaves no file behind, so MoveToInFlight can pass an empty stay list to remove
    // the pending file.
    if (items.empty()) {
        Delete(name);
        return;
    }
    if (Folder().empty()) {
        MyDebug::Debug::LogError("no data folder for request file " + name);
        return;
    }
    Json doc = Json::array();
    for (const auto& item : items) doc.push_back(item);
    Step("write " + name);
    try {
        engine::AtomicWriteFile(Folder() / name, Wire::Seal(JsonText(doc), cipher));
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError("request file " + name + " not written: " + e.what());
    }
}

void PendingFiles::Append(const std::string& name, const std::string& item, const Wire::Cipher& cipher) {
    // The whole file is read and replaced for one item. A missing file starts a new list.
    List items = Read(name, cipher).value_or(List{});
    items.push_back(item);
    Write(name, items, cipher);
}

void PendingFiles::Delete(const std::string& name) {
    if (!Exists(name)) return;
    Step("delete " + name);
    std::error_code ec;
    fs::remove(Folder() / name, ec);
    if (ec) {
        MyDebug::Debug::LogError("request file " + name + " not deleted: " + ec.message());
        return;
    }
    try {
        // Removing a file changes its folder's entries, so it is the folder that gets synced.
        engine::SyncFolder(Folder());
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError(e.what());
    }
}

// Each text as often as the list that holds it most often: what both already hold is not doubled.
PendingFiles::List PendingFiles::Merge(const List& first, const List& second) {
    List out = first;
    std::map<std::string, int> unmatched;
    // Counts how many copies in the first list can still absorb one from the second. [a, b] and
    // [b, b, c] give [a, b, b, c]: one b is absorbed, the other is added. Merging [a, b] into that
    // result again changes nothing, which makes a repeated merge harmless.
    for (const auto& item : first) ++unmatched[item];
    for (const auto& item : second) {
        int& left = unmatched[item];
        if (left > 0)
            --left;
        else
            out.push_back(item);
    }
    return out;
}

void PendingFiles::MoveToInFlight(const std::string& userId, const List& batch, const Wire::Cipher& cipher) {
    const std::string pendingName = PendingName(userId), inFlightName = InFlightName(userId);
    const List pending = Read(pendingName, cipher).value_or(List{});
    if (pending.empty()) return;
    std::map<std::string, int> inBatch;
    for (const auto& item : batch) ++inBatch[item];
    List travel, stay;
    for (const auto& item : pending) {
        // Counting keeps equal texts apart: with x, x, y pending and x, z in the batch, one x
        // travels while x and y stay. z was never saved, so it is ignored.
        int& left = inBatch[item];
        if (left > 0) {
            --left;
            travel.push_back(item);
        } else {
            stay.push_back(item);
        }
    }
    if (travel.empty()) return;
    const List inFlight = Read(inFlightName, cipher).value_or(List{});
    // After a kill between these two writes, x is in flight and x, x, y are still pending; Merge
    // turns them back into x, x, y.
    Write(inFlightName, Merge(inFlight, travel), cipher);
    Write(pendingName, stay, cipher);
}

PendingFiles::List PendingFiles::ReturnInFlight(const std::string& userId, const Wire::Cipher& cipher) {
    const std::string pendingName = PendingName(userId), inFlightName = InFlightName(userId);
    const List inFlight = Read(inFlightName, cipher).value_or(List{});
    if (!inFlight.empty()) {
        const List pending = Read(pendingName, cipher).value_or(List{});
        // In-flight items come first because they are older than what is still pending. The
        // returned list holds just them, whereas MergeForSignIn returns both groups.
        Write(pendingName, Merge(inFlight, pending), cipher);
    }
    Delete(inFlightName);
    return inFlight;
}

PendingFiles::List PendingFiles::MergeForSignIn(const std::string& userId, const Wire::Cipher& cipher) {
    const std::string pendingName = PendingName(userId), inFlightName = InFlightName(userId);
    const List inFlight = Read(inFlightName, cipher).value_or(List{});
    const List pending = Read(pendingName, cipher).value_or(List{});
    const List merged = Merge(inFlight, pending);
    // With nothing in flight, merged equals the pending items already on disk, so the write is
    // spared.
    if (!inFlight.empty()) Write(pendingName, merged, cipher);
    Delete(inFlightName);
    return merged;
}
