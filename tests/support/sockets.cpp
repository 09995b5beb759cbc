/*
 * Wraps BSD sockets and Winsock behind one set of calls, with the platform differences kept in a
 * few helpers: starting Winsock, poll, close and the send flags. Every public call that makes a
 * socket starts Winsock first. BoundLoopbackSocket asks the system for a free port and reads it
 * back; the servers then use Accept, Receive and Send on it, and WaitForInput reports which of
 * several sockets can be read.
 */
#include "tests/support/sockets.h"

#ifdef _WIN32
#include <type_traits>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kinovra {
namespace {

#ifdef _WIN32
// Keeps the header's handle type, declared without Winsock's header, equal to Winsock's own.
static_assert(std::is_same_v<SocketHandle, SOCKET>);
using AddressLength = int;
using BufferLength = int;
// Winsock raises no signal for a peer that has gone away.
constexpr int kSendFlags = 0;

// Winsock serves a process only between WSAStartup and WSACleanup; the tests' sockets are used
// until the process ends, so it is never cleaned up.
void StartSockets()
{
    // A function-local static runs WSAStartup once, even when several threads start at the same
    // time; its result is ignored.
    static const int started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data);
    }();
    static_cast<void>(started);
}

int Poll(pollfd* fds, std::size_t count)
{
    // A timeout of -1 waits without limit, as on the other systems.
    return WSAPoll(fds, static_cast<ULONG>(count), -1);
}

int Close(SocketHandle socket)
{
    return closesocket(socket);
}
#else
using AddressLength = socklen_t;
using BufferLength = std::size_t;
// Makes a send to a peer that has gone away fail instead of raising SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;

void StartSockets() { }

int Poll(pollfd* fds, std::size_t count)
{
    return ::poll(fds, count, -1);
}

int Close(SocketHandle socket)
{
    return ::close(socket);
}
#endif

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Address and port go in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

} // namespace

SocketHandle BoundLoopbackSocket(int& port, int backlog)
{
    StartSockets();
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port; getsockname then reads the chosen one back into
    // address.
    sockaddr_in address = LoopbackAddress(0);
    AddressLength length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // The checks short-circuit, and CloseSocket leaves kNoSocket alone, so a failed socket call
    // needs no separate branch.
    if (socket == kNoSocket || ::bind(socket, generic, length) != 0
        || ::getsockname(socket, generic, &length) != 0
        || (backlog > 0 && ::listen(socket, backlog) != 0)) {
        CloseSocket(socket);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return socket;
}

SocketHandle ConnectToLoopback(int port)
{
    StartSockets();
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(port);
    if (socket == kNoSocket
        || ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket(socket);
        return kNoSocket;
    }
    return socket;
}

SocketHandle Accept(SocketHandle listener)
{
    return ::accept(listener, nullptr, nullptr);
}

long Receive(SocketHandle socket, char* buffer, std::size_t size)
{
    return ::recv(socket, buffer, static_cast<BufferLength>(size), 0);
}

void Send(SocketHandle socket, std::string_view bytes)
{
    ::send(socket, bytes.data(), static_cast<BufferLength>(bytes.size()), kSendFlags);
}

void CloseSocket(SocketHandle socket)
{
    if (socket != kNoSocket)
        Close(socket);
}

std::vector<bool> WaitForInput(const std::vector<SocketHandle>& sockets)
{
    std::vector<pollfd> fds;
    fds.reserve(sockets.size());
    for (const SocketHandle socket : sockets)
        fds.push_back({ socket, POLLIN, 0 });
    if (Poll(fds.data(), fds.size()) < 0)
        return {};
    std::vector<bool> ready;
    ready.reserve(fds.size());
    for (const pollfd& fd : fds)
        ready.push_back(fd.revents != 0);
    return ready;
}

} // namespace kinovra
