/*
 * Three hand-written servers, each bound to a loopback port with one thread of its own that the
 * constructor starts only when the socket could listen. OneReplyServer and CountingServer block in
 * Accept; SilentServer waits on all its sockets at once with WaitForInput. Each destructor wakes a
 * blocked thread by connecting to its own port, after setting stopping_ where the loop goes on,
 * then joins it before closing the listener. SilentServer's counters are kept under one mutex and
 * condition variable, which WaitForRequests and WaitForClosed wait on.
 */
#include "tests/support/raw_servers.h"

#include <chrono>
#include <vector>

namespace kinovra {
namespace {

std::string LoopbackUrl(int port, const std::string& target)
{
    return "http://127.0.0.1:" + std::to_string(port) + target;
}

// Reads from connection until a request head has arrived, or the client has closed its end;
// true when the head arrived.
bool ReadRequestHead(SocketHandle connection)
{
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const long received = Receive(connection, buffer, sizeof buffer);
        if (received <= 0)
            return false;
        head.append(buffer, static_cast<std::size_t>(received));
    }
    return true;
}

} // namespace

// With a backlog of 0 the socket is only bound, never listening; once closed its port has no
// listener, so connections to it are refused.
int RefusingPort()
{
    int port = 0;
    CloseSocket(BoundLoopbackSocket(port));
    return port;
}

OneReplyServer::OneReplyServer(std::string reply)
    : reply_(std::move(reply))
{
    // A backlog of 1 is enough, since Serve takes a single connection.
    listener_ = BoundLoopbackSocket(port_, 1);
    if (listener_ != kNoSocket)
        thread_ = std::thread([this] { Serve(); });
}

OneReplyServer::~OneReplyServer()
{
    // A listener that never got its connection takes this one and ends. Nothing else wakes a
    // waiting accept on every system: shutting the listener down does on Linux only, closing it
    // on Windows only.
    if (thread_.joinable()) {
        CloseSocket(ConnectToLoopback(port_));
        thread_.join();
    }
    CloseSocket(listener_);
}

std::string OneReplyServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

void OneReplyServer::Serve()
{
    const SocketHandle connection = Accept(listener_);
    if (connection == kNoSocket)
        return;
    // The result is ignored: the reply is sent even to a client that closed before its head
    // arrived.
    ReadRequestHead(connection);
    Send(connection, reply_);
    CloseSocket(connection);
}

CountingServer::CountingServer()
{
    listener_ = BoundLoopbackSocket(port_, 8);
    if (listener_ != kNoSocket)
        thread_ = std::thread([this] { Serve(); });
}

CountingServer::~CountingServer()
{
    if (thread_.joinable()) {
        // Set before the waking connection, so that the loop sees it as soon as Accept returns.
        stopping_ = true;
        // The connection ends the server's wait for the next one, after which it sees that it is
        // stopping.
        CloseSocket(ConnectToLoopback(port_));
        thread_.join();
    }
    CloseSocket(listener_);
}

std::string CountingServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

void CountingServer::Serve()
{
    // taken counts the connection being served, so the first answer is "1".
    for (int taken = 1;; ++taken) {
        const SocketHandle connection = Accept(listener_);
        // The waking connection is closed unanswered and is not counted in any reply.
        if (connection == kNoSocket || stopping_) {
            CloseSocket(connection);
            return;
        }
        // Blocks until a head or the client's close, so a silent connection holds up every later
        // one.
        if (ReadRequestHead(connection)) {
            const std::string body = std::to_string(taken);
            Send(connection,
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size())
                    + "\r\nConnection: close\r\n\r\n" + body);
        }
        CloseSocket(connection);
    }
}

SilentServer::SilentServer(std::function<void()> onRequest)
    : onRequest_(std::move(onRequest))
{
    listener_ = BoundLoopbackSocket(port_, 8);
    if (listener_ != kNoSocket)
        thread_ = std::thread([this] { Serve(); });
}

SilentServer::~SilentServer()
{
    if (thread_.joinable()) {
        stopping_ = true;
        // The connection ends the server's wait, after which it sees that it is stopping.
        const SocketHandle wake = ConnectToLoopback(port_);
        thread_.join();
        CloseSocket(wake);
    }
    CloseSocket(listener_);
}

std::string SilentServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

int SilentServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// counter is one of the two members, read under the same mutex that Count increments it under.
bool SilentServer::WaitFor(const int& counter, int count)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(
        lock, std::chrono::minutes(2), [&counter, count] { return counter >= count; });
}

void SilentServer::Count(int& counter)
{
    {
        std::lock_guard lock(mutex_);
        ++counter;
    }
    changed_.notify_all();
}

void SilentServer::Serve()
{
    struct Connection
    {
        SocketHandle socket;
        std::string head;
    };
    std::vector<Connection> connections;
    for (;;) {
        // Rebuilt on each pass: element 0 is the listener and element i is connections[i - 1].
        std::vector<SocketHandle> sockets{ listener_ };
        for (const Connection& c : connections)
            sockets.push_back(c.socket);
        const std::vector<bool> ready = WaitForInput(sockets);
        if (ready.empty() || stopping_)
            break;
        if (ready[0]) {
            // A new connection is appended after ready was made, so the indices below still line
            // up with this pass.
            const SocketHandle socket = Accept(listener_);
            if (socket != kNoSocket)
                connections.push_back({ socket, {} });
        }
        for (std::size_t i = 1; i < ready.size(); ++i) {
            if (!ready[i])
                continue;
            Connection& c = connections[i - 1];
            char buffer[1024];
            const long received = Receive(c.socket, buffer, sizeof buffer);
            if (received <= 0) {
                CloseSocket(c.socket);
                // Marked rather than erased at once, so later indices into connections stay valid
                // until the pass ends.
                c.socket = kNoSocket;
                Count(closed_);
                continue;
            }
            // Checked before appending, so each connection counts one request, in the read that
            // first completes its blank line: "GET / HTTP/1.1\r\n" then "\r\n" counts on the
            // second read, and bytes after the head count nothing.
            const bool complete = c.head.find("\r\n\r\n") != std::string::npos;
            c.head.append(buffer, static_cast<std::size_t>(received));
            if (!complete && c.head.find("\r\n\r\n") != std::string::npos) {
                Count(requests_);
                if (onRequest_)
                    onRequest_();
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.socket == kNoSocket; });
    }
    // Connections still open when stopping are closed here, uncounted.
    for (const Connection& c : connections)
        CloseSocket(c.socket);
}

} // namespace kinovra
