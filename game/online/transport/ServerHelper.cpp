/*
 * Sends queued requests to the game server, one form post at a time. InsertPrimaryQueue collects
 * texts; when nothing is running, CheckPrimaryQuene turns the whole queue into a batch, moves its
 * saved items to the in-flight file and starts Connect. The running flag stays set through
 * time-outs, errors and the retry dialog, so later texts wait until a reply arrives. Connect then
 * settles the in-flight file and calls CheckPrimaryQuene again for whatever has gathered.
 */
#include "game/online/transport/ServerHelper.h"

#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/time/TimeManager.h"
#include "game/data/local/Identifys.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/data/texts/LanguageManager.h"
#include "game/online/dispatch/OnlineSettings.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "game/online/queue/PendingFiles.h"
#include "game/online/queue/Server.h"
#include "game/online/wire/Wire.h"

namespace {

const Json kMask = Json{{"depth", 1000}, {"block", true}};

// Without a TimeManager the device's UTC seconds are used, cut to whole milliseconds: 12.3456 s
// gives 12345.
std::int64_t NowMs() {
    TimeManager* clock = TimeManager::inst();
    return static_cast<std::int64_t>(clock ? clock->ServerTime_MS()
                                           : TimeManager::DeviceUtcSeconds() * 1000.0);
}

struct Target {
    std::string url;
    Wire::FormValues form;
};

// The form of one attempt: a fresh envelope time and id around the batch's own item texts.
Target MakeTarget(const ServerHelper::Batch& batch) {
    Target t;
    try {
        if (auto config = GameConfigManager::Config()) {
            const PlatformConfig& platform = config->CurrentConfig();
            t.url = platform.URL();
            t.form.version = platform.version;
            t.form.platform = ToString(platform.platform);
        }
    } catch (const std::exception& e) {
        // The attempt goes on with the fields set so far.
        MyDebug::Debug::LogError(std::string("no game-server settings: ") + e.what());
    }
    t.form.language =
        ToString(LanguageManager::Exist() ? LanguageManager::inst()->Language() : SupportedLanguage{});
    // Names the batch's user, not the current one: a retry after an account switch still speaks
    // for the user whose requests these are.
    const Wire::Envelope envelope{batch.texts, batch.userId, Identifys::DeviceId(), NowMs(),
                                  Wire::NewEnvelopeId()};
    t.form.rpcData = Wire::Seal(Wire::EnvelopeText(envelope), OnlineSettings::Cipher());
    return t;
}

void Step(const std::string& what) {
    if (*PendingFiles::step) (*PendingFiles::step)(what);
}

}  // namespace

void ServerHelper::Install() {
    *Server::sender = [](std::vector<std::string> texts, bool withMask) {
        InsertPrimaryQueue(std::move(texts), withMask);
    };
}

void ServerHelper::Start(engine::Task task) {
    auto& tasks = state->tasks;
    // Finished tasks are dropped at each start, so the list does not grow with every batch sent.
    std::erase_if(tasks, [](const engine::TaskHandle& t) { return !t || t->finished(); });
    engine::TaskHandle handle = engine::Task::Start(std::move(task), "ServerHelper.Connect");
    if (!handle->finished()) state->tasks.push_back(std::move(handle));
}

void ServerHelper::InsertPrimaryQueue(std::vector<std::string> data, bool withMask) {
    State& s = *state;
    s.primaryQueue.insert(s.primaryQueue.end(), std::make_move_iterator(data.begin()),
                          std::make_move_iterator(data.end()));
    // One flush that wants the mask is enough: flushes of 2 and 3 texts that wait together become
    // one batch of 5, masked if either asked for it.
    s.primaryQueueWithMask = s.primaryQueueWithMask || withMask;
    if (!s.running) CheckPrimaryQuene();
}

// Does not look at the running flag, so callers must make sure that no batch is under way.
void ServerHelper::CheckPrimaryQuene() {
    State& s = *state;
    if (s.primaryQueue.empty()) return;
    Batch batch{std::move(s.primaryQueue), s.primaryQueueWithMask, Server::FileUser()};
    // A moved-from vector has no promised content, so it is emptied explicitly before new texts
    // arrive.
    s.primaryQueue.clear();
    s.primaryQueueWithMask = false;
    MovePrimaryData(batch);
    s.running = true;
    Start(Connect(std::move(batch)));
}

void ServerHelper::MovePrimaryData(const Batch& batch) {
    if (batch.userId.empty()) return;
    PendingFiles::MoveToInFlight(batch.userId, batch.texts, OnlineSettings::Cipher());
}

engine::Task ServerHelper::Connect(Batch batch) {
    if (batch.withMask) PageController::ShowPopPage("MaskPage", kMask);
    state->running = true;
    const Target target = MakeTarget(batch);
    auto request = engine::Http::Post(target.url, Wire::FormFields(target.form), kTimeoutSeconds);
    const double start = engine::Time::realtimeAsDouble();
    // A second limit beside the one given to Post: the wait ends after 60 seconds even if the
    // request never reports that it is done.
    while (!request->IsDone() && engine::Time::realtimeAsDouble() - start < kTimeoutSeconds)
        co_await engine::NextFrame();
    // Hidden before the outcome is looked at, so no path leaves the mask up.
    if (batch.withMask) PageController::HidePage("MaskPage");
    if (!request->IsDone()) {
        request->Cancel();
        MyDebug::Debug::LogError("www error : time out \n" + target.url);
        co_await ConnectFailed(std::move(batch));
        co_return;
    }
    if (!request->Succeeded()) {
        // The transport's text or "HTTP <status>": never the body, which may echo the request.
        MyDebug::Debug::LogError("www error : " + request->Error() + "\n" + target.url);
        co_await ConnectFailed(std::move(batch));
        co_return;
    }
    Step("reply");
    const bool read = JsonRPC::ParseJSONRPC(request->Text());
    Step("dispatched");
    // Cleared only after the reply is dispatched: requests flushed by its handlers join the queue
    // instead of starting a second batch.
    state->running = false;
    // An unreadable reply may not have been applied: its saved items go back in front.
    if (read)
        CleanPrimary(batch.userId);
    else
        Server::ReturnBatch(batch.userId);
    // Must follow the file step above: the next batch of the same user fills the same in-flight
    // file, and CleanPrimary would delete its items.
    CheckPrimaryQuene();
}

engine::Task ServerHelper::ConnectFailed(Batch batch) {
    while (inLoaderScene()) co_await engine::NextFrame();
    while (battleFinishPending()) co_await engine::NextFrame();
    // This coroutine ends once the dialog is shown, so the batch lives on in the retry callback. A
    // retry sends a copy and moves no file, as the saved items are in flight already.
    auto retry = std::make_shared<Batch>(std::move(batch));
    DialogFront::Show(
        "ConnectFailed", "ConnectFailedMsg", "Retry", [retry] { Start(Connect(*retry)); },
        Json{{"block", true}, {"depth", 1010}});
}

void ServerHelper::CleanPrimary(const std::string& userId) {
    MyDebug::Debug::Log("CleanSanbox");
    if (userId.empty()) return;
    PendingFiles::Delete(PendingFiles::InFlightName(userId));
}
