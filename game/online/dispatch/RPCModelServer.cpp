/*
 * Dispatches server replies by name and turns server errors into dialogs. A raw reply is opened
 * with the settings' cipher, its method is looked up in a shared table, and the handler found gets
 * the params. The list handler feeds its elements back through the same lookup, so one reply can
 * run several handlers. Other services add to the table at run time, and the error handler reaches
 * sign-in, quitting and the purchase front through hooks.
 */
#include "game/online/dispatch/RPCModelServer.h"

#include <set>

#include "engine/platform/Platform.h"
#include "game/core/base/MyDebug.h"
#include "game/core/json/KVUtils.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/OnlineSettings.h"
#include "game/online/wire/Wire.h"

namespace {

Json Blocking() {
    return Json{{"block", true}};
}

// The error code doubles as the key of the localized text, with the server's message as its
// argument.
std::string ErrorText(const std::string& code, const std::string& message) {
    return LanguageManager::Text(code, {engine::FormatArg(message)});
}

void ToSignIn() {
    RPCModelServer::reloadSignIn();
}

void Quit() {
    RPCModelServer::quit();
}

}  // namespace

// A function-local static is built on first use, so Register works during start-up whatever the
// order of static initialisation.
std::map<std::string, RPCModelServer::Handler>& RPCModelServer::Table() {
    static std::map<std::string, Handler> table = {
        {"HandleResponse", &RPCModelServer::HandleResponse},
        {"ProcessError", &RPCModelServer::ProcessError},
        {"DoNothing", &RPCModelServer::DoNothing},
        {"UpdateToken", &RPCModelServer::UpdateToken},
        {"UpdateTopTeamLeaderboardResult", &RPCModelServer::UpdateTopTeamLeaderboardResult},
        {"UpdateProfile", &RPCModelServer::UpdateProfile},
    };
    return table;
}

void RPCModelServer::Register(const std::string& name, Handler handler) {
    // Assignment replaces an existing entry, so the latest registration under a name wins,
    // built-in names included.
    Table()[name] = std::move(handler);
}

bool RPCModelServer::HasHandler(const std::string& name) {
    return Table().contains(name);
}

bool RPCModelServer::Call(const std::string& name, const Json& params) {
    auto it = Table().find(name);
    if (it == Table().end()) return false;
    // The copy also keeps the running function alive if the handler registers its own name again,
    // which overwrites the table's entry.
    const Handler handler = it->second;  // a handler may register others
    try {
        handler(params);
    } catch (const std::exception& e) {
        // The handler's name and error only: params may carry tokens.
        MyDebug::Debug::LogError("reply handler " + name + " failed: " + e.what());
    }
    return true;
}

void RPCModelServer::HandleResponse(const Json& obj) {
    if (!obj.is_array()) {
        JsonRPC::DiaplayErrorDialog("1559");
        return;
    }
    // Needs no return: the loop below has no elements to visit.
    if (obj.empty()) JsonRPC::DiaplayErrorDialog("1520");
    for (const Json& item : obj) {
        if (!item.is_object()) {
            JsonRPC::DiaplayErrorDialog("1560");
            continue;
        }
        auto method = item.find("method");
        auto params = item.find("params");
        const std::string name = method == item.end() ? "" : KV::Utils::TextOf(*method);
        MyDebug::Debug::Log("HandleResponse : " + name);
        // The short circuit keeps a missing method from being called as an empty name. Elements
        // after a bad one are still dispatched.
        if (method == item.end() || !Call(name, params == item.end() ? Json() : *params)) {
            MyDebug::Debug::LogError("No Such Method");
            JsonRPC::DiaplayErrorDialog("1558");
        }
    }
}

void RPCModelServer::ProcessError(const Json& obj) {
    if (!obj.is_array()) return;
    // A missing code or message becomes empty text; an empty code ends in the last branch, with a
    // plain dialog.
    const std::string code = obj.size() > 0 ? KV::Utils::TextOf(obj[0]) : "";
    const std::string message = obj.size() > 1 ? KV::Utils::TextOf(obj[1]) : "";
    MyDebug::Debug::Log(code + ":" + message);
    const std::string text = ErrorText(code, message);
    if (code == "-32097") {
        DialogFront::Show(
            "Info", text, "Upgrade", &RPCModelServer::Upgrade, "Skip", [message] { SkipUpgrade(message); },
            Blocking());
    } else if (code == "-32098") {
        DialogFront::Show("Info", text, "Upgrade", &RPCModelServer::Upgrade, Blocking());
    } else if (code == "-32300") {
        DialogFront::Show("Info", text, "Ok", &RPCModelServer::Upgrade, Blocking());
    } else if (code == "-32006" || code == "-32015") {
        DialogFront::Show("Info", text, "Reload", &ToSignIn, Blocking());
    } else if (code == "-32009") {
        DialogFront::Show("Error", text, "Quit", &Quit, Blocking());
    } else if (code == "-34400") {
        // No dialog for this code; the log line above is its only trace.
        return;
    } else if (code.starts_with("-400")) {
        // A prefix test, so "-4001" leads to quitting just as "-400" does.
        DialogFront::Show("Error", text, "Quit", &Quit, Blocking());
    } else {
        // The purchase front hears of the failed verification first, and the common dialog still
        // follows. Unlike the other dialogs here, it carries no block flag.
        if (code == "-32052") verificationFailed(message);
        DialogFront::Show("Info", text, "OK", nullptr);
    }
}

void RPCModelServer::Upgrade() {
    try {
        if (auto config = GameConfigManager::Config()) engine::Platform::OpenUrl(config->Store_url());
    } catch (const std::exception& e) {
        MyDebug::Debug::LogError(std::string("no store page: ") + e.what());
    }
}

void RPCModelServer::SkipUpgrade(const std::string& json) {
    // With exceptions off, malformed text becomes a discarded value, which the is_object test
    // catches.
    const Json item = Json::parse(json, nullptr, false);
    if (!item.is_object()) {
        MyDebug::Debug::LogError("No Such Method");
        return;
    }
    auto method = item.find("method");
    auto params = item.find("params");
    // Treats the item like one element of the list dispatch, except that an unknown method is
    // logged without a dialog.
    if (method == item.end() || !Call(KV::Utils::TextOf(*method), params == item.end() ? Json() : *params))
        MyDebug::Debug::LogError("No Such Method");
}

bool JsonRPC::ParseJSONRPC(const std::string& json) {
    const Wire::Reply reply = Wire::OpenReply(json, OnlineSettings::Cipher());
    if (!reply.error.empty()) {
        // The error text is itself the dialog's message code, so it is passed on unchanged.
        DiaplayErrorDialog(reply.error);
        return false;
    }
    if (!RPCModelServer::Call(reply.method, reply.params)) DiaplayErrorDialog("1556");
    return true;
}

void JsonRPC::DiaplayErrorDialog(const std::string& msg) {
    DialogFront::Show("Error", msg, "Ok", nullptr, Blocking());
}
