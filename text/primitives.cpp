/*
 * Implements the operations declared in primitives.h directly on a Text's bytes, and treats any
 * byte of 0x80 or above as the lead of a two-byte character whenever it steps through text.
 * FindText and ReplaceText share OccursAt for matching, exact or ASCII-folded, and CharWidth for
 * stepping. TextPrefix uses CharWidth so that it never cuts a pair, and the 1-based int positions
 * become 0-based offsets before any string_view access.
 */
#include "text/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace kinovra {
namespace {

bool IsLeadByte(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

char FoldCase(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

// Whether sought occurs at pos; the caller makes sure that enough bytes remain.
bool OccursAt(std::string_view bytes, std::size_t pos, std::string_view sought, bool foldCase)
{
    // Testing the first byte alone turns most positions away before compare runs, and the result
    // is the same as compare alone would give.
    if (!foldCase)
        return bytes[pos] == sought.front() && bytes.compare(pos, sought.size(), sought) == 0;
    return std::equal(sought.begin(), sought.end(),
        bytes.begin() + static_cast<std::ptrdiff_t>(pos),
        [](char a, char b) { return FoldCase(a) == FoldCase(b); });
}

// Bytes in one character when scanning from pos: a byte of 0x80 or above starts a pair, whatever
// the byte after it is.
std::size_t CharWidth(std::string_view bytes, std::size_t pos)
{
    // At the last byte this can exceed the bytes left: FindText's loop then ends with pos past the
    // end, and ReplaceText clamps the width.
    return IsLeadByte(bytes[pos]) ? 2 : 1;
}

} // namespace

int TextLength(const Text& text)
{
    return text.length();
}

Text TextMid(const Text& text, int start, int count)
{
    const std::string_view bytes = text.bytes();
    // start 1 is offset 0, and substr cuts count at the end, so TextMid("abc", 2, 10) is "bc".
    if (start < 1 || static_cast<std::size_t>(start) > bytes.size() || count < 1)
        return {};
    return Text{ bytes.substr(
        static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)) };
}

Text TextPrefix(const Text& text, int maxBytes)
{
    const std::string_view bytes = text.bytes();
    const std::size_t most = maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : 0;
    if (bytes.size() <= most)
        return text;
    std::size_t end = 0;
    // Whole characters are added while they still fit: for "a", one pair and "b" with maxBytes 2,
    // the pair would end at byte 3, so the result is "a".
    while (end + CharWidth(bytes, end) <= most)
        end += CharWidth(bytes, end);
    return Text{ bytes.substr(0, end) };
}

int FindText(const Text& text, const Text& sought, int start, bool ignoreCase)
{
    const std::string_view bytes = text.bytes();
    const std::string_view pattern = sought.bytes();
    std::size_t pos = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (pos >= bytes.size())
        return -1;
    if (pattern.empty())
        return 1;
    // A lead byte at the end steps pos past the end.
    while (pos < bytes.size() && pattern.size() <= bytes.size() - pos) {
        if (OccursAt(bytes, pos, pattern, ignoreCase))
            return static_cast<int>(pos) + 1;
        // Stepping over a whole pair means no match ever starts on a trail byte, even when that
        // byte equals the pattern's first byte.
        pos += CharWidth(bytes, pos);
    }
    return -1;
}

Text ReplaceText(const Text& text, const Text& sought, const Text& replacement, bool caseSensitive)
{
    const std::string_view bytes = text.bytes();
    const std::string_view pattern = sought.bytes();
    // An empty pattern would match at every position without advancing pos, so the text is
    // returned unchanged instead.
    if (bytes.empty() || pattern.empty())
        return text;
    std::string result;
    result.reserve(bytes.size());
    std::size_t pos = 0;
    while (pattern.size() <= bytes.size() - pos) {
        if (OccursAt(bytes, pos, pattern, !caseSensitive)) {
            result += replacement.bytes();
            // Jumping past the whole match keeps replacements apart: "aaa" with "aa" replaced by
            // "b" gives "ba".
            pos += pattern.size();
        } else {
            // A lead byte that ends the text has no partner; only it is copied.
            const std::size_t width = std::min(CharWidth(bytes, pos), bytes.size() - pos);
            result += bytes.substr(pos, width);
            pos += width;
        }
    }
    result += bytes.substr(pos);
    return Text{ std::move(result) };
}

Text UpperText(const Text& text)
{
    std::string result{ text.bytes() };
    for (std::size_t pos = 0; pos < result.size(); ++pos) {
        // Skipping the trail byte keeps a trail byte that lies in 'a' to 'z' from being raised.
        if (IsLeadByte(result[pos]))
            ++pos;
        else if (result[pos] >= 'a' && result[pos] <= 'z')
            result[pos] = static_cast<char>(result[pos] - 32);
    }
    return Text{ std::move(result) };
}

int CompareText(const Text& a, const Text& b)
{
    // char_traits<char> compares as unsigned char.
    const int order = a.bytes().compare(b.bytes());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

Text ConcatText(std::initializer_list<Text> parts)
{
    std::string result;
    std::size_t size = 0;
    for (const Text& part : parts)
        size += part.bytes().size();
    result.reserve(size);
    for (const Text& part : parts)
        result += part.bytes();
    return Text{ std::move(result) };
}

int CharCode(const Text& text)
{
    // The cast makes bytes of 0x80 and above negative: 0xB0 gives -80.
    return text.empty() ? 0 : static_cast<signed char>(text.bytes().front());
}

std::uint8_t ToByte(int value)
{
    // Conversion to an unsigned type keeps the value modulo 256: 300 gives 44 and -1 gives 255.
    return static_cast<std::uint8_t>(value);
}

Text IntToText(int value)
{
    return Text{ std::to_string(value) };
}

int TruncToInt(double value)
{
    // The range test also turns NaN away; the cast itself always truncates toward zero.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(value >= -kLimit && value < kLimit))
        return 0;
    const auto whole = static_cast<std::int64_t>(value);
    // Going through uint32 keeps only the low 32 bits: 4294967297.0 gives 1 and 3000000000.0 gives
    // -1294967296.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

double Modulo(double a, double b)
{
    return std::fmod(a, b);
}

int BitXor(int a, int b)
{
    return a ^ b;
}

Text BlankText(int count)
{
    return count < 1 ? Text{} : Text{ std::string(static_cast<std::size_t>(count), ' ') };
}

Bytes BlankBytes(int count)
{
    return count < 1 ? Bytes{} : Bytes(static_cast<std::size_t>(count), 0);
}

Text BytesToText(const Bytes& bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{ 0 });
    return Text{ std::string(bytes.begin(), end) };
}

} // namespace kinovra
