/*
 * Turns text and socket addresses into the 16-byte IpAddress. IPv4 is tried before IPv6, and IPv4
 * is always stored in its mapped form, so both parse paths and both socket families give one
 * comparable value.
 */
#include "net/ip_address.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <cstring>

namespace kinovra {
namespace {

IpAddress MappedIpv4(const in_addr& ipv4)
{
    IpAddress address;
    address.bytes[10] = 0xFF;
    address.bytes[11] = 0xFF;
    // in_addr already holds network order, so its four bytes are copied unchanged.
    std::memcpy(&address.bytes[12], &ipv4, 4);
    return address;
}

IpAddress Ipv6(const in6_addr& ipv6)
{
    IpAddress address;
    std::memcpy(address.bytes.data(), &ipv6, 16);
    return address;
}

} // namespace

std::optional<IpAddress> ParseIpAddress(const char* text)
{
    in_addr ipv4{};
    if (inet_pton(AF_INET, text, &ipv4) == 1)
        return MappedIpv4(ipv4);
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, text, &ipv6) == 1)
        return Ipv6(ipv6);
    return std::nullopt;
}

std::optional<IpAddress> SocketIpAddress(const sockaddr* address, std::size_t length)
{
    // Copied out rather than cast: the caller's buffer need not be aligned for the larger types.
    if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in ipv4{};
        std::memcpy(&ipv4, address, sizeof ipv4);
        return MappedIpv4(ipv4.sin_addr);
    }
    if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
        sockaddr_in6 ipv6{};
        std::memcpy(&ipv6, address, sizeof ipv6);
        return Ipv6(ipv6.sin6_addr);
    }
    return std::nullopt;
}

} // namespace kinovra
