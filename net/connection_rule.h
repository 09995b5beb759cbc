#pragma once

#include "net/ip_address.h"

// Where a request may connect. A request goes first to its site, wherever that is; the site may
// then send it on with redirects (up to 5, http and https only), and those are followed anywhere
// on the public network. But a site that is not on this machine never leads a request into this
// machine or its local network, other than back to the site's own address: a connection there is
// refused before it is made (a kept one, before it carries anything), and the request fails like
// any other, its body the empty text (an empty list, or a title's four labels alone). A site on
// this machine, such as the sample catalogue, may send it anywhere. Every connection is judged on
// the address actually connected to, so a host name that resolves into the local network is held
// back as its address would be.
namespace kinovra {

enum class AddressPlace
{
    // Loopback: 127.0.0.0/8 and ::1; and 0.0.0.0/8 and ::, which reach this machine too.
    kThisMachine,
    // Private 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16; link-local 169.254.0.0/16 and
    // fe80::/10; unique-local fc00::/7; the old site-local fec0::/10.
    kLocalNetwork,
    // Everything else.
    kPublic,
};

// Where address lies. An IPv4-mapped IPv6 address (::ffff:a.b.c.d) lies where its IPv4 address
// does.
AddressPlace PlaceOf(const IpAddress& address);

// An address, and where a request takes it to lie.
struct PlacedAddress
{
    IpAddress address;
    AddressPlace place = AddressPlace::kPublic;
};

inline PlacedAddress Placed(const IpAddress& address)
{
    return { address, PlaceOf(address) };
}

// Whether a request whose site answered from site may connect to target: always when the site is
// on this machine or the target is public, and when target is the site's own address (a site in
// the local network may send a request back to itself, on another port or scheme); never
// otherwise.
bool MayConnect(const PlacedAddress& site, const PlacedAddress& target);

} // namespace kinovra
