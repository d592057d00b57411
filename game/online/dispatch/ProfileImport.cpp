/*
 * Brings a server reply into the client: the clock, the profile record, the purchase switches and
 * a stored preference, then tells listeners. An update may first pass an announcement dialog,
 * whose dismissal resumes the import, and an asset bundle check awaited in a task. Both lead to
 * the same finishing step, so the order of the import does not depend on how the update came in.
 * HandleProfileUpdate runs a shorter sequence of its own, with no dialog, bundle check or game
 * data.
 */
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/storage/PreferenceStore.h"
#include "engine/time/Task.h"
#include "game/core/base/MyDebug.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVUtils.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/LocalUserProfile.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/update/AssetBundleManager.h"
#include "game/online/dispatch/RPCModelServer.h"

namespace {

// Imports waiting for their downloads; a finished one is dropped when the next starts.
engine::PerWorld<std::vector<engine::TaskHandle>> imports;

// Text is compared in lower case, so "True" and "TRUE" read as true. Other text, such as "yes",
// gives nullopt rather than false, and the caller then leaves its switch as it was.
std::optional<bool> ReadBool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    std::string text = KV::Utils::TextOf(value);
    // The cast through unsigned char keeps tolower defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// The broadcast goes last so that its listeners find the clock, the profile and the switches
// already updated.
void FinishImport(const Json& dict) {
    RPCModelServer::InportGameTime(dict);
    RPCModelServer::ImportUserData(dict);
    RPCModelServer::ImportGameData(dict);
    if (LocalUserProfile* local = LocalUserProfile::inst()) local->LoadLocalProfile();
    UserProfile::inst().ProfileImported();
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
}

// Takes the dict by value: the coroutine may resume after the caller has returned, when a
// reference would dangle.
engine::Task ImportAfterUpdate(Json dict) {
    co_await AssetBundleManager::inst()->CheckAssetBundleVersion(dict["UpdateList"]);
    FinishImport(dict);
}

}  // namespace

void RPCModelServer::UpdateProfile(const Json& obj) {
    if (!obj.is_object()) {
        MyDebug::Debug::LogError("params not correct");
        return;
    }
    // Returns at once because Init takes over the import, directly or from the dialog's callback;
    // falling through would import the update twice.
    if (obj.contains("LoginAnnouncement")) {
        LoginAnnouncementManager::Init(obj);
        return;
    }
    ImportData(obj);
}

void RPCModelServer::ImportData(const Json& dict) {
    if (!dict.is_object()) return;
    if (!dict.contains("UpdateList")) {
        FinishImport(dict);
        return;
    }
    auto& running = *imports;
    std::erase_if(running, [](const engine::TaskHandle& t) { return !t || t->finished(); });
    engine::TaskHandle task = engine::Task::Start(ImportAfterUpdate(dict), "ImportData");
    // The task is already finished here when it ran through inside Start; then there is nothing to
    // keep.
    if (!task->finished()) running.push_back(std::move(task));
}

void RPCModelServer::ImportUserData(const Json& dict) {
    if (!dict.is_object()) return;
    auto& profile = UserProfile::inst();
    // Walks the property table rather than the reply, so keys the profile does not declare are
    // ignored and properties absent from the reply are not touched.
    for (const auto& property : UserProfile::ImportProperties()) {
        auto it = dict.find(property.name);
        if (it == dict.end()) continue;
        try {
            property.set(profile, *it);
        } catch (const std::exception& e) {
            MyDebug::Debug::LogError(std::string("Exception :") + e.what());
            MyDebug::Debug::LogError(std::string("数据格式错误:") + property.name +
                                     " >>>>> excepted type:" + property.type +
                                     " realType :" + it->type_name() + " value:" + KV::Utils::TextOf(*it));
        }
    }
}

void RPCModelServer::InportGameTime(const Json& dict) {
    if (!dict.is_object()) return;
    auto it = dict.find("ServerTime");
    if (it == dict.end()) return;
    const std::string text = KV::Utils::TextOf(*it);
    char* end = nullptr;
    const double ms = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so "1700abc" leaves end short of the
    // text's end and is refused whole. Empty text needs its own test, since there end equals both
    // start and end.
    if (text.empty() || end != text.c_str() + text.size()) {
        MyDebug::Debug::LogError("ServerTime is no number: " + text);
        return;
    }
    if (TimeManager* clock = TimeManager::inst()) clock->ResetServerTime(ms);
}

void RPCModelServer::ImportGameData(const Json& dict) {
    if (!dict.is_object()) return;
    const std::pair<const char*, bool PurchaseSwitches::*> flags[] = {
        {"IAPEnable", &PurchaseSwitches::iapEnable},
        {"PointsWallVisible", &PurchaseSwitches::pointWallVisible},
    };
    for (const auto& [key, field] : flags) {
        auto it = dict.find(key);
        if (it == dict.end()) continue;
        // An unreadable value, like a missing key, leaves the switch as the previous update set
        // it, not at its default.
        if (auto value = ReadBool(*it))
            (*switches).*field = *value;
        else
            MyDebug::Debug::LogError(std::string(key) + " is no boolean: " + KV::Utils::TextOf(*it));
    }
    auto info = dict.find(UpgradeInfoKey);
    if (info != dict.end()) engine::Prefs::SetString(UpgradeInfoKey, KV::Utils::TextOf(*info));
}

void RPCModelServer::HandleProfileUpdate(const Json& reply) {
    InportGameTime(reply);
    // The profile may sit under "UserProfile" or be the reply itself. A reply that is no object
    // imports no properties, yet the reload, the imported flag and the broadcast below still
    // happen.
    if (reply.is_object()) {
        auto profile = reply.find("UserProfile");
        ImportUserData(profile != reply.end() ? *profile : reply);
    }
    if (LocalUserProfile* local = LocalUserProfile::inst()) local->LoadLocalProfile();
    UserProfile::inst().ProfileImported();
    Messenger<>::Broadcast(ProfileEvents::UserProfileUpdate);
}

void LoginAnnouncementManager::Init(const Json& obj) {
    // The key must exist, as UpdateProfile has checked: operator[] on a const Json cannot insert a
    // missing one.
    const Json& announcement = obj["LoginAnnouncement"];
    if (!announcement.is_object()) {
        // Sign-in waits for this import: the rest of the update still comes in.
        MyDebug::Debug::LogError("LoginAnnouncement dict is null");
        RPCModelServer::ImportData(obj);
        return;
    }
    auto content = announcement.find("content");
    // The content is JSON held as text. With exceptions off, malformed text parses to a discarded
    // value, which fails the is_object test just as missing content does.
    const Json text =
        content == announcement.end() ? Json() : Json::parse(KV::Utils::TextOf(*content), nullptr, false);
    if (!text.is_object()) {
        MyDebug::Debug::LogError("LoginAnnouncement content is no object");
        RPCModelServer::ImportData(obj);
        return;
    }
    auto field = [&](const char* key) {
        auto it = text.find(key);
        return it == text.end() ? std::string() : KV::Utils::TextOf(*it);
    };
    // The callback copies obj because the dialog may be dismissed after this call has returned. It
    // calls ImportData, not UpdateProfile, which would find the announcement key again and show
    // the dialog anew.
    ShowLoginAnnouncement(field("title"), field("message"), [obj] { RPCModelServer::ImportData(obj); });
}

void LoginAnnouncementManager::ShowLoginAnnouncement(const std::string& title, const std::string& message,
                                                     std::function<void()> onDismissCallback) {
    DialogFront::Show(title, message, "Ok", std::move(onDismissCallback), Json{{"block", true}});
}
