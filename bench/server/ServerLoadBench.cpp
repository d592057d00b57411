// 200 clients of one server, each sending 50 batches one after another over libcurl, as the game
// does (one batch in flight per client). Every tenth batch is a resend of the one before, as after a
// lost answer. Afterwards every user must hold exactly its 50 purchases: none lost, none doubled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Http.h"
#include "game/online/wire/Wire.h"
#include "tools/server/lib/GameServer.h"

namespace {

constexpr int kClients = 200;
constexpr int kBatches = 50;
constexpr double kTimeLimitSeconds = 120;  // the whole run; past it the bench fails

struct Client {
    std::string user;
    int sent = 0;  // batches answered
    std::vector<std::string> last;
    std::chrono::steady_clock::time_point started;
};

std::vector<std::string> NextItems(Client& c, int batch) {
    if (batch % 10 == 9) return c.last;  // the same texts again
    std::vector<std::string> items = {
        Wire::ItemText("PurchaseProps", Json::array({"P1"}), 1'000'000 + batch)};
    if (batch == 0) items.push_back(Wire::ItemText("LoginWithChannel", Json::array({"", "English", "0"}), 1));
    return items;
}

void BM_ServerLoad(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sk-bench-server-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        std::filesystem::remove(dir / "load.db");
        skserver::ServerOptions options;
        options.database = (dir / "load.db").string();
        options.tables = std::filesystem::path(SK_SOURCE_DIR) / "content/datapack/tables";
        skserver::GameServer server(options);
        server.Start();

        std::vector<Client> clients(kClients);
        std::vector<double> latencies;
        latencies.reserve(kClients * kBatches);
        int failures = 0, done = 0;
        std::function<void(Client&)> send = [&](Client& c) {
            c.last = NextItems(c, c.sent);
            Wire::Envelope e{c.last, c.user, "bench", 0, Wire::NewEnvelopeId()};
            c.started = std::chrono::steady_clock::now();
            engine::Http::Post(server.Url(),
                               Wire::FormFields({"1.0.0", "Official", "English", Wire::EnvelopeText(e)}), 30)
                ->OnDone([&](engine::HttpRequest& r) {
                    latencies.push_back(std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - c.started)
                                            .count());
                    if (!r.Succeeded())
                        ++failures;  // sent again below, as the game's retry would
                    else if (++c.sent == kBatches) {
                        ++done;
                        return;
                    }
                    send(c);
                });
        };
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kClients; ++i) {
            clients[i].user = "load-" + std::to_string(i);
            send(clients[i]);
        }
        double elapsed = 0;
        while (done < kClients && elapsed < kTimeLimitSeconds) {
            engine::Http::Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // the server needs the cores
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        engine::Http::Shutdown();
        server.Stop();
        if (done < kClients) {
            state.SkipWithError("the load did not finish in time");
            break;
        }
        // Each user: one sign-in and 45 distinct purchases (every tenth batch was a resend).
        constexpr int kDistinct = kBatches - kBatches / 10;
        for (const Client& c : clients) {
            auto user = server.store().Find(c.user);
            const int packs = user ? user->profile["PurchasedProps"].value("P1", 0) : -1;
            if (packs != 5 * kDistinct || server.store().AppliedCount(c.user) != kDistinct + 1) {
                state.SkipWithError(("requests lost or doubled for " + c.user).c_str());
                break;
            }
        }
        std::sort(latencies.begin(), latencies.end());
        state.counters["batches_per_s"] = static_cast<double>(latencies.size()) / elapsed;
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
        state.counters["transport_failures"] = failures;
        state.counters["seconds"] = elapsed;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ServerLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
