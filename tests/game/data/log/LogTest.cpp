/*
 * Checks the log switch and the error reporter together with the real preferences, settings file
 * and HTTP client. A local server records each posted form, and the settings written by the
 * fixture point the reporter at it. Logged errors leave only as the world runs, so tests log
 * something, step with Frames() and then look at the recorded forms. The reporter posts one test
 * report when it starts, and the expected counts include it. Time is that of the world: 30 frames
 * make a second, so limits per minute are tested without waiting.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/time/Time.h"
#include "game/core/base/MyDebug.h"
#include "game/core/crypto/EncryptionUtils.h"
#include "game/data/log/LogManager.h"
#include "game/data/log/LogReporter.h"
#include "game/data/settings/GameConfigManager.h"
#include "tests/support/TestSupport.h"

using engine::LogKind;
using Form = std::vector<std::pair<std::string, std::string>>;

namespace {

// Records the forms posted to the report path, in their field order.
class ReportServer {
public:
    // The handler runs on a thread of the server while the test reads on its own, so forms_ is
    // only touched under the mutex. Decoding is done before the lock is taken.
    ReportServer() {
        server_.Post(LogReporter::kPath, [this](const httplib::Request& req, httplib::Response& res) {
            Form form;
            // Split first and decoded afterwards, so an encoded & or = inside a value does not cut
            // it. The flag true turns + back into a space.
            for (const auto& part : Split(req.body, '&')) {
                auto eq = part.find('=');
                form.emplace_back(httplib::detail::decode_url(part.substr(0, eq), true),
                                  httplib::detail::decode_url(part.substr(eq + 1), true));
            }
            std::lock_guard lock(mutex_);
            forms_.push_back(std::move(form));
            res.set_content("ok", "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks until stop(), hence a thread of its own.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits until the server runs, but at most five seconds, so a failed start cannot hang the
        // tests.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ReportServer() {
        // Stopping makes the listening call return; joining first would wait for ever. The thread
        // must be joined before its object goes, or the program ends in std::terminate.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Gives out a copy, so the caller can walk through it without the lock while more forms
    // arrive.
    std::vector<Form> Forms() {
        std::lock_guard lock(mutex_);
        return forms_;
    }

private:
    // Keeps empty pieces: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece.
    static std::vector<std::string> Split(const std::string& s, char c) {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t at; (at = s.find(c, from)) != std::string::npos; from = at + 1)
            out.push_back(s.substr(from, at - from));
        out.push_back(s.substr(from));
        return out;
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Form> forms_;
};

std::string Field(const Form& form, const std::string& name) {
    for (const auto& [k, v] : form)
        if (k == name) return v;
    return "<none>";
}

class LogTest : public ::testing::Test {
protected:
    // Both keys go into the settings file, so the tests can search reports and log texts for them.
    static constexpr const char* kSecret = "srvKey-never-shown";
    static constexpr const char* kReportKey = "rk01234567";

    void SetUp() override {
        engine::Time::Reset();
        std::string tmpl = (std::filesystem::temp_directory_path() / "sk-log-XXXXXX").string();
        // mkdtemp writes the real name over the six X in place, so it needs the writable buffer,
        // and the path is taken from it only afterwards.
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        dir_ = tmpl;
        engine::DataFolder::SetRoot(dir_ / "data");
        ASSERT_TRUE(engine::Prefs::Open((dir_ / "prefs.db").string()));
        engine::Platform::SetSystemLanguage("English");
        world_ = std::make_unique<engine::World>();
        world_->AddHook(engine::FramePhase::Network, [] { engine::Http::Poll(); });
        WriteSettings(server_.Url());
    }
    void TearDown() override {
        // Requests end before the world whose hook polls them. The server is a member and outlives
        // both.
        engine::Http::Shutdown();
        world_.reset();
        engine::Prefs::Close();
        engine::Platform::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void WriteSettings(const std::string& reportUrl) {
        auto path = dir_ / "GameConfig.json";
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is handed over.
        std::ofstream(path) << R"({"privateKey": ")" << kSecret << R"(", "crashReportURL": ")" << reportUrl
                            << R"(", "crashReportKey": ")" << kReportKey
                            << R"(", "platformConfigs": [{"platform": "GooglePlay", "version": "2.3.4"}],
                               "currentPlatform": "GooglePlay"})";
        GameConfigManager::AssetPath(path.string());
    }
    // Each frame moves the world by 1/30 s, then pending requests are waited for. Results so
    // depend on the number of frames and not on how quickly the server answers.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world_->Frame(1.0 / 30);
            if (engine::Http::PendingCount() > 0) engine::Http::WaitAll(5);
        }
    }
    LogReporter* Reporter() { return world_->CreateObject("Reporter")->AddComponent<LogReporter>(); }

    std::filesystem::path dir_;
    ReportServer server_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(LogTest, TheSwitchAtStart) {
    struct Case {
        std::optional<int> stored;
        bool debugBuild, on;
    };
    // A stored preference wins over the build, and only 1 means on: 0, 2 and -1 are off even in a
    // debug build. The build decides only when nothing is stored. In a failure message 99 stands
    // for no preference.
    for (const Case& c :
         {Case{std::nullopt, false, false}, Case{std::nullopt, true, true}, Case{1, false, true},
          Case{0, true, false}, Case{2, true, false}, Case{-1, true, false}})
        EXPECT_EQ(LogManager::StartSwitch(c.stored, c.debugBuild), c.on)
            << (c.stored ? *c.stored : 99) << c.debugBuild;

    // Through the component: no preference lets this build decide; 2 reads as off.
    auto* m = world_->CreateObject("Log")->AddComponent<LogManager>();
    EXPECT_EQ(m->logOn(), MyDebug::Debug::isDebugBuild());
    engine::Prefs::SetInt(LogManager::LogOnKey, 2);
    // Init() is called again to take up the changed preference.
    m->Init();
    EXPECT_FALSE(m->logOn());
    // Off does not mean silent: errors still pass.
    EXPECT_EQ(MyDebug::Debug::logLevel(), MyDebug::LogLevel::ERROR);
    engine::Prefs::SetInt(LogManager::LogOnKey, 1);
    m->Init();
    EXPECT_EQ(MyDebug::Debug::logLevel(), MyDebug::LogLevel::ALL);
    EXPECT_EQ(LogManager::inst(), m);
}

TEST_F(LogTest, ToggleStoresAtOnceAndSaysSoWhateverTheLevel) {
    auto* m = world_->CreateObject("Log")->AddComponent<LogManager>();
    m->logOn(false);
    // At this level an Info line is normally held back, yet both toggle messages must appear
    // below.
    MyDebug::Debug::logLevel(MyDebug::LogLevel::ERROR);
    test_support::LogEntries log;
    for (bool expected : {true, false}) {
        m->ToggleLog();
        EXPECT_EQ(m->logOn(), expected);
        EXPECT_EQ(MyDebug::Debug::logLevel(), expected ? MyDebug::LogLevel::ALL : MyDebug::LogLevel::ERROR);
        // A second store opened on the same file sees only what has been written out, so it shows
        // that ToggleLog() does not leave the saving to a later moment.
        engine::PreferenceStore onDisk;  // what a restart would read
        ASSERT_TRUE(onDisk.Open((dir_ / "prefs.db").string()));
        EXPECT_EQ(onDisk.GetInt(LogManager::LogOnKey, -1), expected ? 1 : 0);
    }
    EXPECT_EQ(log.Count(LogKind::Info, "logOn : True"), 1);
    EXPECT_EQ(log.Count(LogKind::Info, "logOn : False"), 1);
}

TEST_F(LogTest, TheDeviceReportOnlyWhileOnInFixedWidthFields) {
    // Short texts are filled up to 50 characters, here 2 + 48. Longer ones, such as the 61 below,
    // are neither cut nor padded.
    EXPECT_EQ(LogManager::Field("ab"), "ab" + std::string(48, ' '));
    const std::string longText(61, 'x');
    EXPECT_EQ(LogManager::Field(longText), longText);

    // The stored switch is also the expected number of reports: 0 gives none, 1 gives one.
    for (int stored : {0, 1}) {
        engine::Prefs::SetInt(LogManager::LogOnKey, stored);
        test_support::LogEntries log;
        auto* o = world_->CreateObject("Log");
        o->AddComponent<LogManager>();
        Frames(1);
        const int reports = log.CountContaining(LogKind::Info, LogManager::Field("systemLanguage") + "\t");
        EXPECT_EQ(reports, stored) << stored;
        if (stored == 1) {
            // Relies on the device report being the last entry logged in this frame.
            const std::string& text = log.entries.back().message;
            for (const char* line : {"systemLanguage", "pltform", "version"})
                EXPECT_NE(text.find(line), std::string::npos);
            EXPECT_NE(text.find(LogManager::Field("pltform") + "\t" + LogManager::Field("GooglePlay") + "\n"),
                      std::string::npos);
            EXPECT_NE(text.find(LogManager::Field("version") + "\t" + LogManager::Field("2.3.4") + "\n"),
                      std::string::npos);
            // The report reads the same settings that hold the private key, so the key must be
            // shown to stay out.
            EXPECT_EQ(text.find(kSecret), std::string::npos);
        }
        engine::World::Destroy(o);
        // Lets the destroyed manager go before the next pass adds its own.
        Frames(1);
    }
}

TEST_F(LogTest, ErrorsAndExceptionsArePostedAsAFormWithoutSecrets) {
    Reporter();
    // The start-up report goes out here, ahead of the errors, which makes it forms[0].
    Frames(2);
    engine::Log::Warning("only a warning");
    engine::Log::Info("only news");
    engine::Log::Error(std::string("bad key ") + kSecret + " in the request");
    engine::Log::Exception("Update", "thrown");
    Frames(3);
    auto forms = server_.Forms();
    ASSERT_EQ(forms.size(), 3u);  // the start-up test report, the error, the exception
    // The two reports travel on connections of their own and may arrive in either order.
    if (Field(forms[1], "TYPE") != "Error") std::swap(forms[1], forms[2]);
    std::vector<std::string> names;
    for (const auto& [k, v] : forms[1]) names.push_back(k);
    // The order of the fields is checked as well, not only their presence.
    EXPECT_EQ(names,
              (std::vector<std::string>{"NAME", "VERSION", "CONDITION", "STACK", "TYPE", "EXTRA", "HASH"}));
    // HASH is the MD5 of NAME, VERSION and the report key joined without separators, so the key
    // takes part without being sent.
    EXPECT_EQ(forms[0], (Form{{"NAME", "VHT2"},
                              {"VERSION", "1.0"},
                              {"CONDITION", "123"},
                              {"STACK", "456"},
                              {"TYPE", "Exception"},
                              {"EXTRA", "ADD EXTRA INFO HERE"},
                              {"HASH", EncryptionUtils::Md5Sum(std::string("VHT21.0") + kReportKey)}}));
    // The private key is replaced by *** and the rest of the message stays readable.
    EXPECT_EQ(Field(forms[1], "CONDITION"), "bad key *** in the request");
    EXPECT_EQ(Field(forms[1], "TYPE"), "Error");
    EXPECT_EQ(Field(forms[2], "CONDITION"), "thrown");
    EXPECT_EQ(Field(forms[2], "TYPE"), "Exception");
    EXPECT_NE(Field(forms[2], "STACK").find("at Update"), std::string::npos);
    // Searches names' values in all forms, the start-up report included, for both keys.
    for (const auto& form : forms)
        for (const auto& [k, v] : form) {
            EXPECT_EQ(v.find(kSecret), std::string::npos) << k;
            EXPECT_EQ(v.find(kReportKey), std::string::npos) << k;
        }
    EXPECT_EQ(LogReporter::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(LogTest, AtMostAFewReportsAMinuteAlsoFromWorkerThreads) {
    LogReporter* r = Reporter();
    Frames(1);  // the test report
    // The texts differ by their number, so none counts as a repeat and only the limit per minute
    // can hold them back.
    std::thread worker([] {
        for (int i = 0; i < 20; ++i) engine::Log::Error("worker fault " + std::to_string(i));
    });
    worker.join();
    Frames(30);
    EXPECT_EQ(server_.Forms().size(), static_cast<size_t>(LogReporter::kMaxReportsPerMinute));
    // One test report and 20 worker errors make 21 attempts; those beyond the maximum are counted
    // as dropped.
    EXPECT_EQ(r->droppedReports(), 21 - LogReporter::kMaxReportsPerMinute);
    Frames(60 * 30);  // a minute later there is room again
    engine::Log::Error("later");
    Frames(2);
    // Exactly one more than before: dropped reports are not kept and sent later.
    ASSERT_EQ(server_.Forms().size(), static_cast<size_t>(LogReporter::kMaxReportsPerMinute) + 1);
    EXPECT_EQ(Field(server_.Forms().back(), "CONDITION"), "later");
}

TEST_F(LogTest, TheSameReportIsSentOnceAMinute) {
    LogReporter* r = Reporter();
    Frames(1);  // the test report
    // A fault of every frame: the same place, the same stack each time.
    int hook = world_->AddHook(engine::FramePhase::Network, [] { engine::Log::Error("every frame"); });
    Frames(3);
    world_->RemoveHook(hook);
    // Record() takes the stack as given. Condition and stack together decide what is a repeat, so
    // "at Aim" below is sent although its text is the same.
    engine::Log::Record(LogKind::Error, "null target", "at Fire");
    engine::Log::Record(LogKind::Error, "null target", "at Fire");
    engine::Log::Record(LogKind::Error, "null target", "at Aim");  // another place
    Frames(3);
    engine::Log::Record(LogKind::Error, "null target", "at Fire");  // the next frame, still a repeat
    Frames(3);
    auto forms = server_.Forms();
    ASSERT_EQ(forms.size(), 4u);  // fewer than the allowance: repeats are not merely capped
    std::vector<std::string> sent;
    for (const auto& form : forms) sent.push_back(Field(form, "TYPE") + " " + Field(form, "CONDITION"));
    // Sorted because the order of arrival is not fixed.
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"Error every frame", "Error null target", "Error null target",
                                              "Exception 123"}));
    // Three frames of the hook give two repeats, the second "at Fire" one, and the one in a later
    // frame another: 2 + 1 + 1 = 4.
    EXPECT_EQ(r->repeatedReports(), 4);
    EXPECT_EQ(r->droppedReports(), 0);  // repeats use none of the allowance

    Frames(60 * 30);  // a minute later the same fault is news again
    engine::Log::Record(LogKind::Error, "null target", "at Fire");
    Frames(2);
    ASSERT_EQ(server_.Forms().size(), 5u);
    EXPECT_EQ(Field(server_.Forms().back(), "STACK"), "at Fire");
    EXPECT_EQ(r->repeatedReports(), 4);
}

TEST_F(LogTest, AnErrorRaisedWhilePostingIsNotPostedAgain) {
    // Unusable settings log an error when the report reads them, inside the posting.
    auto broken = dir_ / "broken.json";
    // Valid JSON, but a list where the settings have to be an object.
    std::ofstream(broken) << "[1, 2]";
    const std::string good = GameConfigManager::AssetPath();
    GameConfigManager::AssetPath(broken.string());
    test_support::LogEntries log;
    LogReporter* r = Reporter();
    Frames(1);  // the test report finds no settings and sends nothing
    // Exactly one: if this error were reported in turn, that report would read the settings and
    // log again.
    EXPECT_EQ(log.CountContaining(LogKind::Error, "cannot be used"), 1);
    GameConfigManager::AssetPath(good);
    // With good settings back, anything still waiting would be posted now. The single form below
    // shows that nothing was.
    Frames(2);
    engine::Log::Error("first");
    Frames(3);
    auto forms = server_.Forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(Field(forms[0], "CONDITION"), "first");
    EXPECT_EQ(r->droppedReports(), 0);
}

TEST_F(LogTest, NothingIsReportedOnceTheReporterIsGone) {
    LogReporter* r = Reporter();
    Frames(2);
    engine::World::Destroy(r->gameObject());
    // The destruction takes effect within this frame, before the error is logged.
    Frames(1);
    engine::Log::Error("after");
    Frames(3);
    // Only the start-up report.
    EXPECT_EQ(server_.Forms().size(), 1u);
}

}  // namespace
