/*
 * Connects Client's stored requests to the disk and to the batch sender. Saved request texts go to
 * the pending file of the current user, and a flush hands the stored list over in one sender call.
 * At sign-in LoadRPCData refills that list from the files, and ReturnBatch puts back the saved
 * items of a batch whose reply could not be read.
 */
#include "game/online/queue/Server.h"

#include "engine/scene/TypeBuilder.h"
#include "game/core/base/MyDebug.h"
#include "game/core/pools/ObbManager.h"
#include "game/data/local/Identifys.h"
#include "game/online/client/Client.h"
#include "game/online/dispatch/OnlineSettings.h"
#include "game/online/queue/PendingFiles.h"

SK_REGISTER(ServerEvents) {}

void Server::Install() {
    Client::queue->save = &Server::SaveRPCData;
    Client::queue->flush = &Server::Flush;
}

std::string Server::FileUser() {
    const std::string id = Identifys::UserId();
    if (PendingFiles::UsableUserId(id)) return id;
    MyDebug::Debug::LogError("the user id is no plain file name: its requests are not kept on disk");
    return {};
}

void Server::SaveRPCData(const std::string& text) {
    const std::string user = FileUser();
    if (user.empty()) return;
    PendingFiles::Append(PendingFiles::PendingName(user), text, OnlineSettings::Cipher());
}

void Server::Flush() {
    if (Client::StoredRequests().empty()) return;
    // Read before the list is taken below, as the choice belongs to the requests still stored.
    const bool withMask = Client::StoredWantMask();
    std::vector<std::string> texts;
    for (auto& item : Client::TakeStoredRequests()) texts.push_back(std::move(item.text));
    if (*sender)
        (*sender)(std::move(texts), withMask);
    else
        MyDebug::Debug::LogError("no batch sender: " + std::to_string(texts.size()) + " requests dropped");
}

void Server::LoadRPCData() {
    MyDebug::Debug::Log("persistent data folder: " + PendingFiles::Folder().string());
    // Cleared before the user check, so an unusable id leaves an empty list and not the requests
    // of the account before.
    Client::ClearStored();
    const std::string user = FileUser();
    if (user.empty()) return;
    Client::Restore(PendingFiles::MergeForSignIn(user, OnlineSettings::Cipher()), false);
}

void Server::ClearRPCData() {
    Client::ClearStored();
}

void Server::ReturnBatch(const std::string& userId) {
    if (!PendingFiles::UsableUserId(userId)) return;
    const auto items = PendingFiles::ReturnInFlight(userId, OnlineSettings::Cipher());
    // Only while the batch's user is still the current one: another user's items stay in their file.
    if (!items.empty() && userId == Identifys::UserId()) Client::Restore(items, true);
}

bool Server::SwitchUser(const std::string& userId) {
    if (!PendingFiles::UsableUserId(userId)) {
        MyDebug::Debug::LogError("account switch refused: the server's user id is no plain file name");
        return false;
    }
    // Cleared before the id changes: the stored requests belong to the old user, and the sender
    // stamps a batch with the id that is current when the batch is built.
    ClearRPCData();
    Identifys::UserId(userId);
    return true;
}

void ServerEvents::OnApplicationPause(bool pause) {
    if (pause && ObbManager::ObbLoaded()) Server::Flush();
}

void ServerEvents::OnApplicationQuit() {
    Server::Flush();
}
