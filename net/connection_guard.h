#pragma once

#include "net/connection_rule.h"
#include "net/ip_address.h"

#include <optional>
#include <vector>

namespace kinovra {

// Holds one request, redirects and all, to the rule of connection_rule.h. The site is where the
// request's first connection went, whether that connection is new or kept from an earlier request;
// every connection after it is judged against that site. Used by one request at a time.
class ConnectionGuard
{
public:
    // A new request starts: its site is not known yet. The test seam's addresses in force now
    // apply to this request.
    void Start();

    // Whether a new connection to address may be opened. Before the site is known, it is the
    // site's own connection and may go anywhere.
    bool MayOpen(const IpAddress& address) const;

    // Whether the connection to address, new or kept, may carry the request's next exchange; the
    // first such connection tells where the site is.
    bool MayUse(const IpAddress& address);

private:
    PlacedAddress Place(const IpAddress& address) const;

    std::optional<PlacedAddress> site_;
    std::vector<IpAddress> publicAddresses_;
};

namespace detail {

// Test seam: addresses that count as public wherever they lie, so that a test can stand a public
// site and its redirect targets on loopback addresses of its own (127.0.0.2, 127.0.0.3) and see a
// redirect from them to 127.0.0.1 refused. They apply to the requests started after the call;
// SetPublicAddressesForTesting({}) restores the rule as shipped.
void SetPublicAddressesForTesting(std::vector<IpAddress> addresses);

} // namespace detail
} // namespace kinovra
