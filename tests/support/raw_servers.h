#pragma once

#include "tests/support/sockets.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Servers written straight on a socket of 127.0.0.1 at an ephemeral port, for what a
// well-behaved HTTP server never does.
namespace kinovra {

// A loopback port with nothing listening on it: bound, then closed.
int RefusingPort();

// Takes one connection, reads the request head, writes reply as it is and closes the connection.
class OneReplyServer
{
public:
    explicit OneReplyServer(std::string reply);
    ~OneReplyServer();

    OneReplyServer(const OneReplyServer&) = delete;
    OneReplyServer& operator=(const OneReplyServer&) = delete;

    bool Listening() const { return thread_.joinable(); }
    // "http://127.0.0.1:<port>" followed by target.
    std::string Url(const std::string& target) const;

private:
    void Serve();

    std::string reply_;
    SocketHandle listener_ = kNoSocket;
    int port_ = 0;
    std::thread thread_;
};

// Takes connections one at a time, in the order they were made, and answers the request on each
// with the number of connections it has taken so far, that one included, then closes it: a client
// that reads "1" from its own request knows that nothing connected before it. A connection that
// sends no request is counted, and closed once its client closes it.
class CountingServer
{
public:
    CountingServer();
    ~CountingServer();

    CountingServer(const CountingServer&) = delete;
    CountingServer& operator=(const CountingServer&) = delete;

    bool Listening() const { return thread_.joinable(); }
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by target.
    std::string Url(const std::string& target) const;

private:
    void Serve();

    SocketHandle listener_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stopping_{ false };
    std::thread thread_;
};

// Accepts every connection and reads what arrives on it, but never answers: a request to it lasts
// until the client gives up. It counts the request heads it has read and the connections the
// client has closed; the rest close when it is destroyed.
class SilentServer
{
public:
    // onRequest, when given, runs on the server's thread as each request head has arrived.
    explicit SilentServer(std::function<void()> onRequest = {});
    ~SilentServer();

    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Listening() const { return thread_.joinable(); }
    // "http://127.0.0.1:<port>" followed by target.
    std::string Url(const std::string& target) const;

    int Requests() const;
    // Wait until count request heads have arrived, or count connections have been closed by the
    // client. The long bound only keeps a broken test from hanging; false when it ran out.
    bool WaitForRequests(int count) { return WaitFor(requests_, count); }
    bool WaitForClosed(int count) { return WaitFor(closed_, count); }

private:
    bool WaitFor(const int& counter, int count);
    void Count(int& counter);
    void Serve();

    std::function<void()> onRequest_;
    SocketHandle listener_ = kNoSocket;
    int port_ = 0;
    std::atomic<bool> stopping_{ false };
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
    int closed_ = 0;
};

} // namespace kinovra
