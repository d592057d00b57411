/*
 * Hands server requests to the installed sender, with or without the blocking mask; both entry
 * points share Send.
 */
#include "game/data/seams/RequestFront.h"

#include "game/core/base/MyDebug.h"

namespace {
void Send(const std::string& method, const Json& values, bool withMask) {
    // Checked first so that a lost request leaves its method name in the log.
    if (!RequestFront::sender.Installed()) {
        MyDebug::Debug::LogError("request " + method + " not sent: no request front installed");
        return;
    }
    RequestFront::sender(method, values, withMask);
}
}  // namespace

void RequestFront::Request(const std::string& method, const Json& values) {
    Send(method, values, true);
}

void RequestFront::RequestWithoutMask(const std::string& method, const Json& values) {
    Send(method, values, false);
}
