/*
 * Tracks where one request's site lies and judges each connection against it. Start clears the
 * site and copies the seam's addresses under the lock, so a later SetPublicAddressesForTesting
 * affects only requests started after it. MayUse fixes the site at its first call; MayOpen never
 * does.
 */
#include "net/connection_guard.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace kinovra {
namespace {

std::mutex g_public_mutex;
std::vector<IpAddress> g_public_addresses;

} // namespace

void ConnectionGuard::Start()
{
    site_.reset();
    std::lock_guard lock(g_public_mutex);
    publicAddresses_ = g_public_addresses;
}

bool ConnectionGuard::MayOpen(const IpAddress& address) const
{
    return !site_ || MayConnect(*site_, Place(address));
}

bool ConnectionGuard::MayUse(const IpAddress& address)
{
    if (!site_) {
        site_ = Place(address);
        return true;
    }
    return MayConnect(*site_, Place(address));
}

PlacedAddress ConnectionGuard::Place(const IpAddress& address) const
{
    // A listed address counts as public even on loopback, and MayConnect always allows a public
    // target.
    if (std::find(publicAddresses_.begin(), publicAddresses_.end(), address)
        != publicAddresses_.end())
        return { address, AddressPlace::kPublic };
    return Placed(address);
}

namespace detail {

void SetPublicAddressesForTesting(std::vector<IpAddress> addresses)
{
    std::lock_guard lock(g_public_mutex);
    g_public_addresses = std::move(addresses);
}

} // namespace detail
} // namespace kinovra
