#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Internal to the text library: code page 936 as glibc's iconv defines it.
namespace kinovra::detail {

class Cp936Table
{
public:
    // What Decode gives for bytes that are no character.
    static constexpr char16_t kReplacement = u'\uFFFD';

    // The process's table, read from iconv on first use; safe to use from any thread.
    static const Cp936Table& Instance();

    struct Decoded
    {
        char16_t unit; // U+FFFD for bytes that are no character
        std::size_t length; // bytes taken, 1 or 2
    };
    // The character that starts at pos (pos < bytes.size()).
    Decoded Decode(std::string_view bytes, std::size_t pos) const
    {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < kFirstLead || lead == 0xFF || pos + 1 == bytes.size())
            return { single_[lead], 1 };
        const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
        if (trail >= kFirstTrail && trail < 0xFF) {
            const char16_t unit = pairs_[(lead - kFirstLead) * kTrails + trail - kFirstTrail];
            if (unit != kReplacement)
                return { unit, 2 };
        }
        // A bad pair is one replacement; an ASCII byte behind a lead byte is kept and read on its
        // own.
        return { kReplacement, trail >= 0x80 ? std::size_t{ 2 } : std::size_t{ 1 } };
    }

    // The code page 936 form of a UTF-16 unit written at out (room for 2 bytes), '?' when the
    // code page has none; returns the bytes written.
    std::size_t Encode(char16_t unit, char* out) const;

private:
    Cp936Table();

    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kFirstTrail = 0x40;
    static constexpr unsigned kTrails = 0xFF - kFirstTrail;

    std::array<char16_t, 256> single_{};
    std::vector<char16_t> pairs_; // [(lead - kFirstLead) * kTrails + trail - kFirstTrail]
    std::vector<std::uint16_t>
        encoded_; // per unit: 0 none, below 0x100 one byte, else lead << 8 | trail
};

} // namespace kinovra::detail
