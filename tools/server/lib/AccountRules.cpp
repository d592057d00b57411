#include "tools/server/lib/AccountRules.h"

#include "game/online/wire/Wire.h"
#include "tools/server/lib/SqlQuery.h"

namespace skserver {
namespace {

// The keys a binding reply brings the client.
Json BindingUpdate(const Json& profile, const RuleSettings& settings) {
    return ProfileUpdate(profile, {"UserAlias", "Exp", "SocialUserId", settings.socialIdKey});
}

}  // namespace

std::optional<std::string> ServerStore::Batch::UserBoundTo(const std::string& socialId) {
    SqlQuery q = PrepareQuery(store_.db_,
                              "SELECT user_key FROM users WHERE json_extract(profile, '$.SocialUserId') = ?",
                              {socialId});
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    return ColumnText(q.get(), 0);
}

std::optional<ServerStore::User> ServerStore::Batch::Other(const std::string& userKey) {
    SqlQuery q = PrepareQuery(store_.db_, "SELECT id, profile FROM users WHERE user_key = ?", {userKey});
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    User user;
    user.id = sqlite3_column_int64(q.get(), 0);
    user.profile = Json::parse(ColumnText(q.get(), 1));
    return user;
}

bool IsAccountRequest(const std::string& method) {
    return method == "CheckAccount" || method == "BindingAccount";
}

void ApplyAccountRequest(ServerStore::Batch& batch, const RuleSettings& settings, Json& profile,
                         const std::string& method, const Json& params, Outcome& out,
                         std::vector<Json>& replies) {
    if (!params.is_array() || params.size() != 2 || !params[0].is_string() ||
        params[0].get<std::string>().empty()) {
        out.error = {"-32602", "bad arguments"};
        return;
    }
    const std::string socialId = params[0].get<std::string>();
    const std::optional<std::string> owner = batch.UserBoundTo(socialId);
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
    if (method == "CheckAccount" && !mine) {
        replies.push_back(Wire::ReplyItem("RecommendToBinding", BindingUpdate(profile, settings)));
        return;
    }
    // A profile moves to the new social id: its old one is free again.
    profile["SocialUserId"] = socialId;
    profile[settings.socialIdKey] = socialId;
    out.changed.insert({"SocialUserId", settings.socialIdKey});
    replies.push_back(Wire::ReplyItem("BindingSuccess", BindingUpdate(profile, settings)));
}

}  // namespace skserver
