#pragma once
#include <functional>
#include <string>

#include "game/core/base/Hook.h"
#include "game/core/base/Json.h"

// Where the player records hand their server requests. The game-server client (online/client)
// installs the sender for its World; data may not include online, so the records reach it here.
class RequestFront {
public:
    // method, arguments (a JSON array), whether the blocking mask may show.
    static inline Hook<void(const std::string&, const Json&, bool)> sender{"RequestFront.sender"};

    // Client.Request / Client.RequestWithoutMask. Without a sender the request cannot go anywhere:
    // that is logged as an error, never passed over in silence.
    static void Request(const std::string& method, const Json& values);
    static void RequestWithoutMask(const std::string& method, const Json& values);
};
