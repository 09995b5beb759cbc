#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kinovra {

// Finds where a literal occurs in a subject of bytes, ASCII letters folded when asked. The literal
// must hold a byte that is no letter: that byte is what the search looks for first.
class LeadingLiteral
{
public:
    LeadingLiteral(std::string_view literal, bool ignoreCase);

    // The first offset at or after from where the literal occurs, or npos.
    std::size_t Find(std::string_view subject, std::size_t from) const;

private:
    bool OccursAt(const char* at) const;

    std::size_t size_;
    std::size_t anchor_ = 0;
    char anchorByte_ = 0;
    // The literal a word (8 bytes) at a time, folded to lower case where it has a letter and
    // folding is asked for, and per word the bit that folding sets at those places; the last word
    // padded with zeros on both.
    std::vector<std::uint64_t> words_;
    std::vector<std::uint64_t> foldBits_;
};

} // namespace kinovra
