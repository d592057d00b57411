#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpClient;

// One form post or download. Its state changes only inside Http::Poll (or Http::WaitAll / Cancel),
// so game code can read it at any time on the main thread.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool IsDone() const { return done_; }
    // Transport ok and HTTP 2xx.
    bool Succeeded() const { return done_ && error_.empty(); }
    // Empty on success; the transport's error text; "HTTP <code>" for HTTP errors; "cancelled";
    // "response body over <n> bytes" when the answer is larger than the request allows.
    const std::string& Error() const { return error_; }
    // The final HTTP status (after redirects), or 0 when no response arrived.
    int Status() const { return status_; }
    // The response body. Kept for HTTP errors, empty after a transport failure (never partial).
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

    // Called from Http::Poll on the main thread once the request is done; set after it is done,
    // it fires at the next Poll. Exceptions it throws are logged. Never called once cancelled.
    void OnDone(std::function<void(HttpRequest&)> callback);
    // Stops the transfer if it is still running (Error() becomes "cancelled") and drops the
    // callback in every case, so nothing fires after this returns.
    void Cancel();

private:
    friend struct HttpClient;
    HttpRequest() = default;

    void* easy_ = nullptr;  // the transfer while in flight
    size_t maxBytes_ = 0;
    bool overLimit_ = false;
    std::string body_;  // post body, alive as long as the transfer
    char errorBuffer_[256] = {};
    std::function<void(HttpRequest&)> onDone_;
    bool done_ = false;
    bool cancelled_ = false;
    int status_ = 0;
    std::string error_;
    std::vector<uint8_t> bytes_;
};

// The process-wide HTTP client. Main thread only; Poll once per frame.
class Http {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Largest response bodies (after decompression) kept by default: posts only expect a short
    // answer, downloads carry data packages.
    static constexpr size_t kMaxPostReplyBytes = size_t{1} << 20;
    static constexpr size_t kMaxDownloadBytes = size_t{256} << 20;

    // The application/x-www-form-urlencoded body of the fields, in their order: everything but the
    // unreserved characters of RFC 3986 is percent-encoded.
    static std::string EncodeForm(const Fields& fields);

    // application/x-www-form-urlencoded post of the fields, in their order.
    // A time limit that is not positive (or NaN) means no limit. A body larger than maxBytes fails
    // the request and nothing of it is kept.
    static std::shared_ptr<HttpRequest> Post(const std::string& url, Fields fields, double timeoutSeconds,
                                             size_t maxBytes = kMaxPostReplyBytes);
    static std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds,
                                            size_t maxBytes = kMaxDownloadBytes);

    // Advances every transfer without waiting and completes the finished ones (firing callbacks).
    static void Poll();
    // Requests started and not yet done.
    static int PendingCount();
    static void CancelAll();
    // Cancels everything and releases the client; a later request starts it again.
    static void Shutdown();

    // Tools and tests only: blocks, polling, until nothing is pending or maxSeconds pass.
    // Returns whether everything finished.
    static bool WaitAll(double maxSeconds);
};

}  // namespace engine
