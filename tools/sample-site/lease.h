#pragma once

#include "tools/sample-site/descriptor.h"

#include <chrono>
#include <csignal>
#include <string>

// Leases keep a sample catalogue that was started for Kinovra serving while any Kinovra uses it.
// A lease is one end of a local stream socket: it is held while a descriptor of it is open in any
// process and released when the last one closes, so a holder that crashes releases it as well.
// Leases are taken through an abstract socket, which every user of the machine (of its network
// namespace, like the loopback port) reaches and which leaves no file behind.
namespace kinovra::sample_site {

// The abstract socket name of the leases on the catalogue serving this port, without the leading
// zero byte: "kinovra-sample-site:17865".
std::string LeaseName(int port);

// Owns the socket that hands out leases under one name.
class LeaseListener
{
public:
    // Listening() is false when the name is already taken, by this or another process.
    explicit LeaseListener(const std::string& name);

    bool Listening() const;

    // Holds firstLease and every lease taken while it runs, and returns true once the last of
    // them is released. Returns false as soon as one of stop arrives, which the caller has
    // blocked in every thread. Leases taken after it returns wait unanswered until the listener
    // is destroyed, and then fail.
    bool HoldUntilReleased(Descriptor firstLease, const sigset_t& stop);

private:
    Descriptor socket_;
};

// Takes a lease under name: a descriptor (close-on-exec) held as long as the caller keeps it.
// None when nothing listens under name, or no answer came within wait.
Descriptor TakeLease(const std::string& name, std::chrono::milliseconds wait);

} // namespace kinovra::sample_site
