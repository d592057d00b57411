#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Json.h"
#include "game/online/dispatch/RPCModelServer.h"

// The request front of the game server. Local-first requests run their local handler and are
// stored for the next batch only when it accepts; requests of the send-at-once table are stored at
// once, marked as such. Every stored request ends with the server time in milliseconds. The list
// lasts as long as the World, so a scene switch loses nothing. The request queue (online/queue)
// plugs in through `queue`: saved requests go to the pending-request file, a send-at-once request
// flushes the list into the next batch.
class Client {
public:
    struct StoredRequest {
        std::string method;
        Json params;  // the arguments, then the server time in milliseconds
        bool withMask = true;
        bool sendAtOnce = false;
        bool saved = false;  // kept in the pending-request file until its batch is answered
        std::string text;    // the request item as it travels
    };
    struct Queue {
        std::function<void(const std::string& text)> save;
        std::function<void()> flush;
    };
    static inline engine::PerWorld<Queue> queue;
    using LocalHandler = std::function<bool(const Json& values)>;

    // Makes this World's records send through this front.
    static void Install();

    // Whether the request was queued: a local-first request without a handler, or whose handler
    // refuses it, is not.
    static bool Request(const std::string& method, const Json& values);
    static bool RequestWithoutMask(const std::string& method, const Json& values);

    // method -> save flag.
    static const std::map<std::string, bool>& FlushMethods();
    static bool IsSendAtOnce(const std::string& method) { return FlushMethods().contains(method); }

    // The local handlers by method name ("RPCModelClient"); the online work adds the rest.
    static const std::map<std::string, LocalHandler>& LocalHandlers();

    static const std::vector<StoredRequest>& StoredRequests() { return *stored; }
    // Hands the stored list to the sender, oldest first, and empties it.
    static std::vector<StoredRequest> TakeStoredRequests();
    // Item texts read back from the pending-request files, before (front) or after what is stored.
    static void Restore(const std::vector<std::string>& texts, bool front);
    static void ClearStored() { stored->clear(); }
    // Whether a send-at-once request among the stored ones asked for the blocking mask.
    static bool StoredWantMask();

private:
    static bool Enqueue(const std::string& method, const Json& values, bool withMask);
    static inline engine::PerWorld<std::vector<StoredRequest>> stored;
};
