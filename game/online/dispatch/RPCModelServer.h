#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/scene/PerWorld.h"
#include "game/core/base/Hook.h"
#include "game/core/base/Json.h"

// The reply handlers of the game server, found by name (case-sensitive). Each takes the reply's
// "params" and runs guarded: a handler that throws is logged and dispatch goes on, so a reply
// never stalls the queue. The other online services add their handlers with Register.
class RPCModelServer {
public:
    using Handler = std::function<void(const Json& params)>;

    static void Register(const std::string& name, Handler handler);
    static bool HasHandler(const std::string& name);
    // False when there is no such handler; a handler's failure is logged and counts as run.
    static bool Call(const std::string& name, const Json& params);

    // The list dispatch: dialogs "1559" (no array), "1520" (empty), "1560" (an element that is no
    // object), "1558" (an unknown or missing "method"); an element without "params" gets null.
    static void HandleResponse(const Json& obj);
    // [code, message]: the server error table.
    static void ProcessError(const Json& obj);
    static void DoNothing(const Json&) {}
    static void UpdateToken(const Json&) {}
    static void UpdateTopTeamLeaderboardResult(const Json&) {}
    // Opens the store page of the settings.
    static void Upgrade();
    // The reply item carried in a "-32097" message, run when the player skips the upgrade.
    static void SkipUpgrade(const std::string& json);

    // What the error table asks of the layers above: the purchase front's failed verification, the
    // reload of the sign-in scene, the end of the application.
    static inline Hook<void(const std::string&)> verificationFailed{"RPCModelServer.verificationFailed"};
    static inline Hook<void()> reloadSignIn{"RPCModelServer.reloadSignIn"};
    static inline Hook<void()> quit{"RPCModelServer.quit"};

    // --- the profile update
    // Not an object: logged. With "LoginAnnouncement": shown first. Otherwise ImportData.
    static void UpdateProfile(const Json& obj);
    // The update list (awaited when present), time, profile, game data, local profile, imported
    // flag, "MSG_UserProfileUpdate". Finishes within the call unless there is an update list.
    static void ImportData(const Json& dict);
    // Each settable profile property whose name is a key of `dict`, in declaration order; a value
    // that does not convert, or a setter that fails, is logged and the walk goes on.
    static void ImportUserData(const Json& dict);
    // "ServerTime" (milliseconds as text or number) becomes the server clock's base.
    static void InportGameTime(const Json& dict);
    // "IAPEnable", "PointsWallVisible" (booleans or their texts), "UpgradeInfo" (a preference).
    static void ImportGameData(const Json& dict);
    // The order of a profile update without an update list: time, profile, local profile,
    // imported flag, "MSG_UserProfileUpdate".
    static void HandleProfileUpdate(const Json& reply);

    // The purchase front's switches as the last update set them.
    struct PurchaseSwitches {
        bool iapEnable = false;
        bool pointWallVisible = true;  // the offer wall shows until an update hides it
    };
    static const PurchaseSwitches& Switches() { return *switches; }

    static inline const std::string UpgradeInfoKey = "UpgradeInfo";

private:
    static std::map<std::string, Handler>& Table();
    static inline engine::PerWorld<PurchaseSwitches> switches;
};

// Shows a login announcement, then imports its update.
class LoginAnnouncementManager {
public:
    static void Init(const Json& obj);
    static void ShowLoginAnnouncement(const std::string& title, const std::string& message,
                                      std::function<void()> onDismissCallback);
};

// The reply envelope.
class JsonRPC {
public:
    // Opens a reply (decrypted when the settings encrypt) and calls the handler it names with its
    // "params". False, with dialog "1555" or "1557", when the envelope cannot be read; an unknown
    // handler shows "1556" and still counts as read.
    static bool ParseJSONRPC(const std::string& json);
    static void DiaplayErrorDialog(const std::string& msg);
};
