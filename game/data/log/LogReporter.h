#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/Http.h"
#include "engine/scene/Component.h"
#include "engine/time/Task.h"

// Posts every error and uncaught exception of the engine's log, while it lives, to the crash-report
// server as a form. Entries may arrive on any thread; they are sent from the main thread, at most
// kMaxReportsPerMinute a minute, and an error raised by the sending itself is not sent again. A
// report the same as one sent in the last minute (a fault logged every frame, or twice from one
// place) is not sent again either. Secrets of the settings are blanked out of every report.
class LogReporter : public engine::Behaviour {
    SK_COMPONENT(LogReporter, engine::Behaviour)
public:
    static inline const std::string kPath = "/VHT2/ExceptionHandler.php";
    static constexpr int kMaxReportsPerMinute = 5;
    static constexpr double kTimeoutSeconds = 30;

    // The log callback: queues errors and exceptions, ignores the other kinds.
    void ProcessExceptionReport(const std::string& condition, const std::string& stackTrace,
                                engine::LogKind type);
    // Builds and sends one report, then waits across frames until the request has finished.
    engine::Task Post_Exception(std::string condition, std::string stackTrace, engine::LogKind type);
    static std::string Md5Sum(std::string_view strToEncrypt);

    // The report's form fields in order; `key` is the key shared with the server.
    static engine::Http::Fields ReportForm(const std::string& condition, const std::string& stackTrace,
                                           engine::LogKind type, const std::string& key);
    // `text` with every non-empty secret replaced by "***".
    static std::string Blank(std::string text, const std::vector<std::string>& secrets);

    // Reports not sent because the minute's allowance was used up.
    int droppedReports() const { return dropped_; }
    // Reports not sent because the same one went out within the last minute.
    int repeatedReports() const { return repeated_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Entry {
        std::string condition, stackTrace;
        engine::LogKind type;
    };
    struct Sent {
        double at;  // real time
        Entry entry;
    };
    struct Inbox;

    bool SentWithinWindow(const Entry& e) const;

    std::shared_ptr<Inbox> inbox_;
    int listenerId_ = -1;
    std::deque<Sent> sent_;  // the reports sent in the last minute
    int dropped_ = 0;
    int repeated_ = 0;
};
