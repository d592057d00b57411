/*
 * Carries errors from the log to the crash-report server in two stages. The log listener puts them
 * into a mutex-guarded inbox on whatever thread raised them; Update empties it, discards repeats
 * and excess by looking at the reports of the last minute, and starts a Post_Exception task for
 * each entry left. Nothing is collected before Start has made the inbox or after OnDestroy has let
 * it go.
 */
#include "game/data/log/LogReporter.h"

#include <mutex>
#include <utility>

#include "engine/scene/TypeBuilder.h"
#include "engine/time/Time.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/data/settings/GameConfigManager.h"

SK_REGISTER(LogReporter) {}

namespace {
// Set while this thread builds or sends a report: what it logs then is not reported again.
thread_local bool tPosting = false;
// Restores the earlier value instead of clearing the flag, so an inner scope does not end an outer
// one. The destructor also covers early returns.
struct PostingScope {
    bool was = tPosting;
    PostingScope() { tPosting = true; }
    ~PostingScope() { tPosting = was; }
};

constexpr double kWindowSeconds = 60;
}  // namespace

// Kept apart from the component so that a listener call already under way can finish with it after
// the component is gone; the mutex guards entries.
struct LogReporter::Inbox {
    std::mutex mutex;
    std::vector<Entry> entries;

    void Add(const std::string& condition, const std::string& stackTrace, engine::LogKind type) {
        if (type != engine::LogKind::Error && type != engine::LogKind::Exception) return;
        // The flag belongs to one thread, so errors that other threads log meanwhile are still
        // queued.
        if (tPosting) return;
        std::lock_guard lock(mutex);
        entries.push_back({condition, stackTrace, type});
    }
};

std::string LogReporter::Md5Sum(std::string_view strToEncrypt) {
    return EncryptionUtils::Md5Sum(strToEncrypt);
}

std::string LogReporter::Blank(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets) {
        // An empty string is found at every position, and as each insertion lengthens the text by
        // the three characters skipped, the loop would never end.
        if (secret.empty()) continue;
        // The search resumes behind the inserted "***", so the replacement itself is not scanned
        // again.
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text;
}

// HASH covers name, version and key joined without separators, in that order, so the server must
// join them the same way. The key itself is not a field of the form.
engine::Http::Fields LogReporter::ReportForm(const std::string& condition, const std::string& stackTrace,
                                             engine::LogKind type, const std::string& key) {
    const std::string name = "VHT2", version = "1.0";
    return {{"NAME", name},
            {"VERSION", version},
            {"CONDITION", condition},
            {"STACK", stackTrace},
            {"TYPE", type == engine::LogKind::Exception ? "Exception" : "Error"},
            {"EXTRA", "ADD EXTRA INFO HERE"},
            {"HASH", Md5Sum(name + version + key)}};
}

void LogReporter::ProcessExceptionReport(const std::string& condition, const std::string& stackTrace,
                                         engine::LogKind type) {
    if (inbox_) inbox_->Add(condition, stackTrace, type);
}

void LogReporter::Start() {
    inbox_ = std::make_shared<Inbox>();
    // The listener may outlive this component by a call on another thread: it holds the inbox.
    std::weak_ptr<Inbox> inbox = inbox_;
    listenerId_ = engine::Log::AddListener(
        [inbox](const std::string& message, const std::string& stack, engine::LogKind kind) {
            if (auto box = inbox.lock()) box->Add(message, stack, kind);
        });
    ProcessExceptionReport("123", "456", engine::LogKind::Exception);
}

void LogReporter::OnDestroy() {
    // The id is -1 until Start has registered the listener, so destruction before that removes
    // nothing.
    if (listenerId_ >= 0) engine::Log::RemoveListener(listenerId_);
    listenerId_ = -1;
    inbox_.reset();
}

bool LogReporter::SentWithinWindow(const Entry& e) const {
    for (const Sent& s : sent_)
        if (s.entry.type == e.type && s.entry.condition == e.condition && s.entry.stackTrace == e.stackTrace)
            return true;
    return false;
}

void LogReporter::Update() {
    if (!inbox_) return;
    std::vector<Entry> entries;
    {
        // The lock is held just for the swap, so logging threads hardly wait, and an error logged
        // on this thread during the loop below does not meet a mutex it already holds.
        std::lock_guard lock(inbox_->mutex);
        entries.swap(inbox_->entries);
    }
    // One time serves the whole batch, which keeps sent_ in time order, so expiry only has to look
    // at the front. A report sent at 10 s still counts at 69 s and is gone at 70 s.
    const double now = engine::Time::realtimeAsDouble();
    while (!sent_.empty() && now - sent_.front().at >= kWindowSeconds) sent_.pop_front();
    for (auto& e : entries) {
        if (SentWithinWindow(e)) {
            ++repeated_;
            continue;
        }
        // Repeats were sorted out above and take none of the allowance. Of six different entries
        // in one frame, with none sent recently, five go out and the sixth is counted and
        // discarded, not kept for later.
        if (static_cast<int>(sent_.size()) >= kMaxReportsPerMinute) {
            ++dropped_;
            continue;
        }
        // Has to copy the entry before the next line moves its strings away, or later comparisons
        // would see emptied texts.
        sent_.push_back({now, e});
        StartTask(Post_Exception(std::move(e.condition), std::move(e.stackTrace), e.type));
    }
}

// Takes its strings by value because the task runs on across frames, long after the batch in
// Update is gone.
engine::Task LogReporter::Post_Exception(std::string condition, std::string stackTrace,
                                         engine::LogKind type) {
    std::shared_ptr<engine::HttpRequest> request;
    {
        // The scope closes before the wait below: left set across frames, the flag would hide
        // unrelated errors of this thread.
        PostingScope posting;
        auto config = GameConfigManager::Config();
        if (!config || config->crashReportURL.empty()) co_return;
        const std::vector<std::string> secrets = {config->privateKey,     config->assetPrivateKey,
                                                  config->luaDebugKey,    config->iap_secret,
                                                  config->crashReportKey, config->resultSignKey};
        request = engine::Http::Post(
            config->crashReportURL + kPath,
            ReportForm(Blank(condition, secrets), Blank(stackTrace, secrets), type, config->crashReportKey),
            kTimeoutSeconds);
    }
    // The answer is of no use and a failed report is not tried again.
    while (request && !request->IsDone()) co_await engine::NextFrame();
}
