#include "tools/sample-site/lease.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kinovra::sample_site {
namespace {

constexpr char kGranted = '1';
// Far below the usual limit of 1,024 descriptors: leases past it are refused, so that holding
// many of them can never leave the server without descriptors for its connections.
constexpr std::size_t kMaxLeases = 256;

struct AbstractAddress
{
    sockaddr_un address{};
    socklen_t size = 0;
};

// The name goes after a zero byte and is not zero-terminated: its length is part of the address.
AbstractAddress AddressOf(const std::string& name)
{
    AbstractAddress abstract;
    abstract.address.sun_family = AF_UNIX;
    const std::size_t length = std::min(name.size(), sizeof abstract.address.sun_path - 1);
    std::memcpy(abstract.address.sun_path + 1, name.data(), length);
    abstract.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return abstract;
}

// False once the holder has closed its end: a holder never writes, so whatever it sends is
// dropped.
bool StillHeld(int lease)
{
    char buffer[64];
    for (;;) {
        const ssize_t got = recv(lease, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            continue;
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// What HoldUntilReleased waits on: slot 0 is the stop signals, slot 1 the listener, and slot
// 2 + i the lease leases[i], which it holds.
struct Holding
{
    std::vector<pollfd> slots;
    std::vector<Descriptor> leases;

    void Hold(Descriptor lease)
    {
        slots.push_back({ lease.Fd(), POLLIN, 0 });
        leases.push_back(std::move(lease));
    }

    // Closes the leases that their holders have released.
    void DropReleased(int listener)
    {
        for (std::size_t i = 0; i < leases.size();) {
            pollfd& slot = slots[i + 2];
            if (slot.revents != 0 && !StillHeld(slot.fd)) {
                slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i + 2));
                leases.erase(leases.begin() + static_cast<std::ptrdiff_t>(i));
                // A lease fewer may be what lets a refused accept work again.
                slots[1].fd = listener;
            } else {
                ++i;
            }
        }
    }

    // Grants every lease asked for on listener, up to kMaxLeases held.
    void AcceptLeases(int listener)
    {
        for (;;) {
            Descriptor lease(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
            if (!lease.Valid()) {
                // Out of descriptors: the pending connection would wake every poll at once, so
                // the listener rests until a lease is released.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    slots[1].fd = -1;
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            // A lease refused is closed as it goes out of scope.
            if (leases.size() < kMaxLeases
                && send(lease.Fd(), &kGranted, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                Hold(std::move(lease));
        }
    }
};

} // namespace

std::string LeaseName(int port)
{
    return "kinovra-sample-site:" + std::to_string(port);
}

LeaseListener::LeaseListener(const std::string& name)
{
    const AbstractAddress abstract = AddressOf(name);
    Descriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.Valid()
        && bind(listener.Fd(), reinterpret_cast<const sockaddr*>(&abstract.address), abstract.size)
            == 0
        && listen(listener.Fd(), SOMAXCONN) == 0)
        socket_ = std::move(listener);
}

bool LeaseListener::Listening() const
{
    return socket_.Valid();
}

bool LeaseListener::HoldUntilReleased(Descriptor firstLease, const sigset_t& stop)
{
    const Descriptor signals(signalfd(-1, &stop, SFD_CLOEXEC));
    Holding holding;
    holding.slots = { { signals.Fd(), POLLIN, 0 }, { socket_.Fd(), POLLIN, 0 } };
    if (firstLease.Valid())
        holding.Hold(std::move(firstLease));

    bool released = false;
    while (!holding.leases.empty()) {
        if (poll(holding.slots.data(), holding.slots.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (holding.slots[0].revents != 0) {
            // Taken, so that it does not stay pending once the caller unblocks it.
            signalfd_siginfo taken;
            [[maybe_unused]] const ssize_t got = read(signals.Fd(), &taken, sizeof taken);
            break;
        }
        holding.DropReleased(socket_.Fd());
        released = holding.leases.empty();
        if (!released && holding.slots[1].revents != 0)
            holding.AcceptLeases(socket_.Fd());
    }
    return released;
}

Descriptor TakeLease(const std::string& name, std::chrono::milliseconds wait)
{
    const AbstractAddress abstract = AddressOf(name);
    Descriptor lease(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!lease.Valid())
        return {};
    char answer = 0;
    pollfd slot{ lease.Fd(), POLLIN, 0 };
    if (connect(lease.Fd(), reinterpret_cast<const sockaddr*>(&abstract.address), abstract.size)
            == 0
        && poll(&slot, 1, static_cast<int>(wait.count())) == 1
        && recv(lease.Fd(), &answer, 1, 0) == 1 && answer == kGranted)
        return lease;
    return {};
}

} // namespace kinovra::sample_site
