/*
 * Runs HTTP GET and POST requests side by side on one curl multi handle, without blocking the
 * caller. Start sets up a transfer and stores it in `active`; Poll then moves the transfers along,
 * records the results of those that ended and fires their callbacks. Nothing progresses between
 * calls to Poll or WaitAll. Apart from curl's one-time setup nothing here is locked, so all calls
 * must come from one thread.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

long TimeoutMs(double seconds) {
    if (!(seconds > 0)) return 0;  // curl: 0 = no limit
    // Rounding up keeps a tiny limit from turning into 0, which would mean no limit: 0.0004 s
    // gives 1 ms, and 1.5 s gives 1500.
    double ms = std::ceil(seconds * 1000.0);
    // Checked before the cast, because converting a double that does not fit into a long is
    // undefined.
    if (ms >= static_cast<double>(LONG_MAX)) return LONG_MAX;
    return ms < 1.0 ? 1 : static_cast<long>(ms);
}

int ClampToInt(long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Everything but the RFC 3986 unreserved characters is percent-encoded, so '&', '=', '+' and
// UTF-8 bytes in values survive any form decoder.
void AppendEncoded(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    // The bytes must be unsigned: a negative char would give a bad index into hex. The two UTF-8
    // bytes of an e with acute accent become %C3%A9, and a space becomes %20.
    for (unsigned char ch : s) {
        bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                     ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (plain) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
}

}  // namespace

std::string Http::EncodeForm(const Fields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        // Even a field with an empty key and value adds '=', so `out` is empty only before the
        // first field. The pairs a, 1 and b, "x y" give a=1&b=x%20y.
        if (!out.empty()) out += '&';
        AppendEncoded(out, key);
        out += '=';
        AppendEncoded(out, value);
    }
    return out;
}

struct HttpClient {
    // curl may write up to CURL_ERROR_SIZE bytes into this buffer without being told its size.
    static_assert(sizeof(HttpRequest::errorBuffer_) >= CURL_ERROR_SIZE);

    CURLM* multi = nullptr;
    // The shared pointer keeps a request alive while curl holds raw pointers into it, even if the
    // caller has dropped its own.
    std::unordered_map<CURL*, std::shared_ptr<HttpRequest>> active;
    // Done requests whose callback was set after completion; fired at the next Poll.
    std::vector<std::shared_ptr<HttpRequest>> due;
    // Bumped by CancelAll so a Poll that is firing callbacks stops firing the rest.
    unsigned epoch = 0;

    // Never destroyed: requests held in game statics may still reach it during exit.
    static HttpClient& Instance() {
        static HttpClient* client = new HttpClient();
        return *client;
    }

    // Gives null when curl cannot be set up. The global setup runs once, but the multi handle is
    // made again on the first request after Shutdown.
    CURLM* Multi() {
        static std::once_flag once;
        static bool globalOk = false;
        std::call_once(once, [] {
            CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
            globalOk = code == CURLE_OK;
            if (!globalOk)
                Log::Error(std::string("HTTP: curl_global_init failed: ") + curl_easy_strerror(code));
        });
        if (globalOk && !multi) multi = curl_multi_init();
        return multi;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* req = static_cast<HttpRequest*>(user);
        size_t length = size * count;
        // Subtracting cannot wrap, since this check keeps the stored size within maxBytes_; adding
        // the lengths could. With a limit of 10 and 8 bytes stored, a piece of 3 is refused
        // because only 2 fit.
        if (length > req->maxBytes_ - req->bytes_.size()) {
            req->overLimit_ = true;
            return 0;  // curl fails the transfer with a write error
        }
        // An exception must not travel through curl's C code.
        try {
            req->bytes_.insert(req->bytes_.end(), data, data + length);
        } catch (...) {
            return 0;  // out of memory: curl fails the transfer with a write error
        }
        return length;
    }

    // A null `fields` means GET, otherwise POST. The result is never null: a request that could
    // not start comes back already done with its error set, and a callback given to it fires at
    // the next Poll.
    std::shared_ptr<HttpRequest> Start(const std::string& url, const Http::Fields* fields,
                                       double timeoutSeconds, size_t maxBytes) {
        std::shared_ptr<HttpRequest> req(new HttpRequest());
        req->maxBytes_ = maxBytes;
        CURLM* m = Multi();
        CURL* easy = m ? curl_easy_init() : nullptr;
        if (!easy) {
            Fail(*req, "HTTP: cannot start a transfer");
            return req;
        }
        CURLcode code = CURLE_OK;
        // The first option that fails sticks in `code` and turns the remaining calls into no-ops,
        // so one check after them is enough.
        auto set = [&](CURLoption option, auto value) {
            if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
        };
        set(CURLOPT_ERRORBUFFER, req->errorBuffer_);
        set(CURLOPT_PRIVATE, static_cast<void*>(req.get()));
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_NOSIGNAL, 1L);
        // Addresses can come from servers; nothing but the web.
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, 5L);
        set(CURLOPT_ACCEPT_ENCODING, "");
        set(CURLOPT_TIMEOUT_MS, TimeoutMs(timeoutSeconds));
        // A declared length over the limit fails before any of the body arrives; the write
        // callback holds the limit for bodies of unknown or compressed length.
        set(CURLOPT_MAXFILESIZE_LARGE,
            static_cast<curl_off_t>(std::min<uintmax_t>(maxBytes, std::numeric_limits<curl_off_t>::max())));
        set(CURLOPT_WRITEFUNCTION, &HttpClient::OnWrite);
        set(CURLOPT_WRITEDATA, static_cast<void*>(req.get()));
        if (fields) {
            // curl keeps only a pointer to the POST data, so the encoded body has to live in the
            // request until Release.
            req->body_ = Http::EncodeForm(*fields);
            set(CURLOPT_POST, 1L);
            set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->body_.size()));
            set(CURLOPT_POSTFIELDS, req->body_.c_str());
        } else {
            set(CURLOPT_HTTPGET, 1L);
        }
        if (code != CURLE_OK) {
            curl_easy_cleanup(easy);
            Fail(*req, curl_easy_strerror(code));
            return req;
        }
        CURLMcode added = curl_multi_add_handle(m, easy);
        if (added != CURLM_OK) {
            curl_easy_cleanup(easy);
            Fail(*req, curl_multi_strerror(added));
            return req;
        }
        // Set only once the multi handle has accepted the transfer, so Release deals only with
        // handles that were added.
        req->easy_ = easy;
        active.emplace(easy, req);
        return req;
    }

    static void Fail(HttpRequest& req, std::string error) {
        req.done_ = true;
        req.error_ = std::move(error);
    }

    // The order matters: the easy handle leaves the multi handle before it is destroyed, and the
    // body goes last because curl points into it until then.
    void Release(HttpRequest& req) {
        auto* easy = static_cast<CURL*>(req.easy_);
        if (multi) curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        req.easy_ = nullptr;
        req.body_.clear();
        req.body_.shrink_to_fit();
    }

    void Finish(HttpRequest& req, CURLcode code) {
        // The status must be read before Release destroys the handle. It stays 0 when no response
        // came.
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(req.easy_), CURLINFO_RESPONSE_CODE, &status);
        req.status_ = ClampToInt(status);
        // curl reports the first code for a declared length over the limit. A write error alone
        // could also mean that memory ran out in OnWrite, so overLimit_ tells the two apart.
        if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && req.overLimit_)) {
            req.error_ = "response body over " + std::to_string(req.maxBytes_) + " bytes";
            req.bytes_.clear();
            req.bytes_.shrink_to_fit();
        } else if (code != CURLE_OK) {
            req.error_ =
                req.errorBuffer_[0] ? std::string(req.errorBuffer_) : std::string(curl_easy_strerror(code));
            // A cut-off body must not pass for data.
            req.bytes_.clear();
            req.bytes_.shrink_to_fit();
        } else if (status < 200 || status > 299) {
            // The body is kept here, unlike in the branches above: a 404 sets the error "HTTP 404"
            // and leaves the server's answer readable.
            req.error_ = "HTTP " + std::to_string(status);
        }
        Release(req);
        req.done_ = true;
    }

    // The request leaves `active` before this is called.
    void Abort(HttpRequest& req) {
        Release(req);
        req.bytes_.clear();
        req.bytes_.shrink_to_fit();
        req.status_ = 0;
        req.error_ = "cancelled";
        req.done_ = true;
    }

    void CancelAll() {
        ++epoch;
        // Moving the map out empties `active` before the first Abort, as Abort requires, and the
        // local copy keeps the requests alive through the loop.
        auto running = std::move(active);
        active.clear();
        for (auto& [easy, req] : running) {
            req->cancelled_ = true;
            req->onDone_ = nullptr;
            Abort(*req);
        }
        auto waiting = std::move(due);
        due.clear();
        // Requests in `due` are already done, so Cancel only silences them and leaves their
        // results alone.
        for (auto& req : waiting) req->Cancel();
    }

    static void Fire(HttpRequest& req) {
        if (!req.onDone_) return;
        // The callback is taken out before it runs, so it fires once. It may set another through
        // OnDone, which then waits for the next Poll.
        auto callback = std::move(req.onDone_);
        req.onDone_ = nullptr;
        Guard("HttpRequest::OnDone", [&] { callback(req); });
    }
};

// The callback never runs inside this call. On a running request it is stored, replacing any
// earlier one, until Poll sees the transfer end; on a finished one it is queued for the next Poll.
// Setting it twice on a finished request queues it twice, but Fire finds nothing the second time.
void HttpRequest::OnDone(std::function<void(HttpRequest&)> callback) {
    if (cancelled_) return;
    onDone_ = std::move(callback);
    if (done_ && onDone_) HttpClient::Instance().due.push_back(shared_from_this());
}

void HttpRequest::Cancel() {
    cancelled_ = true;
    onDone_ = nullptr;
    // A finished request keeps its result and only loses its callback. One that is not done is
    // still in `active`, so the lines below can take it out and abort it.
    if (done_) return;
    auto keep = shared_from_this();  // the client may hold the last reference
    HttpClient& client = HttpClient::Instance();
    client.active.erase(static_cast<CURL*>(easy_));
    client.Abort(*this);
}

std::shared_ptr<HttpRequest> Http::Post(const std::string& url, Fields fields, double timeoutSeconds,
                                        size_t maxBytes) {
    return HttpClient::Instance().Start(url, &fields, timeoutSeconds, maxBytes);
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, double timeoutSeconds, size_t maxBytes) {
    return HttpClient::Instance().Start(url, nullptr, timeoutSeconds, maxBytes);
}

void Http::Poll() {
    HttpClient& client = HttpClient::Instance();
    std::vector<std::shared_ptr<HttpRequest>> batch;
    // Swapping fixes the set for this call: callbacks queued while the batch fires go into the
    // emptied `due` and wait for the next Poll.
    batch.swap(client.due);
    if (client.multi) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(client.multi, &running);
        if (mc != CURLM_OK) Log::Error(std::string("HTTP: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(client.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // msg dies with the handle; copy first.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = client.active.find(easy);
            if (it == client.active.end()) continue;
            // Moved out before the erase, which would otherwise drop what may be the last
            // reference.
            auto req = std::move(it->second);
            client.active.erase(it);
            client.Finish(*req, code);
            batch.push_back(std::move(req));
        }
    }
    // Callbacks run last, with the client consistent: they may start, cancel or poll requests.
    unsigned epoch = client.epoch;
    for (auto& req : batch) {
        if (client.epoch != epoch) {
            req->Cancel();  // a callback cancelled everything; the rest must stay silent
            continue;
        }
        HttpClient::Fire(*req);
    }
}

int Http::PendingCount() {
    // Finished requests whose callbacks still wait in `due` are not counted; WaitAll checks both.
    return static_cast<int>(HttpClient::Instance().active.size());
}

void Http::CancelAll() {
    HttpClient::Instance().CancelAll();
}

void Http::Shutdown() {
    // The transfers must be removed and cleaned up before the multi handle they belong to.
    CancelAll();
    HttpClient& client = HttpClient::Instance();
    if (client.multi) {
        curl_multi_cleanup(client.multi);
        client.multi = nullptr;
    }
}

// Polls at least once, even with a limit of 0, and returns true once nothing is running or waiting
// to fire. Callbacks run inside it, and requests they start are waited for too.
bool Http::WaitAll(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    HttpClient& client = HttpClient::Instance();
    for (;;) {
        Poll();
        if (client.active.empty() && client.due.empty()) return true;
        double left = maxSeconds - std::chrono::duration<double>(Clock::now() - start).count();
        if (!(left > 0)) return false;
        // Sleeps at most 100 ms at a time, less when a transfer has activity. Rounding up avoids
        // spinning on a wait of 0 near the end: 0.0305 s left gives 31 ms.
        int waitMs = left >= 0.1 ? 100 : static_cast<int>(std::ceil(left * 1000.0));
        if (client.multi) curl_multi_poll(client.multi, nullptr, 0, waitMs, nullptr);
    }
}

}  // namespace engine
