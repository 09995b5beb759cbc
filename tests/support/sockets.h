#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Plain TCP sockets on 127.0.0.1 for the servers of the tests, the same calls over BSD sockets
// and over Winsock. Every function may be called from any thread.
namespace kinovra {

#ifdef _WIN32
using SocketHandle = std::uintptr_t; // Winsock's SOCKET, without its header
inline constexpr SocketHandle kNoSocket = ~SocketHandle{ 0 };
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
#endif

// A TCP socket bound to 127.0.0.1 at a free port, which is written to port, and listening with
// this backlog when it is above 0; kNoSocket on failure.
SocketHandle BoundLoopbackSocket(int& port, int backlog = 0);
// A connection to 127.0.0.1:port; kNoSocket when none could be made.
SocketHandle ConnectToLoopback(int port);
// The next connection waiting on listener, waiting for one when there is none; kNoSocket when
// accepting fails.
SocketHandle Accept(SocketHandle listener);

// What has arrived, up to size bytes: the count, 0 once the peer has closed its end, below 0 on
// failure.
long Receive(SocketHandle socket, char* buffer, std::size_t size);
// Sends bytes as far as they go. A peer that has gone away makes the send fail quietly; it never
// ends the process.
void Send(SocketHandle socket, std::string_view bytes);
// Closes socket; kNoSocket is left alone.
void CloseSocket(SocketHandle socket);

// Waits, without a time limit, until at least one of sockets can be read (a connection waits on
// a listener, bytes or the end of a stream have arrived) or has failed. Element i of the result
// is true when sockets[i] has; the result is empty when waiting failed.
std::vector<bool> WaitForInput(const std::vector<SocketHandle>& sockets);

} // namespace kinovra
