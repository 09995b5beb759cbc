// The text and number primitives against plain models of their rules.
// Input: start (16 bits, little-endian, signed), count (likewise), then the text, the sought
// text and the replacement, separated by zero bytes.
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/primitives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kinovra::fuzz {
namespace {

// Joins two bytes little-endian and takes the result as signed 16 bits: bytes FE FF give 0xFFFE,
// which reads as -2.
int ReadInt16(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

// Reads four bytes little-endian, building from bytes[3] down so that bytes[0] ends up lowest:
// bytes 01 00 00 80 give 0x80000001, which wraps to -2147483647 as an int.
int ReadInt32(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return static_cast<int>(value);
}

// Bit for bit: 0 and -0 differ, as do NaNs of different payloads.
bool SameDouble(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The marks the number reading folds to ASCII besides the full-width forms of ASCII itself (lead
// byte A3, trail byte A1 to FE, which fold to the trail byte less 0x80).
struct FoldedMark
{
    // The two bytes of one double-byte character and the ASCII byte it folds to.
    unsigned char lead, trail;
    char ascii;
};
// Two different marks fold to the same asterisk, so the fold cannot be undone.
constexpr std::array<FoldedMark, 4> kFoldedMarks{ {
    { 0xA1, 0xA1, ' ' },
    { 0xA1, 0xAB, '~' },
    { 0xA1, 0xEE, '*' },
    { 0xA1, 0xEF, '*' },
} };

// The ASCII character a double-byte character folds to, or nothing.
std::optional<char> FoldedCharacter(unsigned char lead, unsigned char trail)
{
    // The full-width range maps by subtraction: A3 B1 folds to 0xB1 - 0x80 = 0x31, the digit 1.
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
        return static_cast<char>(trail - 0x80);
    for (const FoldedMark& mark : kFoldedMarks) {
        if (mark.lead == lead && mark.trail == trail)
            return mark.ascii;
    }
    return std::nullopt;
}

// Full-width forms folded to ASCII, a character at a time, as the number reading begins.
std::string FoldFullWidth(std::string_view text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A byte below 0x80 is copied as it stands, and so is a lead byte at the very end, which
        // has no trail byte to pair with.
        if (!reference::IsLead(text[pos]) || pos + 1 == text.size()) {
            out += text[pos++];
            continue;
        }
        const std::optional<char> folded = FoldedCharacter(
            static_cast<unsigned char>(text[pos]), static_cast<unsigned char>(text[pos + 1]));
        // A double-byte character with no fold is kept whole, so its trail byte is never read as a
        // character of its own.
        if (folded)
            out += *folded;
        else
            out += text.substr(pos, 2);
        pos += 2;
    }
    return out;
}

// Bounds-checked, so the scanner can look one past the end; false there ends each loop below.
bool Digit(const std::string& s, std::size_t pos)
{
    return pos < s.size() && s[pos] >= '0' && s[pos] <= '9';
}

// Also bounds-checked, and matches only the bytes listed in set.
bool OneOf(const std::string& s, std::size_t pos, std::string_view set)
{
    return pos < s.size() && set.find(s[pos]) != std::string_view::npos;
}

// The longest beginning that is a number in atof's grammar (d and D as exponent letters too),
// read by the C library's strtod in the classic locale; 0 when there is none.
double ReadNumber(std::string_view text)
{
    // Folding comes first, so full-width digits, signs and spaces take part in every step below.
    const std::string s = FoldFullWidth(text);
    std::size_t pos = 0;
    while (OneOf(s, pos, " \t\n\v\f\r"))
        ++pos;
    const std::size_t begin = pos;
    if (OneOf(s, pos, "+-"))
        ++pos;
    // Counts digits on both sides of the point, so "." or "+." alone gives no digits and reads as
    // 0.
    std::size_t digits = 0;
    for (; Digit(s, pos); ++pos)
        ++digits;
    if (OneOf(s, pos, ".")) {
        for (++pos; Digit(s, pos); ++pos)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    // The end stays before the exponent letter unless at least one digit follows it, so "1e" and
    // "1e+" both read as 1.
    std::size_t end = pos;
    if (OneOf(s, pos, "eEdD")) {
        std::size_t exponent = pos + 1;
        if (OneOf(s, exponent, "+-"))
            ++exponent;
        if (Digit(s, exponent)) {
            while (Digit(s, exponent))
                ++exponent;
            end = exponent;
        }
    }
    // Only the bytes from begin to end reach strtod, so input it would read further is cut off:
    // "0x10" reaches it as "0" and reads 0, not 16.
    std::string number = s.substr(begin, end - begin);
    // strtod takes only e and E, so d and D become e: "2.5d3" is read as "2.5e3", 2500.
    std::replace_if(
        number.begin(), number.end(), [](char c) { return c == 'd' || c == 'D'; }, 'e');
    return std::strtod(number.c_str(), nullptr);
}

int TruncatedLow32(double value)
{
    // Anything outside the signed 64-bit range gives 0, NaN included, since every comparison with
    // NaN is false.
    if (!(value >= -0x1p63 && value < 0x1p63))
        return 0;
    const auto whole = static_cast<std::int64_t>(std::trunc(value));
    // Truncates toward zero and keeps the low 32 bits: -3.7 gives -3, and 4294967301.0 (2^32 + 5)
    // gives 5.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

void CheckTruncation(double value)
{
    const int expected = TruncatedLow32(value);
    for (const int mode : { FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO }) {
        // TruncToInt must not depend on the current rounding mode, so it runs once under each of
        // the four modes.
        std::fesetround(mode);
        const int truncated = TruncToInt(value);
        // The default mode comes back before Check and before the next round, so nothing else runs
        // under a changed mode.
        std::fesetround(FE_TONEAREST);
        Check(truncated == expected, "TruncToInt truncates toward zero in every rounding mode");
    }
}

void CheckNumber(std::string_view bytes)
{
    const double value = TextToNumber(Text{ bytes });
    // Compared bit for bit, so the sign of a zero and a NaN's payload must agree too.
    Check(SameDouble(value, ReadNumber(bytes)), "TextToNumber reads as atof does");
    CheckTruncation(value);
}

void CheckFind(std::string_view text, std::string_view sought, int start)
{
    // Besides the fuzzed start: 0 (below the first byte), 1, the last byte and one past the end.
    for (const int from :
        { start, 0, 1, static_cast<int>(text.size()), static_cast<int>(text.size()) + 1 }) {
        for (const bool ignoreCase : { false, true }) {
            Check(FindText(Text{ text }, Text{ sought }, from, ignoreCase)
                    == reference::Find(text, sought, from, ignoreCase),
                "FindText finds the first occurrence at a character start");
        }
    }
    // The two-argument call is held to a start of 1 with case.
    Check(FindText(Text{ text }, Text{ sought }) == reference::Find(text, sought, 1, false),
        "FindText without a start searches from byte 1, with case");
}

void CheckReplace(std::string_view text, std::string_view sought, std::string_view replacement)
{
    for (const bool caseSensitive : { true, false }) {
        Check(ReplaceText(Text{ text }, Text{ sought }, Text{ replacement }, caseSensitive).bytes()
                == reference::Replace(text, sought, replacement, caseSensitive).text,
            "ReplaceText replaces every occurrence once, never scanning its own output");
        // An empty replacement must give the same text as deleting each occurrence.
        Check(ReplaceText(Text{ text }, Text{ sought }, Text{}, caseSensitive).bytes()
                == reference::Replace(text, sought, {}, caseSensitive).text,
            "ReplaceText without a replacement deletes every occurrence");
    }
}

void CheckMid(std::string_view text, int start, int count)
{
    const int length = static_cast<int>(text.size());
    // The pairs add a count far past the end, a start of 1, the last byte, one past the end (which
    // gives nothing) and a start of 0 (which gives nothing as well).
    for (const auto& [from, take] :
        { std::pair{ start, count }, std::pair{ start, INT_MAX }, std::pair{ 1, count },
            std::pair{ length, count }, std::pair{ length + 1, 1 }, std::pair{ 0, length } }) {
        Check(TextMid(Text{ text }, from, take).bytes() == reference::Mid(text, from, take),
            "TextMid gives bytes start to start + count - 1 within the text");
    }
}

void CheckSmallOperations(std::string_view text, std::string_view other, int number, int count)
{
    const Text a{ text };
    const Text b{ other };
    Check(TextLength(a) == static_cast<int>(text.size()), "TextLength counts bytes");
    Check(UpperText(a).bytes() == reference::Upper(text),
        "UpperText capitalises ASCII letters outside double-byte characters");
    Check(UpperText(UpperText(a)) == UpperText(a), "UpperText is idempotent");

    // -1 when text sorts before other by unsigned bytes, else 0 or 1: "ab" against "abc" gives -1,
    // and "\x80" against "a" gives 1, since 0x80 is above 0x61.
    const int order =
        std::lexicographical_compare(text.begin(), text.end(), other.begin(), other.end(),
            [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            })
        ? -1
        : (text == other ? 0 : 1);
    Check(CompareText(a, b) == order, "CompareText orders by unsigned bytes, a prefix first");
    Check(CompareText(b, a) == -order && CompareText(a, a) == 0, "CompareText is antisymmetric");

    Check(
        ConcatText({ a, b, a }).str() == std::string(text) + std::string(other) + std::string(text),
        "ConcatText joins its parts in order");
    // Byte 0xC4 gives -60, not 196.
    Check(CharCode(a) == (text.empty() ? 0 : static_cast<signed char>(text[0])),
        "CharCode is the first byte, signed");

    const Text written = IntToText(number);
    Check(written.str() == std::to_string(number), "IntToText writes plain decimal");
    // The written integer must come back the same through both TextToNumber and TruncToInt.
    Check(TextToNumber(written) == number && TruncToInt(TextToNumber(written)) == number,
        "a written integer reads back exactly");

    const Text blanks = BlankText(count);
    // A negative count gives the empty text; count comes from 16 bits, so it is at most 32767.
    Check(blanks.length() == std::max(count, 0)
            && blanks.bytes().find_first_not_of(' ') == std::string_view::npos,
        "BlankText gives count spaces");
    const Bytes zeros = BlankBytes(count);
    Check(zeros.size() == static_cast<std::size_t>(std::max(count, 0))
            && std::all_of(zeros.begin(), zeros.end(), [](std::uint8_t z) { return z == 0; }),
        "BlankBytes gives count zero bytes");
}

void CheckMadeFromBytes(const std::uint8_t* data, std::size_t size)
{
    // Uses the whole input, the four header bytes included.
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    // With no zero byte, find gives npos and the whole input is kept.
    const std::string_view beforeZero = raw.substr(0, raw.find('\0'));
    Check(Text{ raw }.bytes() == beforeZero, "a Text ends before the first zero byte");
    Check(Text{ std::string(raw) }.bytes() == beforeZero,
        "a Text taken over from a string ends there too");
    Check(BytesToText(Bytes(data, data + size)).bytes() == beforeZero,
        "BytesToText ends before the first zero byte");
    // The first eight bytes read as a double reach NaNs, infinities and huge values that the text
    // never produces.
    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        CheckTruncation(value);
    }
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The four header bytes are needed; shorter input is skipped.
    if (size < 4)
        return;
    const int start = ReadInt16(data);
    const int count = ReadInt16(data + 2);
    const auto [text, sought, replacement] = SplitInput<3>(data + 4, size - 4);
    CheckMadeFromBytes(data, size);
    CheckMid(text, start, count);
    CheckFind(text, sought, start);
    // The replacement is cut at its first zero byte, if any, so it holds none.
    CheckReplace(text, sought, replacement.substr(0, replacement.find('\0')));
    CheckNumber(text);
    CheckNumber(sought);
    // The same four header bytes read as one 32-bit number: start's bytes are its low half and
    // count's its high half.
    CheckSmallOperations(text, sought, ReadInt32(data), count);
}

} // namespace kinovra::fuzz
