/*
 * Feeds server replies, error codes and profile updates to the dispatch layer and checks what
 * comes out: handler calls, dialogs, log lines and imported values. The fixture puts two handlers
 * within reach of replies, one that records its params in `calls` and one that throws, and counts
 * profile announcements in `updates`. Several tests walk a table of cases inside a single test
 * body, so recorded state carries over from row to row unless the loop clears it. Dialogs are
 * compared as flat strings and answered by button index, which is how the tests reach the code
 * behind a button.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/events/Messenger.h"
#include "game/core/json/KVJsonHelper.h"
#include "game/core/time/TimeManager.h"
#include "game/data/records/ProfileEvents.h"
#include "game/data/records/UserProfile.h"
#include "game/data/seams/PageController.h"
#include "game/data/settings/GameConfigManager.h"
#include "game/online/dispatch/OnlineSettings.h"
#include "game/online/dispatch/RPCModelServer.h"
#include "tests/game/data/records/RecordsTestSupport.h"

namespace {

using engine::LogKind;

class DispatchTest : public records_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The handler captures `this`, so it may run only while this fixture object lives; SetUp
        // registers a new one for each test.
        RPCModelServer::Register("TestEcho", [this](const Json& params) { calls.push_back(params); });
        RPCModelServer::Register("TestThrows", [](const Json&) { throw std::runtime_error("broken"); });
        // A static counter outlives the fixture object of one test, so it has to start again from
        // zero here.
        updates = 0;
        Messenger<>::AddListener(ProfileEvents::UserProfileUpdate, countUpdate);
    }
    void TearDown() override {
        // Adding and removing use the same static handler object, so the messenger is given the
        // very handler it was given in SetUp.
        Messenger<>::RemoveListener(ProfileEvents::UserProfileUpdate, countUpdate);
        RecordsTest::TearDown();
    }
    // Flattens each shown dialog to title/message/buttons, so one string comparison covers its
    // text, the order of its buttons and its blocking flag. A blocking dialog titled Error with
    // message 1520 and one button Ok reads "Error/1520/Ok/block".
    std::vector<std::string> Dialogs() {
        std::vector<std::string> out;
        for (const auto& d : *DialogFront::shown) {
            std::string line = d.title + "/" + d.message;
            for (const auto& b : d.buttons) line += "/" + b.text;
            // The object test comes first, so value() is not asked of options that hold something
            // else.
            if (d.options.is_object() && d.options.value("block", false)) line += "/block";
            out.push_back(line);
        }
        return out;
    }
    static Json Parse(const char* text) { return KVJsonHelper::Deserialize(text); }

    std::vector<Json> calls;
    static inline int updates = 0;
    static inline const Messenger<>::Handler countUpdate = [] { ++updates; };
};

// A bad item must not stop the items after it: in "a number between", 5 raises 1560, yet the
// params 1 and 3 both reach the handler.
TEST_F(DispatchTest, TheListDispatchRunsEveryItemAndShowsItsErrorCodes) {
    struct Case {
        const char* name;
        const char* reply;
        std::vector<std::string> dialogs;
        std::vector<Json> calls;
    };
    // An empty list gives 1520, a reply that is no list 1559, an item that is no object 1560, and
    // an item with an unknown or absent method 1558. Absent params reach the handler as null. A
    // handler that throws shows no dialog and leaves only a log line.
    const Case cases[] = {
        {"nothing to do", R"([{"method": "DoNothing", "params": null}])", {}, {}},
        {"empty", "[]", {"Error/1520/Ok/block"}, {}},
        {"no list", R"({"method": "TestEcho"})", {"Error/1559/Ok/block"}, {}},
        {"a number between",
         R"([{"method": "TestEcho", "params": 1}, 5, {"method": "TestEcho", "params": 3}])",
         {"Error/1560/Ok/block"},
         {1, 3}},
        {"unknown handler",
         R"([{"method": "Nope", "params": 1}, {"method": "TestEcho", "params": 2}])",
         {"Error/1558/Ok/block"},
         {2}},
        {"no method",
         R"([{"params": 1}, {"method": "TestEcho", "params": 2}])",
         {"Error/1558/Ok/block"},
         {2}},
        {"no params", R"([{"method": "TestEcho"}])", {}, {nullptr}},
        {"a handler fails",
         R"([{"method": "TestThrows", "params": 1}, {"method": "TestEcho", "params": 2}])",
         {},
         {2}},
    };
    for (const auto& c : cases) {
        DialogFront::shown->clear();
        calls.clear();
        RPCModelServer::HandleResponse(Parse(c.reply));
        EXPECT_EQ(Dialogs(), c.dialogs) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
    // The log is not cleared between rows, so this is the sum over the table: one from "unknown
    // handler" and one from "no method".
    EXPECT_EQ(Logged(LogKind::Error, "No Such Method"), 2);
    EXPECT_EQ(Logged(LogKind::Error, "reply handler TestThrows failed: broken"), 1);
}

TEST_F(DispatchTest, ServerErrorsShowTheirDialogsAndActions) {
    // The hooks below hold these locals by reference, so they may fire only while this test body
    // is running.
    int store = 0, reload = 0, quit = 0;
    std::vector<std::string> failed;
    engine::Platform::SetUrlOpener([&](const std::string&) { ++store; });
    RPCModelServer::reloadSignIn.Install([&] { ++reload; });
    RPCModelServer::quit.Install([&] { ++quit; });
    RPCModelServer::verificationFailed.Install([&](const std::string& m) { failed.push_back(m); });
    struct Case {
        const char* code;
        const char* dialog;  // "" when nothing shows
        int* counter;        // what its first button does
    };
    // -40 gets a plain, non-blocking dialog although -400 and -40017 begin with the same
    // characters and lead to Quit. The button texts "Ok" and "OK" differ, and the comparison is
    // case-sensitive.
    const Case cases[] = {
        {"-32097", "Info/-32097/Upgrade/Skip/block", &store},
        {"-32098", "Info/-32098/Upgrade/block", &store},
        {"-32300", "Info/-32300/Ok/block", &store},
        {"-32006", "Info/-32006/Reload/block", &reload},
        {"-32015", "Info/-32015/Reload/block", &reload},
        {"-32009", "Error/-32009/Quit/block", &quit},
        {"-400", "Error/-400/Quit/block", &quit},
        {"-40017", "Error/-40017/Quit/block", &quit},
        {"-40", "Info/-40/OK", nullptr},
        {"-32052", "Info/-32052/OK", nullptr},
        {"7", "Info/7/OK", nullptr},
        {"-34400", "", nullptr},
    };
    for (const auto& c : cases) {
        DialogFront::shown->clear();
        // Rows share counters, so the press is measured as a difference: `store` stands at 1 when
        // the second row starts and must be 2 after it.
        const int before = c.counter ? *c.counter : 0;
        RPCModelServer::ProcessError(Json::array({c.code, "msg"}));
        if (!*c.dialog) {
            EXPECT_TRUE(DialogFront::shown->empty()) << c.code;
            continue;
        }
        EXPECT_EQ(Dialogs(), std::vector<std::string>{c.dialog}) << c.code;
        DialogFront::Press(0);
        if (c.counter) {
            EXPECT_EQ(*c.counter, before + 1) << c.code;
        }
    }
    // The hook fires once over all the rows, and it receives the message of the error, not its
    // code.
    EXPECT_EQ(failed, std::vector<std::string>{"msg"});
    // Not a list, or short: no dialog for the first, the table's last row for the second.
    DialogFront::shown->clear();
    RPCModelServer::ProcessError("-32009");
    EXPECT_TRUE(DialogFront::shown->empty());
    RPCModelServer::ProcessError(Json::array({"-32009"}));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"Error/-32009/Quit/block"});
}

TEST_F(DispatchTest, SkippingAnUpgradeRunsTheReplyItemOfItsMessage) {
    // The message of this error is itself a reply item in JSON text. Button 1, Skip, dispatches
    // it, and the array [7] arrives whole as the params.
    RPCModelServer::ProcessError(Json::array({"-32097", R"({"method": "TestEcho", "params": [7]})"}));
    ASSERT_TRUE(DialogFront::Press(1));
    EXPECT_EQ(calls, std::vector<Json>{Json::array({7})});
    for (const char* bad : {R"({"method": "Nope", "params": 1})", "not json"}) {
        // Empties the error log, so the count below belongs to this row alone. Text that does not
        // parse is reported just like an unknown method.
        TakeErrors();
        RPCModelServer::SkipUpgrade(bad);
        EXPECT_EQ(Logged(LogKind::Error, "No Such Method"), 1) << bad;
    }
}

TEST_F(DispatchTest, TheReplyEnvelopeOpensOrShowsItsCode) {
    struct Case {
        const char* body;
        bool read;
        std::vector<std::string> dialogs;
    };
    // The result tells whether the envelope was readable, not whether a handler ran: an unknown
    // method still returns true, with 1556 shown. A body that is no JSON object gives 1555, and
    // another protocol version gives 1557.
    const Case cases[] = {
        {R"({"jsonrpc": "2.0", "method": "TestEcho", "params": {"a": 1}})", true, {}},
        {R"({"jsonrpc": "2.0", "method": "Nope", "params": 1})", true, {"Error/1556/Ok/block"}},
        {"[1, 2]", false, {"Error/1555/Ok/block"}},
        {"<html>", false, {"Error/1555/Ok/block"}},
        {R"({"jsonrpc": "1.0", "method": "TestEcho", "params": 1})", false, {"Error/1557/Ok/block"}},
    };
    for (const auto& c : cases) {
        DialogFront::shown->clear();
        EXPECT_EQ(JsonRPC::ParseJSONRPC(c.body), c.read) << c.body;
        EXPECT_EQ(Dialogs(), c.dialogs) << c.body;
    }
    // `calls` is not cleared in the loop, so this also proves that the "1.0" row was refused
    // before its TestEcho ran. The list is a named variable because a comma inside braces would
    // split the macro's arguments.
    const std::vector<Json> expected = {Json{{"a", 1}}};
    EXPECT_EQ(calls, expected);
}

TEST_F(DispatchTest, AProfileUpdateImportsTimeProfileAndSwitchesThenAnnouncesItself) {
    // The clock has to exist before the update, since the test reads the imported ServerTime back
    // from it.
    auto* clock = world_->CreateObject("TimeManager")->AddComponent<TimeManager>();
    RPCModelServer::UpdateProfile(Json::array());
    EXPECT_EQ(Logged(LogKind::Error, "params not correct"), 1);
    EXPECT_EQ(updates, 0);

    // Goes through the registered name rather than the method itself. Values may come as texts:
    // "12" is imported as 12 and "TRUE" as true.
    RPCModelServer::Call("UpdateProfile", Parse(R"({"Gold": "12", "id": 5, "ServerTime": 1800000000000,
        "IAPEnable": "TRUE", "PointsWallVisible": false, "UpgradeInfo": "v2 is out"})"));
    EXPECT_EQ(UserProfile::inst().Gold(), 12);
    EXPECT_EQ(UserProfile::inst().id(), 5);
    EXPECT_EQ(clock->ServerTime_MS(), 1800000000000.0);
    EXPECT_TRUE(RPCModelServer::Switches().iapEnable);
    EXPECT_FALSE(RPCModelServer::Switches().pointWallVisible);
    EXPECT_EQ(engine::Prefs::GetString("UpgradeInfo"), "v2 is out");
    EXPECT_TRUE(UserProfile::inst().IsProfileImported());
    EXPECT_EQ(updates, 1);

    // An empty update still completes; 12.5 gold is 12; an update list without entries is walked
    // (nothing to fetch) and the import goes on.
    RPCModelServer::UpdateProfile(Parse(R"({"Gold": 12.5, "UpdateList": {}})"));
    Frames(3);
    EXPECT_EQ(UserProfile::inst().Gold(), 12);
    RPCModelServer::UpdateProfile(Json::object());
    // One announcement per completed import: the full update, the one with the empty UpdateList
    // and the empty object. The refused array added none.
    EXPECT_EQ(updates, 3);
}

TEST_F(DispatchTest, ALoginAnnouncementWaitsForOkAndABrokenOneNeverStopsTheImport) {
    // The announcement's content is JSON text inside the JSON, hence the escaped quotes. Until the
    // dialog is answered, neither the gold nor the announcement of the update goes through.
    RPCModelServer::UpdateProfile(Parse(R"({"Gold": 40,
        "LoginAnnouncement": {"content": "{\"title\": \"News\", \"message\": \"Hello\"}"}})"));
    EXPECT_EQ(Dialogs(), std::vector<std::string>{"News/Hello/Ok/block"});
    EXPECT_EQ(UserProfile::inst().Gold(), 0);
    EXPECT_EQ(updates, 0);
    // Pressing the button resumes the held import, which then sets the gold and announces the
    // update.
    DialogFront::Press();
    EXPECT_EQ(UserProfile::inst().Gold(), 40);
    EXPECT_EQ(updates, 1);

    const std::pair<const char*, const char*> broken[] = {
        {R"({"Gold": 41, "LoginAnnouncement": "soon"})", "LoginAnnouncement dict is null"},
        {R"({"Gold": 42, "LoginAnnouncement": {"content": "[1]"}})",
         "LoginAnnouncement content is no object"},
    };
    int gold = 41;
    for (const auto& [update, logged] : broken) {
        DialogFront::shown->clear();
        RPCModelServer::UpdateProfile(Parse(update));
        EXPECT_EQ(Logged(LogKind::Error, logged), 1) << update;
        EXPECT_TRUE(DialogFront::shown->empty()) << update;
        // The increment happens after the comparison, so the rows expect 41 and then 42, matching
        // the Gold in their updates.
        EXPECT_EQ(UserProfile::inst().Gold(), gold++) << update;
    }
    EXPECT_EQ(updates, 3);
}

TEST_F(DispatchTest, AKeyTooShortForDesIsReportedOnceAndNeverQuoted) {
    const auto path = dir_ / "ShortKey.json";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the settings are read from it.
    std::ofstream(path)
        << R"({"privateKey": "k3y", "encrypt": true, "platformConfigs": [{"platform": "Official"}]})";
    GameConfigManager::AssetPath(path.string());
    // Drops a manager that already exists, so settings loaded from an earlier file do not stay in
    // use.
    if (GameConfigManager::Exist()) engine::World::DestroyImmediate(GameConfigManager::inst()->gameObject());
    TakeErrors();
    EXPECT_FALSE(OnlineSettings::ReportCipher());
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("shorter than 8 characters"), std::string::npos);
    // The key itself must stay out of the log; the message may give only the required length.
    EXPECT_EQ(errors[0].find("k3y"), std::string::npos);
    // Requests say nothing more: a reply opens as plain text.
    EXPECT_TRUE(JsonRPC::ParseJSONRPC(R"({"jsonrpc": "2.0", "method": "DoNothing", "params": null})"));
    EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
