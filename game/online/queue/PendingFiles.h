#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/online/wire/Wire.h"

// The per-user request files: the pending-request file (named the user id) holds the saved
// request items not yet handed to a batch, the in-flight file ("~" + user id) those of the batch
// that travels. Each is a JSON array of item texts, DES hex when the settings encrypt, and always
// replaced whole through a temp file, fsync and rename, so a kill at any point leaves either the
// old or the new content. A file that cannot be decrypted or parsed is set aside (renamed, logged)
// and never overwritten. Two lists are merged by dropping the overlap of the first one's end with
// the second one's start: items carry their creation time, so equal texts are the same request,
// and a merge cut short by a kill is not doubled by the next one.
class PendingFiles {
public:
    using List = std::vector<std::string>;

    // The folder of the files; the data folder's root unless set (tests).
    static void Folder(std::filesystem::path folder) { *folder_ = std::move(folder); }
    static std::filesystem::path Folder();

    static std::string PendingName(const std::string& userId) { return userId; }
    static std::string InFlightName(const std::string& userId) { return "~" + userId; }
    // A user id that is no plain file name (empty, ".", "..", a separator, a NUL) owns no files.
    static bool UsableUserId(const std::string& userId);

    // The items of a file; none when it is missing or was set aside.
    static std::optional<List> Read(const std::string& name, const Wire::Cipher& cipher);
    // An empty list deletes the file.
    static void Write(const std::string& name, const List& items, const Wire::Cipher& cipher);
    static void Append(const std::string& name, const std::string& item, const Wire::Cipher& cipher);
    static bool Exists(const std::string& name);
    static void Delete(const std::string& name);

    static List Merge(const List& first, const List& second);

    // A batch starts: the pending items that travel in it join the in-flight file (written first),
    // the others stay pending.
    static void MoveToInFlight(const std::string& userId, const List& batch, const Wire::Cipher& cipher);
    // A batch was not answered properly: its saved items go back in front of the pending ones
    // (written first), then the in-flight file goes. Returns them.
    static List ReturnInFlight(const std::string& userId, const Wire::Cipher& cipher);
    // Sign-in: in-flight, then pending items, into the pending-request file (written before the
    // in-flight file is deleted). Returns the merged list.
    static List MergeForSignIn(const std::string& userId, const Wire::Cipher& cipher);

    // Tests: called with the name of each file change just before it happens ("write ~u1",
    // "delete u1", ...), so a test can end the process at any of them.
    static inline engine::PerWorld<std::function<void(const std::string&)>> step;

private:
    static void Step(const std::string& what);
    static void SetAside(const std::string& name, const char* why);
    static inline engine::PerWorld<std::filesystem::path> folder_;
};
