/*
 * Runs the Http client against a real HTTP server on the loopback interface, inside the test
 * process. The test thread starts requests and turns Http::Poll until they are done, while the
 * server calls HttpTest::Serve on a thread for each connection and the path picks the answer.
 * Gates joins the two sides: a handler waits on a name until the test opens it, which lets a test
 * decide what is in flight and what finishes first. Teardown has to shut the client down, open the
 * gates and then stop the server, in that order.
 */
#include "engine/net/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/net/LoopbackServer.h"

namespace {

using engine::Http;
using engine::HttpRequest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Server handlers that must hold a response back wait on a named gate the test opens.
class Gates {
public:
    // Blocks the calling handler until its gate or all gates are open. The 5 s cap keeps a gate
    // that nobody opens from holding a server thread for good; the handler then goes on as if it
    // had been opened.
    void Wait(const std::string& name) {
        std::unique_lock lock(mutex_);
        // Counted before the wait, so Arrived() tells the test that a request has reached the
        // server while its answer is still held. The count never goes down: a request that was let
        // through or cancelled stays in it.
        ++arrived_;
        cv_.wait_for(lock, 5s, [&] { return all_ || open_.count(name) > 0; });
    }
    // An opened name stays open, so it does not matter whether the handler or the test gets there
    // first.
    void Open(const std::string& name) {
        std::lock_guard lock(mutex_);
        open_.insert(name);
        // Wakes all waiters because handlers waiting for different names share one condition
        // variable. Waking just one could pick a handler whose gate is still shut.
        cv_.notify_all();
    }
    // Lets go of handlers whose gate was never named, as teardown needs before it can join their
    // threads.
    void OpenAll() {
        std::lock_guard lock(mutex_);
        all_ = true;
        cv_.notify_all();
    }
    int Arrived() {
        std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    // Guards all the fields below, which handler threads and the test thread both use.
    std::mutex mutex_;
    std::condition_variable cv_;
    std::set<std::string> open_;
    int arrived_ = 0;
    bool all_ = false;
};

// Bytes that are the same on each run but differ from place to place, starting 0, 187, 119, so a
// lost, doubled or swapped piece of a download shows up in the comparison.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return bytes;
}

// Compresses in one call and returns an empty string on failure. Adding 16 to the window bits of
// 15 makes zlib write a gzip header and trailer in place of its own.
std::string Gzip(const std::string& text) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst case for this size, so a single deflate call with Z_FINISH has
    // room to end the stream.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&z, Z_FINISH);
    // The buffer was made for the worst case; cut it to what was really written.
    out.resize(z.total_out);
    deflateEnd(&z);
    // Z_STREAM_END alone means that the whole input and the trailer are out.
    return result == Z_STREAM_END ? out : std::string();
}

// Undoes form encoding in a single pass, so a plus that comes from "%2B" is not turned into a
// space afterwards. A percent sign without two characters after it is copied as it stands, and two
// that are no hex number make std::stoi throw.
std::string FormDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size()) {
            // "%26" gives 0x26 = 38, which is '&'. Bytes above 127 are put back one at a time,
            // which rebuilds UTF-8 text.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits before it decodes, so an escaped '&' or '=' stays inside its name or value. Order and
// repeated names are kept, as the post test compares both.
Http::Fields ParseForm(const std::string& body) {
    Http::Fields fields;
    size_t start = 0;
    // For "a=1" the end is 3 and the next start is 4, past the size, which ends the loop. The
    // second condition keeps an empty body from giving one empty field.
    while (start <= body.size() && !body.empty()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        // The first '=' divides the pair and later ones belong to the value. Without one the whole
        // pair is the name.
        size_t eq = pair.find('=');
        fields.emplace_back(FormDecode(pair.substr(0, eq)),
                            eq == std::string::npos ? "" : FormDecode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

class HttpTest : public ::testing::Test {
protected:
    // Done once for the suite, as the environment belongs to the whole process and has to be set
    // before the first request.
    static void SetUpTestSuite() {
        // A proxy from the environment must not swallow loopback traffic.
        setenv("no_proxy", "127.0.0.1", 1);
        // Both spellings are set, since HTTP clients differ in which one they read.
        setenv("NO_PROXY", "127.0.0.1", 1);
    }

    void SetUp() override {
        // The handler holds a pointer to this fixture, so the server's threads must be joined
        // before the fixture goes. TearDown sees to that.
        port_ = server_.Start(
            [this](const sktest::LoopbackRequest& req, sktest::LoopbackReply& reply) { Serve(req, reply); });
        // Start returns 0 when it could not listen.
        ASSERT_GT(port_, 0);
    }

    // Runs on the server's connection threads, several at a time. It may read the constant bodies
    // freely, but what changes must go through mutex_ or gates_.
    void Serve(const sktest::LoopbackRequest& req, sktest::LoopbackReply& reply) {
        const std::string& path = req.path;
        // The rest of the path after the prefix, or nothing when it does not match: "/status/404"
        // gives "404". Searching backwards from position 0 compares at the start alone.
        auto after = [&](const std::string& prefix) {
            return path.rfind(prefix, 0) == 0 ? std::optional(path.substr(prefix.size())) : std::nullopt;
        };
        if (path == "/echo") {
            // The content type goes on the first line and the raw body after it, so the test can
            // check both from one answer.
            reply.Send(200, req.Header("content-type") + "\n" + req.body);
        } else if (auto code = after("/status/")) {
            reply.Send(std::stoi(*code), "body " + *code);
        } else if (path == "/big") {
            reply.Send(200, std::string(big_.begin(), big_.end()));
        } else if (path == "/big-chunked") {
            // No length up front: the client learns the size only as the body arrives.
            reply.StartChunked(200);
            // 8 MiB in pieces of 64 KiB makes 128 chunks. The min would cover a shorter last
            // piece.
            for (size_t at = 0; at < big_.size(); at += 64 << 10)
                reply.Chunk(&big_[at], std::min<size_t>(64 << 10, big_.size() - at));
            reply.EndChunked();
        } else if (path == "/text") {
            std::string accepted = req.Header("accept-encoding");
            {
                // The test thread reads this field, so it is written under the lock, which is let
                // go before the slow send.
                std::lock_guard lock(mutex_);
                acceptEncoding_ = accepted;
            }
            // Compressed just for clients that say they can read it, so the test sees whether the
            // client asked and whether it decodes.
            if (accepted.find("gzip") != std::string::npos) {
                reply.Send(200, gzippedText_, "Content-Encoding: gzip\r\n");
            } else {
                reply.Send(200, text_);
            }
        } else if (auto left = after("/redirect/")) {
            // Counts down one hop at a time, so /redirect/5 takes five redirects before it answers
            // "end".
            int n = std::stoi(*left);
            if (n > 0) {
                reply.Send(302, "", "Location: /redirect/" + std::to_string(n - 1) + "\r\n");
            } else {
                reply.Send(200, "end");
            }
        } else if (path == "/stall") {
            reply.StartChunked(200);
            // Sends 4096 bytes and then falls silent. No test opens this gate by name, so the
            // client has a part of the body and no end to it.
            const std::string part(4096, 'x');
            reply.Chunk(part.data(), part.size());
            gates_.Wait("stall");
            reply.EndChunked();
        } else if (auto name = after("/gate/")) {
            gates_.Wait(*name);
            reply.Send(200, *name);
        } else {
            reply.Send(404, "");
        }
    }

    // The client goes first so that no transfer is left waiting. The gates must open before Stop,
    // which joins the handler threads and would otherwise sit out their 5 s waits. The log comes
    // last, as one test adds a listener that captures its locals.
    void TearDown() override {
        Http::Shutdown();
        gates_.OpenAll();
        server_.Stop();
        engine::Log::Reset();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The frame loop, bounded.
    static bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        auto deadline = Clock::now() + limit;
        for (;;) {
            // Polls before it asks, so the condition is tested at least once after a Poll even
            // when the limit is tiny. Completion and callbacks come about inside this call, on the
            // test's thread.
            Http::Poll();
            if (done()) return true;
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
    }

    // True means that the request is over, not that it succeeded. It gives up after PollUntil's 3
    // s even if the request was given longer.
    static bool Finish(const std::shared_ptr<HttpRequest>& req) {
        return PollUntil([&] { return req->IsDone(); });
    }

    sktest::LoopbackServer server_;
    int port_ = 0;
    Gates gates_;
    std::mutex mutex_;
    std::string acceptEncoding_;
    // 8 MiB, which is also more than a post's default reply limit, as
    // BodiesOverTheLimitFailWithNothingKept needs.
    const std::vector<uint8_t> big_ = Pattern(8u << 20);
    // 20000 numbered lines, 208890 bytes in all, and repetitive enough to be far smaller when
    // compressed.
    const std::string text_ = [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "line " + std::to_string(i) + "\n";
        return s;
    }();
    // Must stay below text_: members are initialised in the order they are declared, and this one
    // is made from it.
    const std::string gzippedText_ = Gzip(text_);
};

TEST_F(HttpTest, PostSendsFieldsInOrderFormEncoded) {
    // Chosen to trip an encoder: text beyond ASCII, the separators inside names and values, a plus
    // and a percent sign, an empty value, a line break and a name that comes twice.
    const Http::Fields fields = {
        {"name", "Ünïcødé 名前 🎉"}, {"q", "a&b=c"},     {"plus", "1+1 %20 ok"}, {"empty", ""},
        {"name", "second"},         {"line", "a\r\nb"}, {"k&=y", "key too"},    {"~-._", "*'()!"},
    };
    auto req = Http::Post(Url("/echo"), fields, 2.0);
    ASSERT_TRUE(Finish(req));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    EXPECT_EQ(req->Status(), 200);
    EXPECT_EQ(req->Error(), "");

    std::string text = req->Text();
    size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(text.substr(0, newline), "application/x-www-form-urlencoded");
    // Compared after decoding, so the test does not care which characters the client chose to
    // escape. Comparing the lists also checks the order and the repeated name.
    EXPECT_EQ(ParseForm(text.substr(newline + 1)), fields);
}

TEST_F(HttpTest, GetDownloadsLargeBodyIntact) {
    auto req = Http::Get(Url("/big"), 5.0);
    ASSERT_TRUE(Finish(req));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    // The size comes first, so a body cut short is told apart from one with wrong bytes.
    ASSERT_EQ(req->Bytes().size(), big_.size());
    EXPECT_TRUE(req->Bytes() == big_);
}

TEST_F(HttpTest, BodiesOverTheLimitFailWithNothingKept) {
    struct Case {
        const char* path;
        size_t limit;
        bool ok;
    };
    // A limit equal to the size passes and one byte less fails, so the limit is inclusive. The
    // body of /status/404 is "body 404", 8 bytes against a limit of 3, and the error must name the
    // limit and not the status.
    const Case cases[] = {
        {"/big", big_.size(), true},
        {"/big", big_.size() - 1, false},  // declared length
        {"/big-chunked", big_.size(), true},
        {"/big-chunked", big_.size() - 1, false},  // no length: stopped while arriving
        {"/text", text_.size(), true},
        {"/text", text_.size() - 1, false},  // small on the wire, over the limit once decoded
        {"/status/404", 3, false},           // error pages are held to it too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        auto req = Http::Get(Url(c.path), 5.0, c.limit);
        ASSERT_TRUE(Finish(req));
        EXPECT_EQ(req->Succeeded(), c.ok) << req->Error();
        if (!c.ok) {
            EXPECT_EQ(req->Error(), "response body over " + std::to_string(c.limit) + " bytes");
            EXPECT_TRUE(req->Bytes().empty());
        }
    }
    // A post's answer is expected to be short unless the caller says otherwise.
    auto post = Http::Post(Url("/big"), {}, 5.0);
    // The same 8 MiB answer twice: the post above has no limit of its own and is held to the
    // default, while this one raises it to the exact size.
    auto allowed = Http::Post(Url("/big"), {}, 5.0, big_.size());
    ASSERT_TRUE(Finish(post));
    ASSERT_TRUE(Finish(allowed));
    EXPECT_EQ(post->Error(), "response body over " + std::to_string(Http::kMaxPostReplyBytes) + " bytes");
    EXPECT_TRUE(allowed->Succeeded()) << allowed->Error();
}

TEST_F(HttpTest, AcceptsCompressedResponses) {
    auto req = Http::Get(Url("/text"), 2.0);
    ASSERT_TRUE(Finish(req));
    ASSERT_TRUE(req->Succeeded()) << req->Error();
    EXPECT_EQ(req->Text(), text_);
    // Written by a server thread, so it is read under the same lock.
    std::lock_guard lock(mutex_);
    EXPECT_NE(acceptEncoding_.find("gzip"), std::string::npos) << acceptEncoding_;
}

TEST_F(HttpTest, HttpStatusDecidesSuccess) {
    struct Case {
        int code;
        bool ok;
    };
    for (Case c : {Case{200, true}, Case{201, true}, Case{404, false}, Case{500, false}}) {
        SCOPED_TRACE(c.code);
        auto req = Http::Get(Url("/status/" + std::to_string(c.code)), 2.0);
        ASSERT_TRUE(Finish(req));
        EXPECT_EQ(req->Succeeded(), c.ok);
        EXPECT_EQ(req->Status(), c.code);
        // A request that succeeded has an empty error; a refused one names its status.
        EXPECT_EQ(req->Error(), c.ok ? "" : "HTTP " + std::to_string(c.code));
        EXPECT_EQ(req->Text(), "body " + std::to_string(c.code));  // error pages are kept
    }
}

TEST_F(HttpTest, FollowsAtMostFiveRedirects) {
    auto five = Http::Get(Url("/redirect/5"), 2.0);
    // Needs one redirect more than the client will follow, so it fails although the server would
    // have answered "end" at the next hop.
    auto six = Http::Get(Url("/redirect/6"), 2.0);
    ASSERT_TRUE(Finish(five));
    ASSERT_TRUE(Finish(six));
    EXPECT_TRUE(five->Succeeded()) << five->Error();
    EXPECT_EQ(five->Status(), 200);
    EXPECT_EQ(five->Text(), "end");
    EXPECT_FALSE(six->Succeeded());
    EXPECT_NE(six->Error().find("redirect"), std::string::npos) << six->Error();
}

TEST_F(HttpTest, TimesOutWithinTheLimit) {
    // Silent server, and one that sends part of the body then stalls: no partial data survives.
    for (const char* path : {"/gate/slow", "/stall"}) {
        SCOPED_TRACE(path);
        auto start = Clock::now();
        // Neither gate is opened during the test, so the server stays silent for up to 5 s and the
        // client's 0.3 s limit has to end the request.
        auto req = Http::Get(Url(path), 0.3);
        ASSERT_TRUE(Finish(req));
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_FALSE(req->Succeeded());
        EXPECT_NE(req->Error().find("timed out"), std::string::npos) << req->Error();
        // For /stall 4096 bytes did arrive, and they must not be passed off as a body.
        EXPECT_TRUE(req->Bytes().empty());
        // The lower bound leaves a little slack for timers under the 0.3 s. The upper one lies
        // well below the gates' 5 s, so passing shows that the client stopped by itself.
        EXPECT_GE(elapsed, 0.25);
        EXPECT_LT(elapsed, 2.0);
    }
}

TEST_F(HttpTest, TransportFailuresReportCurlText) {
    // Bound but not listening: connections are refused, and no other test can take the port.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then tells which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    struct Case {
        std::string url;
        std::string fragment;
    };
    const Case cases[] = {
        {refused, "connect"},
        {"file:///etc/hostname", "file"},  // only the web, never local files
        {"", ""},
        {"http://[::1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto req = Http::Get(c.url, 2.0);
        ASSERT_TRUE(Finish(req));
        EXPECT_FALSE(req->Succeeded());
        // No HTTP answer was received, so there is no status to report.
        EXPECT_EQ(req->Status(), 0);
        EXPECT_TRUE(req->Bytes().empty());
        EXPECT_FALSE(req->Error().empty());
        EXPECT_NE(req->Error().find(c.fragment), std::string::npos) << req->Error();
    }
    close(sock);
}

TEST_F(HttpTest, RequestsInFlightCompleteInNetworkOrder) {
    const std::vector<std::string> names = {"a", "b", "c"};
    std::vector<std::string> order;
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    for (const auto& name : names) {
        reqs.push_back(Http::Get(Url("/gate/" + name), 3.0));
        // Records completion as the callbacks see it; the body is the gate's name, which
        // identifies the request.
        reqs.back()->OnDone([&order](HttpRequest& r) { order.push_back(r.Text()); });
    }
    // All three reach the server before any answer: they really are in flight together.
    ASSERT_TRUE(PollUntil([&] { return gates_.Arrived() == 3; }));
    EXPECT_EQ(Http::PendingCount(), 3);

    std::set<int> held = {0, 1, 2};
    // Opened in an order other than the one they were started in, so a client that finished them
    // in starting order would fail.
    for (int i : {2, 0, 1}) {
        gates_.Open(names[i]);
        held.erase(i);
        ASSERT_TRUE(Finish(reqs[i]));
        EXPECT_TRUE(reqs[i]->Succeeded()) << reqs[i]->Error();
        // The requests still held must not be finished along with the one just let through.
        for (int j : held) EXPECT_FALSE(reqs[j]->IsDone()) << names[j];
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Http::PendingCount(), 0);
}

TEST_F(HttpTest, CallbackFiresOnlyFromPollOnThePollingThread) {
    int calls = 0;
    std::thread::id thread;
    auto req = Http::Get(Url("/status/200"), 2.0);
    req->OnDone([&](HttpRequest&) {
        ++calls;
        thread = std::this_thread::get_id();
    });
    // Nothing polls during this sleep. The answer may have come in, but neither IsDone nor the
    // callback may show it before Poll runs.
    std::this_thread::sleep_for(200ms);  // the server has answered long ago
    EXPECT_FALSE(req->IsDone());
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(PollUntil([&] { return calls > 0; }));
    EXPECT_EQ(thread, std::this_thread::get_id());
    // One more Poll after the callback has run, to show that it does not fire again.
    Http::Poll();
    EXPECT_EQ(calls, 1);

    // Asked for after completion: the next Poll fires it, not OnDone itself.
    int late = 0;
    // The request is already done here, so a callback run from inside OnDone would show in the
    // next check.
    req->OnDone([&](HttpRequest&) { ++late; });
    EXPECT_EQ(late, 0);
    Http::Poll();
    Http::Poll();
    EXPECT_EQ(late, 1);
}

TEST_F(HttpTest, ClientKeepsDroppedRequestUntilDone) {
    std::string text;
    std::weak_ptr<HttpRequest> weak;
    {
        auto req = Http::Get(Url("/status/200"), 2.0);
        req->OnDone([&](HttpRequest& r) { text = r.Text(); });
        // A weak pointer watches the request without keeping it alive, so what it sees is the
        // client's own hold on it.
        weak = req;
    }
    // The test's last handle went with the block, yet the transfer and its callback are still to
    // come.
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(PollUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "body 200");
    EXPECT_TRUE(weak.expired());  // released once its callback ran
}

TEST_F(HttpTest, CallbackExceptionsAreLoggedAndCallbacksMayStartRequests) {
    std::vector<std::string> logged;
    engine::Log::SetConsole(false);
    // Just the exceptions are gathered, so other log lines cannot upset the comparison at the end.
    engine::Log::AddListener([&](const std::string& message, const std::string&, engine::LogKind kind) {
        if (kind == engine::LogKind::Exception) logged.push_back(message);
    });
    std::string chained;
    auto first = Http::Get(Url("/status/200"), 2.0);
    first->OnDone([&](HttpRequest&) {
        // Starts a request from within Poll and drops its handle at once; the client has to take
        // it on in the middle of its own pass and keep it.
        Http::Get(Url("/status/201"), 2.0)->OnDone([&](HttpRequest& r) { chained = r.Text(); });
        // Thrown after the second request was started. It must neither leave Poll nor take that
        // request down with it.
        throw std::runtime_error("boom");
    });
    ASSERT_TRUE(PollUntil([&] { return !chained.empty(); }));
    EXPECT_EQ(chained, "body 201");
    EXPECT_EQ(logged, (std::vector<std::string>{"boom"}));
}

TEST_F(HttpTest, CancelStopsTransferAndSilencesCallback) {
    int calls = 0;
    auto req = Http::Get(Url("/gate/x"), 3.0);
    req->OnDone([&](HttpRequest&) { ++calls; });
    // Waits until the server holds the request, so the cancel meets a transfer under way and not
    // one yet to start.
    ASSERT_TRUE(PollUntil([&] { return gates_.Arrived() == 1; }));
    req->Cancel();
    // Takes effect at once, without a Poll in between.
    EXPECT_TRUE(req->IsDone());
    EXPECT_FALSE(req->Succeeded());
    EXPECT_EQ(req->Error(), "cancelled");
    EXPECT_EQ(Http::PendingCount(), 0);
    gates_.Open("x");
    // The condition is never true, so this simply polls for 100 ms and gives a callback that
    // should stay silent the time to fire.
    PollUntil([] { return false; }, 100ms);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, CancelAllSilencesEverythingIncludingTheRestOfAPoll) {
    int calls = 0;
    auto done = Http::Get(Url("/status/200"), 2.0);
    ASSERT_TRUE(Finish(done));
    // Cancelling has to drop this callback as well, though its request finished before and is no
    // longer in flight.
    done->OnDone([&](HttpRequest&) { ++calls; });  // due at the next Poll
    auto waiting = Http::Get(Url("/gate/w"), 3.0);
    waiting->OnDone([&](HttpRequest&) { ++calls; });
    Http::CancelAll();
    EXPECT_EQ(Http::PendingCount(), 0);
    EXPECT_EQ(waiting->Error(), "cancelled");
    EXPECT_TRUE(done->Succeeded());  // a finished result stays readable
    PollUntil([] { return false; }, 50ms);
    EXPECT_EQ(calls, 0);

    // Three answers land in one Poll; the first callback cancels everything, the others stay silent.
    std::vector<std::shared_ptr<HttpRequest>> reqs;
    for (int i = 0; i < 3; ++i) {
        reqs.push_back(Http::Get(Url("/gate/together"), 3.0));
        reqs.back()->OnDone([&](HttpRequest&) {
            ++calls;
            Http::CancelAll();
        });
    }
    ASSERT_TRUE(PollUntil([&] { return gates_.Arrived() == 3; }));  // the cancelled one never left
    gates_.Open("together");
    // Sleeps without polling, so the three answers gather and the next Poll finds them together.
    std::this_thread::sleep_for(100ms);
    PollUntil([] { return false; }, 100ms);
    // The first part left the count at 0, so this 1 is the callback that did the cancelling.
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpTest, WaitAllBlocksUntilDoneOrLimit) {
    int calls = 0;
    auto a = Http::Get(Url("/gate/a"), 3.0);
    auto b = Http::Get(Url("/gate/b"), 3.0);
    a->OnDone([&](HttpRequest&) { ++calls; });
    b->OnDone([&](HttpRequest&) { ++calls; });
    // Both gates are shut, so the 50 ms run out. The requests are left running and not cancelled,
    // as the count shows.
    EXPECT_FALSE(Http::WaitAll(0.05));
    EXPECT_EQ(Http::PendingCount(), 2);
    gates_.Open("a");
    gates_.Open("b");
    EXPECT_TRUE(Http::WaitAll(3.0));
    EXPECT_EQ(Http::PendingCount(), 0);
    // The test never polls here, so WaitAll has to run the callbacks itself.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(a->Succeeded() && b->Succeeded());
}

}  // namespace
