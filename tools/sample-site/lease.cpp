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

// Closes the leases of slots (from slot 2 on) that their holders have released.
void DropReleasedLeases(std::vector<pollfd>& slots, int listener)
{
    for (std::size_t i = 2; i < slots.size();) {
        if (slots[i].revents != 0 && !StillHeld(slots[i].fd)) {
            close(slots[i].fd);
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
            // A lease fewer may be what lets a refused accept work again.
            slots[1].fd = listener;
        } else {
            ++i;
        }
    }
}

// Grants every lease asked for on listener, up to kMaxLeases held, and adds them to slots.
void AcceptLeases(std::vector<pollfd>& slots, int listener)
{
    for (;;) {
        const int lease = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (lease < 0) {
            // Out of descriptors: the pending connection would wake every poll at once, so
            // the listener rests until a lease is released.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                slots[1].fd = -1;
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (slots.size() - 2 >= kMaxLeases
            || send(lease, &kGranted, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
            close(lease);
            continue;
        }
        slots.push_back({ lease, POLLIN, 0 });
    }
}

} // namespace

std::string LeaseName(int port)
{
    return "kinovra-sample-site:" + std::to_string(port);
}

LeaseListener::LeaseListener(const std::string& name)
{
    const AbstractAddress abstract = AddressOf(name);
    socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0)
        return;
    if (bind(socket_, reinterpret_cast<const sockaddr*>(&abstract.address), abstract.size) != 0
        || listen(socket_, SOMAXCONN) != 0) {
        close(socket_);
        socket_ = -1;
    }
}

LeaseListener::~LeaseListener()
{
    if (socket_ >= 0)
        close(socket_);
}

bool LeaseListener::Listening() const
{
    return socket_ >= 0;
}

bool LeaseListener::HoldUntilReleased(int firstLease, const sigset_t& stop)
{
    const int signals = signalfd(-1, &stop, SFD_CLOEXEC);
    // Slot 0 is the stop signals, slot 1 the listener, the rest the leases held.
    std::vector<pollfd> slots{ { signals, POLLIN, 0 }, { socket_, POLLIN, 0 } };
    if (firstLease >= 0)
        slots.push_back({ firstLease, POLLIN, 0 });

    bool released = false;
    while (slots.size() > 2) {
        if (poll(slots.data(), slots.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (slots[0].revents != 0) {
            // Taken, so that it does not stay pending once the caller unblocks it.
            signalfd_siginfo taken;
            [[maybe_unused]] const ssize_t got = read(signals, &taken, sizeof taken);
            break;
        }
        DropReleasedLeases(slots, socket_);
        released = slots.size() == 2;
        if (!released && slots[1].revents != 0)
            AcceptLeases(slots, socket_);
    }
    for (std::size_t i = 2; i < slots.size(); ++i)
        close(slots[i].fd);
    if (signals >= 0)
        close(signals);
    return released;
}

int TakeLease(const std::string& name, std::chrono::milliseconds wait)
{
    const AbstractAddress abstract = AddressOf(name);
    const int lease = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (lease < 0)
        return -1;
    char answer = 0;
    pollfd slot{ lease, POLLIN, 0 };
    if (connect(lease, reinterpret_cast<const sockaddr*>(&abstract.address), abstract.size) == 0
        && poll(&slot, 1, static_cast<int>(wait.count())) == 1 && recv(lease, &answer, 1, 0) == 1
        && answer == kGranted)
        return lease;
    close(lease);
    return -1;
}

} // namespace kinovra::sample_site
