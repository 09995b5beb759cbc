#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Internal to the text library: code page 936 as glibc's iconv defines it. The tables are
// constant data that the build generates from the build machine's iconv (make_cp936_table), the
// same for every platform; nothing is built at run time, and any thread may read them at any
// time. A lookup per character also keeps hostile pages cheap: streamed through iconv, a page
// full of characters it cannot convert would cost many times its size, since iconv re-converts
// its buffer at each one to find its place.
namespace kinovra::detail::cp936 {

// What Decode gives for bytes that are no character.
inline constexpr char16_t kReplacement = u'\uFFFD';

inline constexpr unsigned kFirstLead = 0x81;
inline constexpr unsigned kFirstTrail = 0x40;
inline constexpr unsigned kTrails = 0xFF - kFirstTrail;

// The unit of each byte read alone: itself below 0x80, else U+FFFD where it is no character.
extern const std::array<char16_t, 0x100> kSingleBytes;
// The unit of each pair of a lead byte (0x81 to 0xFE) and a trail byte (0x40 to 0xFE), at
// (lead - kFirstLead) * kTrails + trail - kFirstTrail; U+FFFD where it is no character.
extern const std::array<char16_t, (0xFF - kFirstLead) * kTrails> kPairs;
// The form of each UTF-16 unit: 0 for none (and for U+0000), below 0x100 one byte, else
// lead << 8 | trail.
extern const std::array<std::uint16_t, 0x10000> kEncoded;

struct Decoded
{
    char16_t unit; // U+FFFD for bytes that are no character
    std::size_t length; // bytes taken, 1 or 2
};

// The character that starts at pos (pos < bytes.size()).
inline Decoded Decode(std::string_view bytes, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < kFirstLead || lead == 0xFF || pos + 1 == bytes.size())
        return { kSingleBytes[lead], 1 };
    const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
    if (trail >= kFirstTrail && trail < 0xFF) {
        const char16_t unit = kPairs[(lead - kFirstLead) * kTrails + trail - kFirstTrail];
        if (unit != kReplacement)
            return { unit, 2 };
    }
    // A bad pair is one replacement; an ASCII byte behind a lead byte is kept and read on its own.
    return { kReplacement, trail >= 0x80 ? std::size_t{ 2 } : std::size_t{ 1 } };
}

// The code page 936 form of a UTF-16 unit written at out (room for 2 bytes), '?' when the code
// page has none; returns the bytes written.
std::size_t Encode(char16_t unit, char* out);

} // namespace kinovra::detail::cp936
