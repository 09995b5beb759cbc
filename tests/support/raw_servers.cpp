#include "tests/support/raw_servers.h"

#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kinovra {
namespace {

// A TCP socket bound to 127.0.0.1 at a free port; -1 on failure.
int BoundSocket(int& port)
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

std::string LoopbackUrl(int port, const std::string& target)
{
    return "http://127.0.0.1:" + std::to_string(port) + target;
}

} // namespace

int RefusingPort()
{
    int port = 0;
    const int fd = BoundSocket(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

OneReplyServer::OneReplyServer(std::string reply)
    : reply_(std::move(reply))
{
    listener_ = BoundSocket(port_);
    if (listener_ >= 0 && ::listen(listener_, 1) == 0)
        thread_ = std::thread([this] { Serve(); });
}

OneReplyServer::~OneReplyServer()
{
    // Wakes a listener that never got its connection.
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

std::string OneReplyServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

void OneReplyServer::Serve()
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

CountingServer::CountingServer()
{
    listener_ = BoundSocket(port_);
    if (listener_ >= 0 && ::listen(listener_, 8) == 0)
        thread_ = std::thread([this] { Serve(); });
}

CountingServer::~CountingServer()
{
    // Wakes the listener waiting for its next connection.
    if (listener_ >= 0)
        ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
}

std::string CountingServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

void CountingServer::Serve()
{
    for (int taken = 1;; ++taken) {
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
        if (head.find("\r\n\r\n") != std::string::npos) {
            const std::string body = std::to_string(taken);
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(connection);
    }
}

SilentServer::SilentServer(std::function<void()> onRequest)
    : onRequest_(std::move(onRequest))
{
    listener_ = BoundSocket(port_);
    if (listener_ >= 0 && ::listen(listener_, 8) == 0 && ::pipe(stop_) == 0)
        thread_ = std::thread([this] { Serve(); });
}

SilentServer::~SilentServer()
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

std::string SilentServer::Url(const std::string& target) const
{
    return LoopbackUrl(port_, target);
}

int SilentServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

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
        int fd;
        std::string head;
    };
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
            if (!complete && c.head.find("\r\n\r\n") != std::string::npos) {
                Count(requests_);
                if (onRequest_)
                    onRequest_();
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
    }
    for (const Connection& c : connections)
        ::close(c.fd);
}

} // namespace kinovra
