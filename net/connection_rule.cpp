/*
 * Sorts an address into this machine, local network or public, and judges a target against the
 * request's site. IPv4 is recognised only in its mapped form.
 */
#include "net/connection_rule.h"

#include <algorithm>

namespace kinovra {
namespace {

AddressPlace PlaceOfIpv4(std::uint8_t a, std::uint8_t b)
{
    if (a == 0 || a == 127)
        return AddressPlace::kThisMachine;
    // (b & 0xF0) == 16 keeps 172.16 to 172.31: b = 31 gives 0x10, b = 32 gives 0x20.
    const bool local = a == 10 || (a == 172 && (b & 0xF0) == 16) || (a == 192 && b == 168)
        || (a == 169 && b == 254);
    return local ? AddressPlace::kLocalNetwork : AddressPlace::kPublic;
}

} // namespace

AddressPlace PlaceOf(const IpAddress& address)
{
    const auto& bytes = address.bytes;
    const auto zero = [](std::uint8_t byte) { return byte == 0; };
    if (std::all_of(bytes.begin(), bytes.begin() + 10, zero) && bytes[10] == 0xFF
        && bytes[11] == 0xFF)
        return PlaceOfIpv4(bytes[12], bytes[13]);
    if (std::all_of(bytes.begin(), bytes.begin() + 15, zero) && bytes[15] <= 1)
        return AddressPlace::kThisMachine;
    // The first byte 0xFE with the second's top bit set covers both fe80::/10 and fec0::/10.
    const bool linkOrSiteLocal = bytes[0] == 0xFE && (bytes[1] & 0x80) == 0x80;
    const bool uniqueLocal = (bytes[0] & 0xFE) == 0xFC;
    return linkOrSiteLocal || uniqueLocal ? AddressPlace::kLocalNetwork : AddressPlace::kPublic;
}

bool MayConnect(const PlacedAddress& site, const PlacedAddress& target)
{
    return site.place == AddressPlace::kThisMachine || target.place == AddressPlace::kPublic
        || target.address == site.address;
}

} // namespace kinovra
