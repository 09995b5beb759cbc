#include "text/codepage.h"

#include "text/cp936_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kinovra {
namespace {

namespace cp936 = detail::cp936;

enum class Encoding
{
    kUtf8,
    kCp936
};

constexpr char16_t kReplacement = u'\uFFFD';

std::optional<Encoding> CodePageEncoding(int codePage)
{
    // Code page 0, the system's ANSI code page, is 936 here.
    if (codePage == 0 || codePage == 936)
        return Encoding::kCp936;
    if (codePage == 65001)
        return Encoding::kUtf8;
    return std::nullopt;
}

bool IsSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

struct CodePoint
{
    char32_t value; // U+FFFD for a malformed piece
    std::size_t length;
};

// The character at pos (pos < bytes.size()). A malformed piece is the longest beginning of a
// well-formed sequence there (its maximal subpart), at least one byte, and reads as one U+FFFD.
CodePoint DecodeUtf8(std::string_view bytes, std::size_t pos)
{
    const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = byte(pos);
    if (lead < 0x80)
        return { lead, 1 };
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t trailing = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        value = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low; // overlong forms
        high = lead == 0xED ? 0x9F : high; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        value = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low; // overlong forms
        high = lead == 0xF4 ? 0x8F : high; // beyond U+10FFFF
    } else {
        return { kReplacement, 1 };
    }
    for (std::size_t length = 1; length <= trailing; ++length) {
        if (pos + length == bytes.size() || byte(pos + length) < low || byte(pos + length) > high)
            return { kReplacement, length };
        value = value << 6 | (byte(pos + length) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return { value, trailing + 1 };
}

// Writes the UTF-8 form of a code point at out (room for 4 bytes); returns the bytes written.
std::size_t EncodeUtf8(char32_t point, char* out)
{
    const auto put = [&out](std::size_t i, char32_t bits) { out[i] = static_cast<char>(bits); };
    if (point < 0x80) {
        put(0, point);
        return 1;
    }
    if (point < 0x800) {
        put(0, 0xC0 | point >> 6);
        put(1, 0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        put(0, 0xE0 | point >> 12);
        put(1, 0x80 | (point >> 6 & 0x3F));
        put(2, 0x80 | (point & 0x3F));
        return 3;
    }
    put(0, 0xF0 | point >> 18);
    put(1, 0x80 | (point >> 12 & 0x3F));
    put(2, 0x80 | (point >> 6 & 0x3F));
    put(3, 0x80 | (point & 0x3F));
    return 4;
}

// Where the run of ASCII bytes that begins at pos ends. Pages are mostly ASCII markup, so the
// run is tested a word at a time.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t pos)
{
    constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080;
    std::uint64_t words[4];
    while (bytes.size() - pos >= sizeof words) {
        std::memcpy(words, bytes.data() + pos, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0)
            break;
        pos += sizeof words;
    }
    while (bytes.size() - pos >= sizeof words[0]) {
        std::memcpy(words, bytes.data() + pos, sizeof words[0]);
        if ((words[0] & kHighBits) != 0)
            break;
        pos += sizeof words[0];
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80)
        ++pos;
    return pos;
}

// Moves the run of ASCII bytes at pos down to out + written, reading each word once; returns
// where the run ends. written lags behind pos, so a word is read before anything is written over
// it.
std::size_t MoveAsciiRun(std::string_view bytes, std::size_t pos, char* out, std::size_t& written)
{
    constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080;
    std::uint64_t word = 0;
    while (bytes.size() - pos >= sizeof word) {
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & kHighBits) != 0)
            break;
        std::memcpy(out + written, &word, sizeof word);
        pos += sizeof word;
        written += sizeof word;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80)
        out[written++] = bytes[pos++];
    return pos;
}

// Calls emit with each UTF-16 unit of the text read in the encoding. Both encodings read an
// ASCII byte as itself.
template <typename Emit> void ForEachUnit(std::string_view bytes, Encoding encoding, Emit emit)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        for (const std::size_t end = AsciiRunEnd(bytes, pos); pos < end; ++pos)
            emit(static_cast<char16_t>(bytes[pos]));
        if (pos == bytes.size())
            break;
        if (encoding == Encoding::kCp936) {
            const cp936::Decoded decoded = cp936::Decode(bytes, pos);
            emit(decoded.unit);
            pos += decoded.length;
            continue;
        }
        const CodePoint point = DecodeUtf8(bytes, pos);
        if (point.value < 0x10000) {
            emit(static_cast<char16_t>(point.value));
        } else {
            emit(static_cast<char16_t>(0xD800 + ((point.value - 0x10000) >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (point.value & 0x3FF)));
        }
        pos += point.length;
    }
}

// Every unit alone: code page 936 holds no surrogate, so each one, paired or not, is a '?'.
std::string EncodeCp936(std::u16string_view units)
{
    std::string out(2 * units.size(), '\0');
    std::size_t written = 0;
    for (const char16_t unit : units)
        written += cp936::Encode(unit, out.data() + written);
    out.resize(written);
    return out;
}

// A surrogate without its partner becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view units)
{
    std::string out(3 * units.size(), '\0');
    std::size_t written = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (IsSurrogate(point)) {
            point = kReplacement;
        }
        written += EncodeUtf8(point, out.data() + written);
    }
    out.resize(written);
    return out;
}

} // namespace

Bytes DecodeToWide(const Text& text, int codePage, bool useCodePage)
{
    const std::optional<Encoding> source =
        useCodePage ? CodePageEncoding(codePage) : Encoding::kUtf8;
    if (!source || text.empty())
        return {};
    // A source byte gives at most one unit; a four-byte UTF-8 sequence gives two.
    Bytes wide(2 * text.bytes().size() + 2);
    std::size_t written = 0;
    ForEachUnit(text.bytes(), *source, [&](char16_t unit) {
        wide[written++] = static_cast<std::uint8_t>(unit & 0xFF);
        wide[written++] = static_cast<std::uint8_t>(unit >> 8);
    });
    wide.resize(written + 2); // the zero unit
    return wide;
}

Text EncodeFromWide(const Bytes& wide, int codePage, bool useCodePage)
{
    const std::optional<Encoding> target = CodePageEncoding(useCodePage ? codePage : 0);
    if (!target)
        return {};
    std::u16string units;
    units.reserve(wide.size() / 2);
    for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
        const auto unit = static_cast<char16_t>(wide[i] | wide[i + 1] << 8);
        if (unit == 0)
            break;
        units += unit;
    }
    return Text{ *target == Encoding::kCp936 ? EncodeCp936(units) : EncodeUtf8(units) };
}

Text Utf8ToGbk(const Text& text)
{
    return Utf8ToGbk(Text{ text });
}

Text Utf8ToGbk(Text&& text)
{
    // The same as EncodeFromWide(DecodeToWide(text, 0, false), 936, true) in one pass, without
    // the UTF-16 copy of the page, in the text's own memory: no character grows (a code page 936
    // form is never longer than the UTF-8 one, a character beyond the BMP is four bytes and two
    // '?', a malformed piece at least one byte and one '?'), so what is written never overtakes
    // what is still to be read. Runs of ASCII stay where they are until a character before them
    // has shrunk.
    std::string bytes = std::move(text).TakeBytes();
    const std::string_view in = bytes;
    char* const out = bytes.data();
    std::size_t written = 0;
    for (std::size_t pos = 0; pos < in.size();) {
        if (written == pos)
            pos = written = AsciiRunEnd(in, pos);
        else
            pos = MoveAsciiRun(in, pos, out, written);
        while (pos < in.size() && static_cast<unsigned char>(in[pos]) >= 0x80) {
            const CodePoint point = DecodeUtf8(in, pos);
            pos += point.length;
            if (point.value < 0x10000) {
                written += cp936::Encode(static_cast<char16_t>(point.value), out + written);
            } else {
                out[written++] = '?';
                out[written++] = '?';
            }
        }
    }
    bytes.resize(written);
    return Text{ std::move(bytes) };
}

std::u16string GbkToUtf16(const Text& text)
{
    std::u16string units(text.bytes().size(), u'\0');
    std::size_t written = 0;
    ForEachUnit(text.bytes(), Encoding::kCp936, [&](char16_t unit) { units[written++] = unit; });
    units.resize(written);
    return units;
}

Text Utf16ToGbk(std::u16string_view units)
{
    return Text{ EncodeCp936(units.substr(0, units.find(u'\0'))) };
}

std::string GbkToUtf8(const Text& text)
{
    std::string out(3 * text.bytes().size(), '\0');
    std::size_t written = 0;
    ForEachUnit(text.bytes(), Encoding::kCp936,
        [&](char16_t unit) { written += EncodeUtf8(unit, out.data() + written); });
    out.resize(written);
    return out;
}

std::size_t GbkToUtf8(std::string_view gbk, std::span<char> out)
{
    std::size_t written = 0;
    bool full = false;
    ForEachUnit(gbk, Encoding::kCp936, [&](char16_t unit) {
        char utf8[4];
        const std::size_t length = EncodeUtf8(unit, utf8);
        full = full || out.size() - written < length;
        if (!full) {
            std::memcpy(out.data() + written, utf8, length);
            written += length;
        }
    });
    return written;
}

Text CleanGbk(Text text)
{
    const std::string_view bytes = text.bytes();
    std::size_t pos = AsciiRunEnd(bytes, 0);
    if (pos == bytes.size())
        return text;
    for (; pos < bytes.size(); pos = AsciiRunEnd(bytes, pos)) {
        const cp936::Decoded decoded = cp936::Decode(bytes, pos);
        if (decoded.unit == kReplacement)
            return Utf16ToGbk(GbkToUtf16(text));
        pos += decoded.length;
    }
    // Every character the code page reads comes back as the same bytes.
    return text;
}

Text Gbk(std::string_view utf8)
{
    return Utf8ToGbk(Text{ utf8 });
}

} // namespace kinovra
