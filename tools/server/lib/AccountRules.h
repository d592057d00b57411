#pragma once
#include <string>
#include <vector>

#include "game/core/base/Json.h"
#include "tools/server/lib/ServerRules.h"
#include "tools/server/lib/ServerStore.h"

namespace skserver {

// The social-account requests: "CheckAccount" and "BindingAccount" (the social id, then the
// client's time). A profile is bound to one social id ("SocialUserId"), a social id to one profile.
// The device link: "CreateSecurityCode" gives the caller a 12-character code for ten minutes,
// "LinkToOtherDevice" (the code) names the profile behind it, "ReplaceAccount" (that profile's
// user id, only after its code) answers the switch and marks that profile linked.
bool IsAccountRequest(const std::string& method);

// Checking: a free id gets "RecommendToBinding", the caller's own "BindingSuccess", another
// profile's "SwitchBindingData". Binding a free id (or the caller's own) binds it and answers
// "BindingSuccess"; binding one taken by another profile is answered as a check and binds nothing.
void ApplyAccountRequest(ServerStore::Batch& batch, const RuleSettings& settings, Json& profile,
                         const std::string& method, const Json& params, Outcome& out,
                         std::vector<Json>& replies);

}  // namespace skserver
