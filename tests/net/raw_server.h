#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kinovra::testing {

namespace detail {

// A TCP socket bound to 127.0.0.1 at a free port; -1 on failure.
inline int BoundSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (fd < 0 || ::bind(fd, generic, length) != 0 || ::getsockname(fd, generic, &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace detail

// A loopback port with nothing listening on it: bound, then closed.
inline int RefusingPort()
{
    int port = 0;
    const int fd = detail::BoundSocket(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// A server written straight on a socket, for answers a well-behaved server never gives: it takes
// one connection, reads the request head, writes reply as it is and closes the connection.
class OneReplyServer
{
public:
    explicit OneReplyServer(std::string reply)
        : reply_(std::move(reply))
    {
        listener_ = detail::BoundSocket(port_);
        if (listener_ >= 0 && ::listen(listener_, 1) == 0)
            thread_ = std::thread([this] { Serve(); });
    }

    ~OneReplyServer()
    {
        // Wakes a listener that never got its connection.
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }

    OneReplyServer(const OneReplyServer&) = delete;
    OneReplyServer& operator=(const OneReplyServer&) = delete;

    bool listening() const { return thread_.joinable(); }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Serve()
    {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(received));
        }
        ::send(connection, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(connection);
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A server that accepts every connection and reads what arrives on it, but never answers: a
// request to it lasts until the client gives up. It counts the request heads it has read and the
// connections the client has closed; the rest close when it is destroyed.
class SilentServer
{
public:
    SilentServer()
    {
        listener_ = detail::BoundSocket(port_);
        if (listener_ >= 0 && ::listen(listener_, 8) == 0 && ::pipe(stop_) == 0)
            thread_ = std::thread([this] { Serve(); });
    }

    ~SilentServer()
    {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t written = ::write(stop_[1], "x", 1);
            thread_.join();
        }
        for (const int fd : { listener_, stop_[0], stop_[1] }) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool listening() const { return thread_.joinable(); }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    int requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Wait until count request heads have arrived, or count connections have been closed by the
    // client. The long bound only keeps a broken test from hanging; false when it ran out.
    bool WaitForRequests(int count) { return WaitFor(requests_, count); }
    bool WaitForClosed(int count) { return WaitFor(closed_, count); }

private:
    struct Connection
    {
        int fd;
        std::string head;
    };

    bool WaitFor(const int& counter, int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(
            lock, std::chrono::minutes(2), [&counter, count] { return counter >= count; });
    }

    void Count(int& counter)
    {
        {
            std::lock_guard lock(mutex_);
            ++counter;
        }
        changed_.notify_all();
    }

    void Serve()
    {
        std::vector<Connection> connections;
        for (;;) {
            std::vector<pollfd> fds{ { stop_[0], POLLIN, 0 }, { listener_, POLLIN, 0 } };
            for (const Connection& c : connections)
                fds.push_back({ c.fd, POLLIN, 0 });
            if (::poll(fds.data(), fds.size(), -1) < 0 || fds[0].revents != 0)
                break;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept(listener_, nullptr, nullptr);
                if (fd >= 0)
                    connections.push_back({ fd, {} });
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                Connection& c = connections[i - 2];
                char buffer[1024];
                const ssize_t received = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (received <= 0) {
                    ::close(c.fd);
                    c.fd = -1;
                    Count(closed_);
                    continue;
                }
                const bool complete = c.head.find("\r\n\r\n") != std::string::npos;
                c.head.append(buffer, static_cast<std::size_t>(received));
                if (!complete && c.head.find("\r\n\r\n") != std::string::npos)
                    Count(requests_);
            }
            std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
        }
        for (const Connection& c : connections)
            ::close(c.fd);
    }

    int listener_ = -1;
    int port_ = 0;
    int stop_[2] = { -1, -1 };
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int requests_ = 0;
    int closed_ = 0;
};

} // namespace kinovra::testing
