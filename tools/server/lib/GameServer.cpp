/*
 * Takes form posts over HTTP, applies each batch of requests to the sender's stored profile and
 * answers with a sealed list of reply items. The catch-all route passes a body to Handle, which
 * decodes it, takes the next scripted fault and lets Serve run the requests in order; Serve ends
 * its list with one profile update covering them all. Start binds the port before its thread
 * begins accepting, and Stop wakes held answers before it joins that thread. Worker threads share
 * the store, the fault script and the stopping flag.
 */
#include "tools/server/lib/GameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "tools/server/lib/AccountRules.h"
#include "tools/server/lib/Leaderboards.h"

namespace skserver {
namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The current UTC time as text, used as a new profile's creation time. gmtime_r fills a local
// struct, so worker threads calling this together share no buffer.
std::string NowText() {
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

}  // namespace

// options_ is declared first in the class and so is built first; the members after it read their
// settings from it. The account service's log lambda goes through `this`, so it also sees the
// replacement log set in the body.
GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)),
      store_(options_.database),
      accounts_(options_.database, [this](const std::string& line) { options_.log(line); }),
      rules_(RuleTables::Load(options_.tables), options_.rules),
      purchases_(options_.tables, options_.testPurchases) {
    if (!options_.log) options_.log = [](const std::string&) {};
    // Every batch that completes writes a leaderboard row and pay orders insert purchases, so both
    // tables must exist before the first request.
    store_.Transaction([](sqlite3* db) {
        Leaderboards::Setup(db);
        Purchases::Setup(db);
    });
    // Said here once, not at every batch.
    if (!options_.cipher.Usable())
        options_.log("the envelope key is shorter than 8 characters: envelopes travel unencrypted");
}

GameServer::~GameServer() {
    Stop();
}

// Binds, deepens the backlog, clears the stop flag and only then starts the accept thread. A
// failed bind throws before any thread exists, which is why Stop checks joinable().
int GameServer::Start(const std::string& host, int port) {
    http_ = std::make_unique<httplib::Server>();
    // A connection is served by one thread while it lives: closing after each answer lets
    // many clients share the threads.
    http_->set_keep_alive_max_count(1);
    http_->new_task_queue = [n = options_.threads] {
        return new httplib::ThreadPool(static_cast<size_t>(n));
    };
    // Registered first: the game's route takes every other path.
    http_->Post(AccountService::kPath, [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(accounts_.Handle(req.body), "application/json");
    });
    http_->Post("/pay", [this](const httplib::Request& req, httplib::Response& res) {
        std::map<std::string, std::string> order(req.params.begin(), req.params.end());
        try {
            res.set_content(purchases_.Pay(store_, order), "text/plain");
        } catch (const std::exception& e) {
            options_.log(std::string("a pay order failed: ") + e.what());
            res.status = 500;
        }
    });
    http_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Answer a = Handle(req.body);
        if (a.holdMs > 0) Hold(a.holdMs);
        res.status = a.status;
        res.set_content(a.body, "text/plain");
    });
    // The library listens with a backlog of 5, which drops connects of many clients at once (each
    // then waits a second for its retry); the socket is taken here and given a deep backlog.
    int listening = -1;
    // Setting this callback replaces the library's own socket options, so SO_REUSEADDR is set here
    // again. It runs during the bind below, while the captured local is still alive.
    http_->set_socket_options([&listening](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    host_ = host;
    // Both ways of binding give -1 on failure: port 0 yields whatever free port was found, and
    // port 4711 yields 4711 or -1.
    port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (port_ <= 0)
        throw std::runtime_error("game server: cannot listen on " + host + ":" + std::to_string(port));
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    {
        // Cleared so that a server started again after Stop can hold answers; left set, each Hold
        // would return at once.
        std::lock_guard lock(holdMutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // A stop before the thread runs its accept loop would not reach it: wait for the loop.
    while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    options_.log("listening at " + Url());
    return port_;
}

// Does nothing when no server exists, so calling it twice, or again from the destructor, is
// harmless. The flag is set and the waiters woken first, because a worker still in Hold would keep
// the join waiting until its time ran out.
void GameServer::Stop() {
    if (!http_) return;
    {
        std::lock_guard lock(holdMutex_);
        stopping_ = true;
    }
    holdWake_.notify_all();
    http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();
}

// Meaningful after Start, which sets host and port. The path needs no route of its own: it is
// neither the account path nor "/pay", so the catch-all takes it.
std::string GameServer::Url() const {
    return "http://" + host_ + ":" + std::to_string(port_) + "/VN/index.php";
}

std::string GameServer::PayUrl() const {
    return "http://" + host_ + ":" + std::to_string(port_) + "/pay";
}

std::string GameServer::AccountUrl() const {
    return "http://" + host_ + ":" + std::to_string(port_) + AccountService::kPath;
}

// Waits up to `ms` on the calling worker thread. The predicate keeps a spurious wake-up from
// ending the wait early and lets a call made after the stop flag was set return immediately.
void GameServer::Hold(int ms) {
    std::unique_lock lock(holdMutex_);
    holdWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

std::string GameServer::Reply(const Json& list) const {
    return Wire::Seal(Wire::HandleResponseText(list), options_.cipher);
}

// Decodes in three steps: form, sealed text, envelope. A failure in any of them, or an empty user
// id, answers 400 before a fault is taken, so an unreadable post uses up none of the script.
GameServer::Answer GameServer::Handle(const std::string& formBody) {
    const std::optional<Wire::FormValues> form = Wire::ParseForm(formBody);
    if (!form) return {400, "no batch", 0};
    const std::optional<std::string> text = Wire::Unseal(form->rpcData, options_.cipher);
    const std::optional<Wire::Envelope> envelope = text ? Wire::ParseEnvelope(*text) : std::nullopt;
    if (!envelope || envelope->userId.empty()) return {400, "unreadable batch", 0};
    // Delay waits here and then goes on to serve the batch. Http500 and ProcessError return before
    // Serve, so the batch is not applied and a resend can still take effect.
    std::optional<Fault> fault = faults_.Next();
    if (fault && fault->kind == Fault::Kind::Delay) Hold(fault->ms);
    if (fault && fault->kind == Fault::Kind::Http500) return {500, "server fault", 0};
    if (fault && fault->kind == Fault::Kind::ProcessError)
        return {200, Reply(Json::array({Wire::ErrorItem(fault->code, "forced")})), 0};
    // A lost answer or a garbled one comes after the batch was applied: the resend finds it done.
    const Json list = Serve(*envelope);
    if (fault && fault->kind == Fault::Kind::NoAnswer) return {504, "", fault->ms};
    if (fault && fault->kind == Fault::Kind::Garbage) return {200, "\x01<not a reply>", 0};
    return {200, Reply(list), 0};
}

// Runs the batch's requests in order on one user's profile and collects the reply items. A refused
// request adds an error item and the loop goes on; an exception drops all items gathered so far
// and answers with a single server error.
Json GameServer::Serve(const Wire::Envelope& batch) {
    Json list = Json::array();
    try {
        store_.WithUser(
            batch.userId, [](int64_t id) { return FreshProfile(id, NowText()); },
            [&](ServerStore::Batch& b) {
                Outcome all;
                Json& profile = b.user().profile;
                for (const std::string& text : batch.items) {
                    if (!b.FirstTime(text)) continue;  // a resend of an applied request
                    const std::optional<Wire::Item> item = Wire::ParseItem(text);
                    if (!item) {
                        list.push_back(Wire::ErrorItem("-32600", "malformed request"));
                        continue;
                    }
                    // Applied to a copy, so a refused request leaves nothing half done.
                    Json next = profile;
                    Outcome one;
                    const Json board = Leaderboards::Serve(b.db(), next, item->method, item->params);
                    // An array means the leaderboards took the request; null means it is not
                    // theirs. They only read the profile, so the copy can be dropped here.
                    if (board.is_array()) {
                        list.insert(list.end(), board.begin(), board.end());
                        continue;
                    }
                    std::vector<Json> replies;
                    if (IsAccountRequest(item->method))
                        ApplyAccountRequest(b, rules_.settings(), next, item->method, item->params, one,
                                            replies);
                    else
                        rules_.Apply(next, item->method, item->params, one, NowMs());
                    if (one.error) {
                        list.push_back(Wire::ErrorItem(one.error->first, one.error->second));
                        continue;
                    }
                    // The pay provider's pending purchases are credited when the player asks for
                    // the gold, or at the sign-in after a run that ended before it could ask.
                    if (item->method == "GetGold" || one.login) {
                        // Credits go into the copy before it replaces the profile, so gold and
                        // confirmations belong to the same accepted request.
                        const Json credited = purchases_.Credit(b.db(), next, NowMs());
                        list.insert(list.end(), credited.begin(), credited.end());
                    }
                    profile = std::move(next);
                    for (Json& reply : replies) list.push_back(std::move(reply));
                    all.changed.insert(one.changed.begin(), one.changed.end());
                    all.login = all.login || one.login;
                }
                // Done once after the loop, so the row and the closing update show the profile as
                // the whole batch left it. `all` holds the changed keys of accepted requests only.
                Leaderboards::Record(b.db(), profile);
                list.push_back(Wire::ReplyItem("UpdateProfile", rules_.Update(profile, all, NowMs())));
            });
    } catch (const std::exception& e) {
        options_.log(std::string("a batch failed: ") + e.what());
        return Json::array({Wire::ErrorItem("-32603", "server error")});
    }
    return list;
}

}  // namespace skserver
