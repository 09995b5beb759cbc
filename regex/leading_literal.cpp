#include "regex/leading_literal.h"

#include <cstring>

namespace kinovra {
namespace {

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// How rarely a byte occurs in markup, roughly: line ends first, blanks last.
int Rarity(char c)
{
    if (c == '\r' || c == '\n' || c == '\t')
        return 4;
    if (c == ' ')
        return 1;
    if (c >= '0' && c <= '9')
        return 2;
    return 3;
}

constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr char kFoldBit = 0x20;

} // namespace

LeadingLiteral::LeadingLiteral(std::string_view literal, bool ignoreCase)
    : size_(literal.size())
{
    int rarest = 0;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (!IsLetter(literal[i]) && Rarity(literal[i]) > rarest) {
            rarest = Rarity(literal[i]);
            anchor_ = i;
            anchorByte_ = literal[i];
        }
    }
    // A letter with the fold bit set is its lower case, and only its two cases give it; no other
    // byte does.
    std::string folded(literal);
    std::string bits(literal.size(), '\0');
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (ignoreCase && IsLetter(literal[i])) {
            folded[i] = static_cast<char>(folded[i] | kFoldBit);
            bits[i] = kFoldBit;
        }
    }
    const std::size_t words = (literal.size() + kWord - 1) / kWord;
    folded.resize(words * kWord, '\0');
    bits.resize(words * kWord, '\0');
    words_.resize(words);
    foldBits_.resize(words);
    std::memcpy(words_.data(), folded.data(), folded.size());
    std::memcpy(foldBits_.data(), bits.data(), bits.size());
}

bool LeadingLiteral::OccursAt(const char* at) const
{
    std::size_t i = 0;
    for (; (i + 1) * kWord <= size_; ++i) {
        std::uint64_t word = 0;
        std::memcpy(&word, at + i * kWord, kWord);
        if ((word | foldBits_[i]) != words_[i])
            return false;
    }
    if (i * kWord < size_) {
        std::uint64_t word = 0;
        std::memcpy(&word, at + i * kWord, size_ - i * kWord);
        if ((word | foldBits_[i]) != words_[i])
            return false;
    }
    return true;
}

std::size_t LeadingLiteral::Find(std::string_view subject, std::size_t from) const
{
    if (from > subject.size() || subject.size() - from < size_)
        return std::string_view::npos;
    // Where the anchor byte may be: from + anchor_ up to the last place the literal still fits.
    const char* const end = subject.data() + (subject.size() - size_) + anchor_ + 1;
    for (const char* at = subject.data() + from + anchor_; at < end; ++at) {
        at = static_cast<const char*>(
            std::memchr(at, anchorByte_, static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            break;
        if (OccursAt(at - anchor_))
            return static_cast<std::size_t>(at - anchor_ - subject.data());
    }
    return std::string_view::npos;
}

} // namespace kinovra
