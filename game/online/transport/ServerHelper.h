#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Http.h"
#include "engine/scene/PerWorld.h"
#include "engine/time/Task.h"
#include "game/core/base/Hook.h"

// The batch sender: one batch at a time travels to the game server; a batch that gets no reply
// (time-out, transport error, an HTTP status outside 2xx) is offered for retry until it goes
// through, and flushes that arrive meanwhile wait and travel together as the next batch. The
// batch remembers its user, so its reply deletes that user's in-flight file even after a switch.
class ServerHelper {
public:
    static constexpr double kTimeoutSeconds = 60;

    struct Batch {
        std::vector<std::string> texts;
        bool withMask = false;
        std::string userId;  // whose in-flight file the batch owns; empty: none
    };

    // Makes the request queue send through this sender for this World.
    static void Install();

    static void InsertPrimaryQueue(std::vector<std::string> data, bool withMask);
    static void CheckPrimaryQuene();
    // The pending items that travel in this batch become the in-flight file.
    static void MovePrimaryData(const Batch& batch);
    static engine::Task Connect(Batch batch);
    static engine::Task ConnectFailed(Batch batch);
    // Deletes the batch user's in-flight file.
    static void CleanPrimary(const std::string& userId);

    static bool Running() { return state->running; }
    static const std::vector<std::string>& PrimaryQueue() { return state->primaryQueue; }

    // Where the retry dialog must wait: the loader scene, and a battle whose result page has not
    // finished showing.
    static inline Hook<bool()> inLoaderScene{"ServerHelper.inLoaderScene"};
    static inline Hook<bool()> battleFinishPending{"ServerHelper.battleFinishPending"};

private:
    struct State {
        std::vector<std::string> primaryQueue;
        bool primaryQueueWithMask = false;
        bool running = false;
        std::vector<engine::TaskHandle> tasks;
    };
    static void Start(engine::Task task);
    static inline engine::PerWorld<State> state;
};
