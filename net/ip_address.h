#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

struct sockaddr;

namespace kinovra {

// An IPv4 or IPv6 address: 16 bytes in network order. An IPv4 address a.b.c.d is held as the
// IPv4-mapped IPv6 address ::ffff:a.b.c.d, which reaches the same host, so the two forms of one
// address are one value.
struct IpAddress
{
    std::array<std::uint8_t, 16> bytes{};

    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// The address written in text: a dotted IPv4 address ("192.168.0.1") or an IPv6 address in any
// of its textual forms ("::1", "fe80::1", "::ffff:127.0.0.1"), without brackets, zone or port;
// nullopt for anything else, a host name or the empty text included.
std::optional<IpAddress> ParseIpAddress(const char* text);

// The address of a socket address of family AF_INET or AF_INET6 of length bytes; nullopt for any
// other family, or when length is too short for its family.
std::optional<IpAddress> SocketIpAddress(const sockaddr* address, std::size_t length);

} // namespace kinovra
