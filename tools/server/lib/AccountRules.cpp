/*
 * Answers the requests that tie a player's profile to a social id or hand play over to another
 * device. ApplyAccountRequest passes the three device-link methods to ApplyDeviceLinkRequest and
 * settles CheckAccount and BindingAccount itself. Both edit the caller's profile in memory and
 * either append a reply or set out.error, while the batch looks up other players in the users
 * table. A switch has a fixed order: one device creates a code, a second links with it, and that
 * second device then confirms with the user id it was given.
 */
#include "tools/server/lib/AccountRules.h"

#include <chrono>
#include <random>

#include "game/online/wire/Wire.h"
#include "tools/server/lib/SqlQuery.h"

namespace skserver {
namespace {

// Added to the current time to give the stored expiry: a code made at second 1000 is accepted up
// to and including second 1600.
constexpr int64_t kSecurityCodeSeconds = 600;

// Wall-clock time, because the expiry is kept in a profile and must mean the same after a restart.
int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The keys a binding reply brings the client.
Json BindingUpdate(const Json& profile, const RuleSettings& settings) {
    return ProfileUpdate(profile, {"UserAlias", "Exp", "SocialUserId", settings.socialIdKey});
}

bool IsDeviceLinkRequest(const std::string& method) {
    return method == "CreateSecurityCode" || method == "LinkToOtherDevice" || method == "ReplaceAccount";
}

// Draws twelve times from 31 characters. The lookup compares exactly, so the code has to come back
// in capitals.
std::string NewSecurityCode() {
    // No 0/O or 1/I/L: the code is read off one screen and typed on another.
    static const std::string alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static std::random_device device;
    std::string code;
    for (int i = 0; i < 12; ++i) code += alphabet[device() % alphabet.size()];
    return code;
}

void ApplyDeviceLinkRequest(ServerStore::Batch& batch, Json& profile, const std::string& method,
                            const Json& params, int64_t nowSeconds, Outcome& out,
                            std::vector<Json>& replies) {
    // The count includes a last parameter that is not read here: CreateSecurityCode takes one in
    // all, the other two take two, the first a string.
    const size_t args = method == "CreateSecurityCode" ? 0 : 1;
    if (!params.is_array() || params.size() != args + 1 || (args && !params[0].is_string())) {
        out.error = {"-32602", "bad arguments"};
        return;
    }
    if (method == "CreateSecurityCode") {
        const std::string code = NewSecurityCode();
        const int64_t expiry = nowSeconds + kSecurityCodeSeconds;
        // Overwrites an earlier code. Another device can find the new one only once this profile
        // is stored, since UserWhere reads the users table.
        profile["SecurityCode"] = code;
        profile["SecurityCodeExpiry"] = expiry;
        Json update = ProfileUpdate(profile, {"Linked"});
        update["SecurityCode"] = code;
        // An absolute time in seconds, not the time left.
        update["EffectiveTime"] = expiry;
        replies.push_back(Wire::ReplyItem("CreateSecurityCodeSuccess", update));
        return;
    }
    const std::string arg = params[0].get<std::string>();
    if (method == "LinkToOtherDevice") {
        const std::optional<std::string> owner = batch.UserWhere("SecurityCode", arg);
        const std::optional<ServerStore::User> other = owner ? batch.Other(*owner) : std::nullopt;
        // A missing expiry reads as 0 and counts as long past. The ids default to different
        // values, -1 and -2, so two profiles without an id are not taken for the same one.
        // Entering one's own code is refused.
        if (!other || other->profile.value("SecurityCodeExpiry", int64_t{0}) < nowSeconds ||
            other->profile.value("id", int64_t{-1}) == profile.value("id", int64_t{-2})) {
            out.error = {"-32701", "wrong or expired security code"};
            return;
        }
        // Linking only notes the choice in the caller's profile and leaves the other row
        // untouched; a later link replaces the note.
        profile["PendingReplace"] = *owner;
        replies.push_back(Wire::ReplyItem("LinkToOtherDeviceSuccess",
                                          Json{{"UserId", *owner},
                                               {"UserAlias", other->profile.value("UserAlias", "")},
                                               {"Exp", other->profile.value("Exp", 0)}}));
        return;
    }
    // ReplaceAccount: only the profile a code was shown for in this device's last link.
    if (arg.empty() || profile.value("PendingReplace", std::string()) != arg) {
        out.error = {"-32701", "wrong or expired security code"};
        return;
    }
    // With the note gone, a repeated ReplaceAccount fails until the device links again.
    profile.erase("PendingReplace");
    batch.MarkLinked(arg);
    replies.push_back(Wire::ReplyItem("ReplaceAccountSuccess", Json{{"UserId", arg}}));
}

}  // namespace

// The key is bound as a JSON path, "SecurityCode" becoming "$.SecurityCode". A profile without
// that key yields NULL, which equals nothing, so it cannot match. If several match, the first row
// returned is taken.
std::optional<std::string> ServerStore::Batch::UserWhere(const std::string& key, const std::string& value) {
    SqlQuery q = PrepareQuery(store_.db_, "SELECT user_key FROM users WHERE json_extract(profile, ?) = ?",
                              {"$." + key, value});
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    return ColumnText(q.get(), 0);
}

void ServerStore::Batch::MarkLinked(const std::string& userKey) {
    // Its code is used up; the profile says it went to another device.
    SqlQuery q = PrepareQuery(
        store_.db_,
        "UPDATE users SET profile = json_set(json_remove(profile, '$.SecurityCode'), '$.Linked', 1)"
        " WHERE user_key = ?",
        {userKey});
    sqlite3_step(q.get());
}

// Fills just the id and profile of a copy; changing it writes nothing back. Stored text that is
// not valid JSON makes the parse throw.
std::optional<ServerStore::User> ServerStore::Batch::Other(const std::string& userKey) {
    SqlQuery q = PrepareQuery(store_.db_, "SELECT id, profile FROM users WHERE user_key = ?", {userKey});
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    User user;
    user.id = sqlite3_column_int64(q.get(), 0);
    user.profile = Json::parse(ColumnText(q.get(), 1));
    return user;
}

// Ask this before ApplyAccountRequest, which would treat a method it does not know as a binding.
bool IsAccountRequest(const std::string& method) {
    return method == "CheckAccount" || method == "BindingAccount" || IsDeviceLinkRequest(method);
}

void ApplyAccountRequest(ServerStore::Batch& batch, const RuleSettings& settings, Json& profile,
                         const std::string& method, const Json& params, Outcome& out,
                         std::vector<Json>& replies) {
    if (IsDeviceLinkRequest(method)) {
        ApplyDeviceLinkRequest(batch, profile, method, params, NowSeconds(), out, replies);
        return;
    }
    // An empty social id must be refused: an unbound profile also reads as "" below and would pass
    // as its owner.
    if (!params.is_array() || params.size() != 2 || !params[0].is_string() ||
        params[0].get<std::string>().empty()) {
        out.error = {"-32602", "bad arguments"};
        return;
    }
    const std::string socialId = params[0].get<std::string>();
    const std::optional<std::string> owner = batch.UserWhere("SocialUserId", socialId);
    const bool mine = profile.value("SocialUserId", std::string()) == socialId;
    if (owner && !mine) {
        const std::optional<ServerStore::User> other = batch.Other(*owner);
        if (!other) {
            out.error = {"-32603", "server error"};
            return;
        }
        replies.push_back(
            Wire::ReplyItem("SwitchBindingData", Json{{"UserId", *owner},
                                                      {"UserAlias", other->profile.value("UserAlias", "")},
                                                      {"Exp", other->profile.value("Exp", 0)}}));
        return;
    }
    // A check of the caller's own id goes on to the binding below, which writes the same values
    // again and answers BindingSuccess.
    if (method == "CheckAccount" && !mine) {
        replies.push_back(Wire::ReplyItem("RecommendToBinding", BindingUpdate(profile, settings)));
        return;
    }
    // A profile moves to the new social id: its old one is free again.
    profile["SocialUserId"] = socialId;
    // The id is held under two keys, the fixed one UserWhere searches and the configured one; the
    // reply carries both, so they must change together.
    profile[settings.socialIdKey] = socialId;
    out.changed.insert({"SocialUserId", settings.socialIdKey});
    replies.push_back(Wire::ReplyItem("BindingSuccess", BindingUpdate(profile, settings)));
}

}  // namespace skserver
