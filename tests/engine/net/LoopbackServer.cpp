#include "tests/engine/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sktest {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char can hold.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t");
    size_t end = s.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

// Reads more of the connection into `buffer`; false on close, error, stop or a 5 s silence.
bool ReadMore(int fd, std::string& buffer, const std::atomic<bool>& stopping) {
    // The limit is for one call: each piece that arrives gives the next call a fresh 5 s.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stopping && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 50 ms, so a stop is noticed without waiting for data.
        int ready = poll(&p, 1, 50);
        if (ready < 0) return false;
        if (ready == 0) continue;
        char chunk[16384];
        ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        // Zero means that the peer has closed its side, so nothing more will come.
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }
    return false;
}

}  // namespace

// send may take just a part, so it is called until all is gone. After a failure broken_ stays set
// and later writes do nothing, which lets a handler finish normally when the client has left.
void LoopbackReply::Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (!broken_ && size > 0) {
        // MSG_NOSIGNAL makes a closed connection an error here and not a SIGPIPE that ends the
        // test process. Clients do leave early, as when a request is cancelled.
        ssize_t sent = send(fd_, p, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            broken_ = true;
            return;
        }
        p += sent;
        size -= static_cast<size_t>(sent);
    }
}

// Each extra header has to bring its own line end, because the blank line that closes the head
// follows directly.
void LoopbackReply::Send(int status, const std::string& body, const std::string& extraHeaders) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " Status\r\nConnection: close\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n";
    Write(head.data(), head.size());
    Write(body.data(), body.size());
}

void LoopbackReply::StartChunked(int status) {
    std::string head = "HTTP/1.1 " + std::to_string(status) +
                       " Status\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
    Write(head.data(), head.size());
}

void LoopbackReply::Chunk(const void* data, size_t size) {
    if (size == 0) return;  // an empty chunk would end the body
    char length[32];
    // The chunk length is written in hex: 65536 bytes give "10000".
    std::snprintf(length, sizeof length, "%zx\r\n", size);
    Write(length, std::char_traits<char>::length(length));
    Write(data, size);
    Write("\r\n", 2);
}

void LoopbackReply::EndChunked() {
    Write("0\r\n\r\n", 5);
}

// Returns the port, or 0 on failure. The handler is stored before the acceptor thread starts,
// since connection threads call it without a lock.
int LoopbackServer::Start(Handler handler) {
    handler_ = std::move(handler);
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return 0;
    }
    acceptor_ = std::thread([this] { Accept(); });
    return ntohs(addr.sin_port);
}

// The order matters: once the acceptor is joined no connection can be added and nothing polls the
// listening socket, so the list is final and the socket can be closed. The flag does not wake a
// handler that waits on something of its own.
void LoopbackServer::Stop() {
    stopping_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock but joined outside it, so the lock is not held while handlers
        // finish.
        running.swap(connections_);
    }
    for (auto& t : running) t.join();
    if (listenFd_ >= 0) close(listenFd_);
    listenFd_ = -1;
}

void LoopbackServer::Accept() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms limit brings the loop back to the stop flag when nobody connects.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd) {
    std::string buffer;
    size_t end;
    // The head ends at the first blank line. It may come in several pieces, so the search is
    // repeated after each read.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!ReadMore(fd, buffer, stopping_)) {
            close(fd);
            return;
        }
    }
    LoopbackRequest request;
    size_t lineEnd = buffer.find("\r\n");
    std::string line = buffer.substr(0, lineEnd);
    size_t space1 = line.find(' ');
    size_t space2 = line.find(' ', space1 + 1);
    request.method = line.substr(0, space1);
    // For "GET /echo HTTP/1.1" the spaces are at 3 and 9, which gives 5 characters from position
    // 4: "/echo".
    request.path = line.substr(space1 + 1, space2 - space1 - 1);
    for (size_t at = lineEnd + 2; at < end;) {
        // The last header's line end sits exactly at `end`, so it is still found, and the step
        // past it ends the loop.
        size_t next = buffer.find("\r\n", at);
        std::string header = buffer.substr(at, next - at);
        size_t colon = header.find(':');
        if (colon != std::string::npos)
            request.headers[Lower(header.substr(0, colon))] = Trim(header.substr(colon + 1));
        at = next + 2;
    }
    LoopbackReply reply(fd);
    // A client that sends this header holds its body back until it is told to go on, so it has to
    // be answered before the body is read.
    if (Lower(request.Header("expect")) == "100-continue") {
        const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
        send(fd, go.data(), go.size(), MSG_NOSIGNAL);
    }
    size_t bodyLength = std::strtoul(request.Header("content-length").c_str(), nullptr, 10);
    // The reads above may have gone past the head, so what follows the blank line is already the
    // start of the body.
    request.body = buffer.substr(end + 4);
    while (request.body.size() < bodyLength) {
        if (!ReadMore(fd, request.body, stopping_)) {
            close(fd);
            return;
        }
    }
    handler_(request, reply);
    // Ends the sending side first, so the client sees the end of the answer after its last byte.
    shutdown(fd, SHUT_WR);
    close(fd);
}

}  // namespace sktest
