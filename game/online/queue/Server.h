#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/PerWorld.h"

// The request queue behind Client: saved requests go to the current user's pending-request file,
// a flush hands every stored request, in order, to the sender as one batch.
class Server {
public:
    // The batch sender (ServerHelper::InsertPrimaryQueue): the item texts and the mask choice.
    using Sender = std::function<void(std::vector<std::string> texts, bool withMask)>;
    static inline engine::PerWorld<Sender> sender;

    // Plugs the queue into Client for this World.
    static void Install();

    // Appends one item text to the pending-request file.
    static void SaveRPCData(const std::string& text);
    // Nothing stored: nothing sent.
    static void Flush();
    // Sign-in: the in-flight file's items, then the pending ones, become the stored list; the
    // pending-request file holds them all.
    static void LoadRPCData();
    // Empties the stored list; the files stay.
    static void ClearRPCData();
    // Puts a failed batch's saved items back in front, on disk and in the stored list.
    static void ReturnBatch(const std::string& userId);

    // The user whose files the queue uses: Identifys::UserId when it is a plain file name, else
    // empty (logged), and then no file is touched.
    static std::string FileUser();
    // The one way a server-supplied user id becomes the current one: one that is no plain file
    // name is refused with a log and nothing changes. Clears the stored list.
    static bool SwitchUser(const std::string& userId);
};

// Flushes when the application pauses (once the expansion file is loaded) and when it quits.
class ServerEvents : public engine::Behaviour {
    SK_COMPONENT(ServerEvents, engine::Behaviour)
public:
    // The engine has no pause event on the desktop yet; a driver that has one calls this.
    void OnApplicationPause(bool pause);
    void OnApplicationQuit() override;
};
