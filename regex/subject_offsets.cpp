#include "regex/subject_offsets.h"

#include "text/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kinovra {
namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

// The character a byte of 0x80 or above stands for on its own (the euro sign 0x80), or 0.
char16_t SingleByteCharacter(unsigned char byte)
{
    static const std::array<char16_t, 128> characters = [] {
        std::array<char16_t, 128> table{};
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::u16string units =
                GbkToUtf16(Text(std::string(1, static_cast<char>(0x80 + i))));
            if (units.size() == 1 && units[0] != kReplacementCharacter)
                table[i] = units[0];
        }
        return table;
    }();
    return characters[byte - 0x80];
}

// How many bytes at the start of rest the conversion read for the unit it wrote there. Code
// page 936 has no U+FFFD of its own: that unit marks bytes it could not read, one or two of them.
std::size_t CharacterBytes(std::string_view rest, char16_t unit)
{
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x80 || rest.size() == 1)
        return 1;
    if (unit == kReplacementCharacter)
        return GbkToUtf16(Text(rest.substr(0, 2))).size() == 1 ? 2 : 1;
    return SingleByteCharacter(lead) == unit ? 1 : 2;
}

bool AllAscii(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080'8080'8080'8080) == 0;
}

// Walks the subject and its units side by side. Going back starts again from the last checkpoint
// before the unit asked for, one every kStride units.
class ByteCursor
{
public:
    ByteCursor(std::string_view bytes, std::u16string_view units)
        : bytes_(bytes)
        , units_(units)
    { }

    std::size_t ByteOf(std::size_t unit)
    {
        if (unit < unit_) {
            unit_ = unit / kStride * kStride;
            byte_ = checkpoints_[unit / kStride];
        }
        while (unit_ < unit && unit_ < units_.size() && byte_ < bytes_.size()) {
            if (unit_ % kStride == 0 && unit_ / kStride == checkpoints_.size())
                checkpoints_.push_back(byte_);
            // An ASCII byte is a character of its own, one unit.
            const std::size_t toCheckpoint = kStride - unit_ % kStride;
            if (unit - unit_ >= kWord && toCheckpoint >= kWord && bytes_.size() - byte_ >= kWord
                && AllAscii(bytes_.data() + byte_)) {
                unit_ += kWord;
                byte_ += kWord;
                continue;
            }
            byte_ += CharacterBytes(bytes_.substr(byte_), units_[unit_]);
            ++unit_;
        }
        return std::min(byte_, bytes_.size());
    }

private:
    static constexpr std::size_t kStride = 4096;
    static constexpr std::size_t kWord = 8;

    std::string_view bytes_;
    std::u16string_view units_;
    std::size_t unit_ = 0;
    std::size_t byte_ = 0;
    std::vector<std::size_t> checkpoints_;
};

} // namespace

void UnitOffsetsToBytes(const Text& subject, std::u16string_view units, MatchSpans& spans)
{
    ByteCursor cursor(subject.bytes(), units);
    const std::size_t perMatch = 2 * (static_cast<std::size_t>(spans.groupCount) + 1);
    std::vector<std::uint32_t*> ascending;
    ascending.reserve(perMatch);
    for (std::size_t first = 0; first < spans.offsets.size(); first += perMatch) {
        // A match's groups lie within it, mostly: taken in order, the walk stays forward.
        ascending.clear();
        for (std::size_t i = first; i < first + perMatch; ++i) {
            if (spans.offsets[i] != MatchSpans::kUnset)
                ascending.push_back(&spans.offsets[i]);
        }
        std::sort(ascending.begin(), ascending.end(),
            [](const std::uint32_t* a, const std::uint32_t* b) { return *a < *b; });
        for (std::uint32_t* offset : ascending)
            *offset = static_cast<std::uint32_t>(cursor.ByteOf(*offset));
    }
}

} // namespace kinovra
