// The compiled-in code page 936 table against glibc's iconv on this machine, asked the same
// questions as the table's generator asks, one call per character, and read by the same rules.
#include "text/cp936_table.h"
#include "text/iconv_character.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kinovra::detail::cp936 {
namespace {

bool IsTrail(unsigned byte)
{
    return byte >= kFirstTrail && byte < 0xFF;
}

// What Decode must give for the bytes at the start of two: iconv's one character for the first
// byte, or for both, as Decode reads them: a byte below 0x81 (or 0xFF, or the last one) alone;
// a lead byte with a trail byte as a pair; a bad pair as one replacement, of one byte when what
// follows the lead byte is ASCII.
Decoded Expected(iconv_t decoder, std::string_view two, bool last)
{
    const auto unit = [](const std::string& utf16) {
        if (utf16.size() != 2)
            return kReplacement;
        return static_cast<char16_t>(
            static_cast<unsigned char>(utf16[0]) | static_cast<unsigned char>(utf16[1]) << 8);
    };
    const auto lead = static_cast<unsigned char>(two[0]);
    if (lead < 0x80)
        return { lead, 1 };
    if (lead < kFirstLead || lead == 0xFF || last)
        return { unit(ConvertWhole(decoder, two.substr(0, 1))), 1 };
    const auto trail = static_cast<unsigned char>(two[1]);
    const char16_t pair = IsTrail(trail) ? unit(ConvertWhole(decoder, two)) : kReplacement;
    if (pair != kReplacement)
        return { pair, 2 };
    return { kReplacement, trail >= 0x80 ? std::size_t{ 2 } : std::size_t{ 1 } };
}

std::string Hex(std::string_view bytes)
{
    std::ostringstream out;
    for (const char byte : bytes)
        out << std::hex << std::setw(2) << std::setfill('0')
            << static_cast<unsigned>(static_cast<unsigned char>(byte));
    return out.str();
}

// Every mismatch, the first few of them shown.
void ExpectNone(const std::vector<std::string>& mismatches)
{
    std::string shown;
    for (std::size_t i = 0; i < mismatches.size() && i < 20; ++i)
        shown += mismatches[i] + '\n';
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differ from iconv:\n" << shown;
}

TEST(Cp936TableTest, DecodesEverySingleByteAndEveryPairAsIconvDoes)
{
    const IconvHandle decoder = OpenIconv("UTF-16LE", "CP936");
    ASSERT_TRUE(decoder) << "this machine's iconv converts CP936";
    std::vector<std::string> mismatches;
    const auto check = [&](std::string_view bytes, bool last) {
        const Decoded expected = Expected(decoder.get(), bytes, last);
        const Decoded decoded = Decode(bytes, 0);
        if (decoded.unit != expected.unit || decoded.length != expected.length) {
            std::ostringstream line;
            line << Hex(bytes) << ": U+" << std::hex << unsigned{ decoded.unit } << " of "
                 << decoded.length << " bytes, iconv U+" << unsigned{ expected.unit } << " of "
                 << expected.length;
            mismatches.push_back(line.str());
        }
    };
    for (unsigned first = 0; first <= 0xFF; ++first) {
        const char one[] = { static_cast<char>(first) };
        check({ one, 1 }, true);
        for (unsigned second = 0; second <= 0xFF; ++second) {
            const char two[] = { static_cast<char>(first), static_cast<char>(second) };
            check({ two, 2 }, false);
        }
    }
    ExpectNone(mismatches);
}

TEST(Cp936TableTest, EncodesEveryUtf16UnitAsIconvDoes)
{
    const IconvHandle encoder = OpenIconv("CP936", "UTF-16LE");
    ASSERT_TRUE(encoder) << "this machine's iconv converts CP936";
    std::vector<std::string> mismatches;
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        const char utf16[] = { static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8) };
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        // iconv writes U+0000 as a zero byte; code page 936 has no surrogate.
        std::string expected =
            surrogate ? std::string() : ConvertWhole(encoder.get(), { utf16, 2 });
        if (expected.empty() || expected.size() > 2)
            expected = "?";
        char out[2];
        const std::string encoded(out, Encode(static_cast<char16_t>(unit), out));
        if (encoded != expected) {
            std::ostringstream line;
            line << "U+" << std::hex << unit << ": " << Hex(encoded) << ", iconv " << Hex(expected);
            mismatches.push_back(line.str());
        }
    }
    ExpectNone(mismatches);
}

} // namespace
} // namespace kinovra::detail::cp936
