#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "game/online/transport/ServerHelper.h"
#include "tests/game/online/support/OnlineTestSupport.h"

namespace {

// A request session killed (SIGKILL) at each file change and reply step in turn, in a child
// process; the parent then signs in again on the files left behind and sends everything.
class KillTest : public online_test::OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        UseServer(server.Url());
    }

    // What the last run left: a batch that never got its reply and one saved request.
    void LastRun(const std::string& user) {
        PendingFiles::Write(PendingFiles::InFlightName(user), {kA}, {});
        PendingFiles::Write(PendingFiles::PendingName(user), {kB}, {});
    }

    // Sign-in, two saved requests and a batch, then one more saved request with an unsaved one.
    void Session() {
        Server::LoadRPCData();
        Client::Request("PurchaseProps", Json::array({"P2"}));
        Client::RequestWithoutMask("ReceiveDailyBonus", Json::array({"{}"}));
        BatchEnds();
        Client::Request("PurchaseProps", Json::array({"P3"}));
        Client::RequestWithoutMask("GetGold", Json::array());
        BatchEnds();
    }

    std::set<std::string> OnDisk(const std::string& user) {
        std::set<std::string> out;
        for (const auto& name : {PendingFiles::PendingName(user), PendingFiles::InFlightName(user)})
            for (const auto& item : FileItems(name)) out.insert(item);
        return out;
    }

    struct Run {
        std::vector<std::string> steps;  // every step reached, the killed one last
        std::set<std::string> durable;   // every item that was on disk before the kill
    };
    // Runs the session in a child killed just before step `killAt` (never when 0).
    Run RunChild(const std::string& user, int killAt) {
        const auto record = dir_ / ("steps-" + user);
        engine::Http::Shutdown();  // the child starts its own transfers
        const pid_t pid = fork();
        if (pid == 0) {
            int n = 0;
            bool inHook = false;
            *PendingFiles::step = [&](const std::string& what) {
                if (inHook) return;
                inHook = true;
                std::ofstream out(record, std::ios::app);
                out << "step\t" << what << "\n";
                for (const auto& item : OnDisk(user)) out << "item\t" << item << "\n";
                out.close();
                inHook = false;
                if (++n == killAt) raise(SIGKILL);
            };
            Session();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_EQ(killAt > 0, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt;
        Run run;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) {
            const auto tab = line.find('\t');
            if (line.substr(0, tab) == "step")
                run.steps.push_back(line.substr(tab + 1));
            else
                run.durable.insert(line.substr(tab + 1));
        }
        return run;
    }

    static constexpr const char* kA = R"({"method":"PurchaseProps","params":["P0",1699999999000]})";
    static constexpr const char* kB = R"({"method":"PurchaseProps","params":["P1",1699999999500]})";
    online_test::StandIn server;
};

TEST_F(KillTest, AKillAtAnyStepLosesNothingAndResendsOnlyWhatTheServerMayHaveApplied) {
    Identifys::UserId("whole");
    LastRun("whole");
    const Run whole = RunChild("whole", 0);
    // Sign-in's merge, two saves, the move into flight, the reply and the clean-up, twice.
    ASSERT_GE(whole.steps.size(), 15u);
    EXPECT_EQ(server.Applied().size(), 6u);  // A, B, P2, the bonus, P3, the gold request

    for (int k = 1; k <= static_cast<int>(whole.steps.size()); ++k) {
        const std::string user = "k" + std::to_string(k);
        Identifys::UserId(user);
        LastRun(user);
        const size_t before = server.Applied().size();
        const Run run = RunChild(user, k);
        ASSERT_EQ(run.steps.size(), static_cast<size_t>(k));
        const std::string killed = run.steps.back();
        const auto appliedByChild = server.Applied();
        const std::set<std::string> applied(appliedByChild.begin() + before, appliedByChild.end());

        // Restart: sign in on what is left and send it all.
        Server::LoadRPCData();
        std::vector<std::string> recovered;
        for (const auto& item : Client::StoredRequests()) recovered.push_back(item.text);
        const std::set<std::string> unique(recovered.begin(), recovered.end());
        EXPECT_EQ(unique.size(), recovered.size()) << "doubled after a kill at " << k << " " << killed;
        for (const auto& item : run.durable)
            EXPECT_TRUE(applied.contains(item) || unique.contains(item))
                << "lost " << item << " after a kill at " << k << " " << killed;
        // Sent again although applied: only when the kill came after the server had answered and
        // before the in-flight file went.
        for (const auto& item : recovered) {
            if (!applied.contains(item)) continue;
            EXPECT_TRUE(killed == "reply" || killed == "dispatched" || killed == "delete ~" + user)
                << "resent " << item << " after a kill at " << k << " " << killed;
        }

        Client::RequestWithoutMask("GetGold", Json::array());
        ASSERT_TRUE(BatchEnds()) << k;
        EXPECT_TRUE(OnDisk(user).empty()) << k;
        const auto all = server.Applied();
        const std::set<std::string> appliedNow(all.begin() + before, all.end());
        for (const auto& item : run.durable) EXPECT_TRUE(appliedNow.contains(item)) << item;
    }
}

}  // namespace
