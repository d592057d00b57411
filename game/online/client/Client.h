#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"

// The request front of the game server. Local-first requests run their local handler and are
// stored for the next batch only when it accepts; requests of the send-at-once table are stored at
// once, marked as such. Every stored request ends with the server time in milliseconds. The batch
// sender of the online work takes the list from here; it lasts as long as the World, so a scene
// switch loses nothing.
class Client {
public:
    struct StoredRequest {
        std::string method;
        Json params;  // the arguments, then the server time in milliseconds
        bool withMask = true;
        bool sendAtOnce = false;
        bool saved = false;  // a send-at-once request that must survive a restart
    };
    using LocalHandler = std::function<bool(const Json& values)>;

    // Makes this World's records send through this front.
    static void Install();

    static void Request(const std::string& method, const Json& values);
    static void RequestWithoutMask(const std::string& method, const Json& values);

    // method -> save flag.
    static const std::map<std::string, bool>& FlushMethods();
    static bool IsSendAtOnce(const std::string& method) { return FlushMethods().contains(method); }

    // The local handlers by method name ("RPCModelClient"); the online work adds the rest.
    static const std::map<std::string, LocalHandler>& LocalHandlers();

    static const std::vector<StoredRequest>& StoredRequests() { return *stored; }
    // Hands the stored list to the sender, oldest first, and empties it.
    static std::vector<StoredRequest> TakeStoredRequests();

private:
    static void Enqueue(const std::string& method, const Json& values, bool withMask);
    static inline engine::PerWorld<std::vector<StoredRequest>> stored;
};

// What the profile-update reply brings in.
class RPCModelServer {
public:
    // Each settable profile property whose name is a key of `dict`, in declaration order; a value
    // that does not convert, or a setter that fails, is logged and the walk goes on.
    static void ImportUserData(const Json& dict);
    // "ServerTime" (milliseconds as text or number) becomes the server clock's base.
    static void InportGameTime(const Json& dict);
    // The order of a profile update without an update list: time, profile, local profile,
    // imported flag, "MSG_UserProfileUpdate". The update check and the game data import come with
    // the online work.
    static void HandleProfileUpdate(const Json& reply);
};
