#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sktest {

// The request as the server read it. Header names are lower case.
struct LoopbackRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;
    std::string body;

    std::string Header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// Writes one answer on the connection, which closes after it. Write failures (the client went
// away) are ignored: the handler just runs to its end.
class LoopbackReply {
public:
    explicit LoopbackReply(int fd) : fd_(fd) {}
    // extraHeaders: complete "Name: value\r\n" lines.
    void Send(int status, const std::string& body, const std::string& extraHeaders = "");
    // A body of unknown length, sent in pieces.
    void StartChunked(int status);
    void Chunk(const void* data, size_t size);
    void EndChunked();

private:
    void Write(const void* data, size_t size);
    int fd_;
    bool broken_ = false;
};

// A small HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one request per
// connection. Built with the tests, so the sanitizers see all of it.
class LoopbackServer {
public:
    using Handler = std::function<void(const LoopbackRequest&, LoopbackReply&)>;

    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { Stop(); }

    // Returns the port, or 0 when it cannot listen. The handler runs on connection threads.
    int Start(Handler handler);
    // Waits for the handlers still running; they must be able to finish.
    void Stop();

private:
    void Accept();
    void Serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

}  // namespace sktest
