/*
 * Checks the rules that decide where a connection may go. ParseIpAddress turns text into an
 * IpAddress, and PlaceOf sorts that address as this machine, the local network or public.
 * MayConnect takes a site and a target, each wrapped by Placed, and says whether the site may
 * reach the target. The tables probe each range at its first and last address and one step outside
 * it, so a shifted bound fails a named row. An IPv4-mapped IPv6 address is expected to be placed,
 * and compared, as the IPv4 address it carries.
 */
#include "net/connection_rule.h"
#include "net/ip_address.h"

#include <gtest/gtest.h>

namespace kinovra {
namespace {

// Parses the text, or records a failure that names it. A row that fails to parse goes on with a
// default IpAddress instead of stopping the test, so the rows after it still run.
IpAddress Ip(const char* text)
{
    const std::optional<IpAddress> address = ParseIpAddress(text);
    EXPECT_TRUE(address.has_value()) << text;
    return address.value_or(IpAddress{});
}

TEST(ConnectionRuleTest, PlacesEachRangeUpToItsEdges)
{
    constexpr auto kThis = AddressPlace::kThisMachine;
    constexpr auto kLocal = AddressPlace::kLocalNetwork;
    constexpr auto kPublic = AddressPlace::kPublic;
    struct Case
    {
        const char* address;
        AddressPlace place;
    };
    const Case cases[] = {
        { "0.0.0.0", kThis },
        { "0.255.255.255", kThis },
        { "1.0.0.0", kPublic },
        { "126.255.255.255", kPublic },
        { "127.0.0.0", kThis },
        { "127.0.0.1", kThis },
        { "127.255.255.255", kThis },
        { "128.0.0.0", kPublic },
        { "9.255.255.255", kPublic },
        { "10.0.0.0", kLocal },
        { "10.255.255.255", kLocal },
        { "11.0.0.0", kPublic },
        { "172.15.255.255", kPublic },
        { "172.16.0.0", kLocal },
        { "172.31.255.255", kLocal },
        { "172.32.0.0", kPublic },
        { "192.167.255.255", kPublic },
        { "192.168.0.0", kLocal },
        { "192.168.255.255", kLocal },
        { "192.169.0.0", kPublic },
        { "169.253.255.255", kPublic },
        { "169.254.0.0", kLocal },
        { "169.254.255.255", kLocal },
        { "169.255.0.0", kPublic },
        { "203.0.113.2", kPublic },
        { "::", kThis },
        { "::1", kThis },
        { "::2", kPublic },
        { "fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", kPublic },
        { "fc00::", kLocal },
        { "fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", kLocal },
        { "fe00::", kPublic },
        { "fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff", kPublic },
        { "fe80::", kLocal },
        { "febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", kLocal },
        { "fec0::", kLocal },
        { "feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", kLocal },
        { "ff00::1", kPublic },
        { "2001:db8::1", kPublic },
        // IPv4-mapped: where the IPv4 address lies, in either way of writing it.
        { "::ffff:127.0.0.1", kThis },
        { "::ffff:7f00:1", kThis },
        { "::ffff:0.0.0.0", kThis },
        { "::ffff:10.1.2.3", kLocal },
        { "::ffff:169.254.169.254", kLocal },
        { "::ffff:8.8.8.8", kPublic },
        // Not mapped: one bit away from the mapped prefix.
        { "::fffe:7f00:1", kPublic },
        { "::1:ffff:7f00:1", kPublic },
    };
    for (const Case& c : cases) {
        // Names the address in any failure; an EXPECT inside a loop would not otherwise tell which
        // row broke.
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PlaceOf(Ip(c.address)), c.place);
    }
}

TEST(ConnectionRuleTest, OnlyASiteOnThisMachineOrTheTargetItselfMayReachInside)
{
    struct Case
    {
        const char* site;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        // The sample catalogue, and any site on this machine.
        { "127.0.0.1", "127.0.0.1", true },
        { "127.0.0.1", "192.168.1.20", true },
        { "::1", "127.0.0.1", true },
        { "127.0.0.1", "8.8.8.8", true },
        // A public site: anywhere public, nowhere inside.
        { "8.8.8.8", "1.1.1.1", true },
        { "8.8.8.8", "2001:db8::1", true },
        { "8.8.8.8", "127.0.0.1", false },
        { "8.8.8.8", "::1", false },
        { "8.8.8.8", "::ffff:127.0.0.1", false },
        { "8.8.8.8", "0.0.0.0", false },
        { "8.8.8.8", "10.0.0.1", false },
        { "8.8.8.8", "169.254.169.254", false },
        { "2001:db8::1", "fd00::1", false },
        { "2001:db8::1", "fe80::1", false },
        // A site in the local network: public places and itself, however its address is written.
        { "192.168.1.10", "8.8.8.8", true },
        { "192.168.1.10", "192.168.1.10", true },
        { "192.168.1.10", "::ffff:192.168.1.10", true },
        { "192.168.1.10", "192.168.1.11", false },
        { "192.168.1.10", "127.0.0.1", false },
        { "fd00::1", "fd00::2", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " -> " + c.target);
        EXPECT_EQ(MayConnect(Placed(Ip(c.site)), Placed(Ip(c.target))), c.allowed);
    }
}

TEST(ConnectionRuleTest, ReadsOnlyAddressesWrittenAsAddresses)
{
    // A mapped IPv6 address parses equal to its IPv4 form, which is what lets the other tests
    // treat the two as one place.
    EXPECT_EQ(ParseIpAddress("::ffff:127.0.0.1"), ParseIpAddress("127.0.0.1"));
    // Only bare literal addresses are read. A host name, the short form 127.1, a fifth part,
    // brackets, a zone suffix or a port each give no value.
    for (const char* text :
        { "", "localhost", "127.1", "1.2.3.4.5", "[::1]", "fe80::1%eth0", "127.0.0.1:80" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseIpAddress(text).has_value());
    }
}

} // namespace
} // namespace kinovra
