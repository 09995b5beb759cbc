#pragma once

#include "tools/sample-site/handle.h"

#include <chrono>
#include <optional>
#include <string>

// Leases keep a sample catalogue that was started for Kinovra serving while any Kinovra uses it,
// on Windows. A lease is the client end of a pipe whose server end the catalogue holds: it is held
// while a handle of it is open in any process (Kinovra inherits it from the launcher that took
// it) and released when the last one closes, so a holder that crashes or is killed releases it
// as well. Leases are taken on a named pipe, which every user of the machine reaches (like the
// loopback port), which refuses other machines, and which leaves nothing behind.
namespace kinovra::sample_site {

// The pipe on which leases on the catalogue serving this port are taken:
// "\\.\pipe\kinovra-sample-site:17865".
std::wstring LeasePipe(int port);

// The two ends of a new pipe, connected to each other and to nothing else: the server end opened
// for overlapped reads and writes, the client end for synchronous writes when clientWrites, for
// reads otherwise. Neither is inheritable. Both are none when the pipe could not be made.
struct PipeEnds
{
    Handle server;
    Handle client;
};
PipeEnds PrivatePipe(bool clientWrites);

// The next byte from pipe, a handle opened for overlapped reads; none when the pipe has ended or
// failed, or nothing came by deadline.
std::optional<char> ReadByte(const Handle& pipe, std::chrono::steady_clock::time_point deadline);

// Hands out the leases taken on one pipe, from its first instance on.
class LeaseListener
{
public:
    // Listening() is false when the pipe exists already, made by this or another process.
    explicit LeaseListener(std::wstring pipe);

    bool Listening() const;

    // Holds firstLease (the server end of a PrivatePipe) and every lease taken while it runs, and
    // returns true once the last of them is released. Returns false as soon as the event stop is
    // set. At most 256 leases are held at once; a holder asking for more waits for one to be
    // released. Leases taken after it returns wait unanswered until the listener is destroyed,
    // and then fail.
    bool HoldUntilReleased(Handle firstLease, void* stop);

private:
    std::wstring pipe_;
    // The instance that the next lease connects to; none while the most leases are held.
    Handle instance_;
};

// Takes a lease on pipe: the client end of an instance of it, not inheritable, held as long as a
// handle of it is open. None when nothing hands out leases there, or no answer came within wait.
Handle TakeLease(const std::wstring& pipe, std::chrono::milliseconds wait);

} // namespace kinovra::sample_site
