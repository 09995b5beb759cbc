// The code-page conversions against glibc's iconv, character by character. The conversions read
// a table generated from this machine's iconv when the library was built; here iconv is asked
// directly, one character at a time, so a wrong table entry, a wrong piece boundary or a lost
// character shows.
// Input: UTF-8 bytes, code page 936 bytes and UTF-16LE units, separated by zero bytes.
#include "fuzz/fuzz_support.h"
#include "text/codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kinovra::fuzz {
namespace {

class Iconv
{
public:
    Iconv(const char* target, const char* source)
        : descriptor_(iconv_open(target, source))
    {
        // iconv_open's failure value is the descriptor (iconv_t) -1.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        Check(descriptor_ != reinterpret_cast<iconv_t>(-1), "iconv knows the code page");
    }
    ~Iconv() { iconv_close(descriptor_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // The whole input converted, or nothing when iconv stops anywhere in it.
    std::optional<std::string> Convert(std::string_view input) const
    {
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        std::string out(4 * input.size() + 8, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* at = out.data();
        std::size_t outLeft = out.size();
        if (iconv(descriptor_, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t descriptor_;
};

// The conversions the checks ask iconv for, opened once for the process.
const Iconv g_utf8_to_cp936("CP936", "UTF-8");
const Iconv g_utf8_to_utf16("UTF-16LE", "UTF-8");
const Iconv g_cp936_to_utf16("UTF-16LE", "CP936");
const Iconv g_cp936_to_utf8("UTF-8", "CP936");
const Iconv g_utf16_to_cp936("CP936", "UTF-16LE");

// The well-formed UTF-8 sequences, lead byte range first, then the range of each further byte.
struct Form
{
    unsigned char leadLow, leadHigh;
    int further;
    std::array<std::pair<unsigned char, unsigned char>, 3> next;
};
constexpr std::array<Form, 9> kForms{ {
    { 0x00, 0x7F, 0, {} },
    { 0xC2, 0xDF, 1, { { { 0x80, 0xBF } } } },
    { 0xE0, 0xE0, 2, { { { 0xA0, 0xBF }, { 0x80, 0xBF } } } },
    { 0xE1, 0xEC, 2, { { { 0x80, 0xBF }, { 0x80, 0xBF } } } },
    { 0xED, 0xED, 2, { { { 0x80, 0x9F }, { 0x80, 0xBF } } } },
    { 0xEE, 0xEF, 2, { { { 0x80, 0xBF }, { 0x80, 0xBF } } } },
    { 0xF0, 0xF0, 3, { { { 0x90, 0xBF }, { 0x80, 0xBF }, { 0x80, 0xBF } } } },
    { 0xF1, 0xF3, 3, { { { 0x80, 0xBF }, { 0x80, 0xBF }, { 0x80, 0xBF } } } },
    { 0xF4, 0xF4, 3, { { { 0x80, 0x8F }, { 0x80, 0xBF }, { 0x80, 0xBF } } } },
} };

struct Piece
{
    std::size_t length;
    bool wellFormed;
};

// The character at pos, or the malformed piece there: the longest beginning of a well-formed
// sequence (its maximal subpart), at least one byte.
Piece PieceAt(std::string_view bytes, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (const Form& form : kForms) {
        if (byte(pos) < form.leadLow || byte(pos) > form.leadHigh)
            continue;
        for (int i = 0; i < form.further; ++i) {
            const std::size_t at = pos + 1 + static_cast<std::size_t>(i);
            const auto [low, high] = form.next[static_cast<std::size_t>(i)];
            if (at == bytes.size() || byte(at) < low || byte(at) > high)
                return { static_cast<std::size_t>(i) + 1, false };
        }
        return { static_cast<std::size_t>(form.further) + 1, true };
    }
    return { 1, false };
}

// What the conversions should give for UTF-8 bytes: their UTF-16LE units and their code page
// 936 bytes, each malformed piece read as U+FFFD, each UTF-16 unit that code page 936 has no
// form for written as '?'.
struct Expected
{
    std::string utf16;
    std::string cp936;
    std::string utf8; // well-formed: the bytes, with U+FFFD for each malformed piece
    bool held = true; // well-formed, and code page 936 holds every character
};

Expected ExpectedFromUtf8(std::string_view bytes)
{
    static const std::string kReplacementUtf8 = "\xEF\xBF\xBD";
    Expected expected;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Piece piece = PieceAt(bytes, pos);
        const std::string_view character =
            piece.wellFormed ? bytes.substr(pos, piece.length) : kReplacementUtf8;
        pos += piece.length;
        const std::optional<std::string> units = g_utf8_to_utf16.Convert(character);
        Check(units && (units->size() == 2 || units->size() == 4),
            "iconv reads a well-formed UTF-8 character as one code point");
        expected.utf16 += *units;
        expected.utf8 += character;
        // iconv drops the tag characters U+E0000 to U+E007F instead of failing on them; code
        // page 936 has no form for them either.
        const std::optional<std::string> gbk = g_utf8_to_cp936.Convert(character);
        if (gbk && !gbk->empty())
            expected.cp936 += *gbk;
        else
            expected.cp936.append(units->size() / 2, '?');
        expected.held = expected.held && piece.wellFormed && gbk && !gbk->empty();
    }
    return expected;
}

std::string WideBytes(const Bytes& wide)
{
    return { wide.begin(), wide.end() };
}

std::string Utf16Bytes(std::u16string_view units)
{
    std::string out;
    for (const char16_t unit : units) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

void CheckFromUtf8(std::string_view bytes)
{
    const Text text{ bytes };
    const Expected expected = ExpectedFromUtf8(bytes);
    const Text gbk = Utf8ToGbk(text);
    Check(
        gbk.bytes() == expected.cp936, "Utf8ToGbk converts as iconv does, character by character");

    const Bytes wide = DecodeToWide(text, 0, false);
    Check(
        WideBytes(wide) == (bytes.empty() ? std::string() : expected.utf16 + std::string(2, '\0')),
        "DecodeToWide gives the UTF-16 units and one zero unit");
    Check(DecodeToWide(text, 65001, true) == wide, "code page 65001 is UTF-8");
    Check(DecodeToWide(text, 1252, true).empty(), "a code page without a converter gives nothing");
    Check(EncodeFromWide(wide, 936, true) == gbk, "Utf8ToGbk is DecodeToWide then EncodeFromWide");
    Check(EncodeFromWide(wide, 0, false) == gbk, "the ANSI code page is 936");
    Check(EncodeFromWide(wide, 65001, true).bytes() == expected.utf8,
        "UTF-8 through UTF-16 comes back, malformed pieces as U+FFFD");

    // Where code page 936 holds the whole text, iconv converts it in one go as the conversion
    // does, and the text round-trips.
    if (expected.held) {
        Check(gbk.bytes() == g_utf8_to_cp936.Convert(bytes),
            "Utf8ToGbk agrees with iconv on the whole text");
        Check(GbkToUtf8(gbk) == bytes, "UTF-8 that code page 936 holds round-trips");
    }
}

void CheckFromCp936(std::string_view bytes)
{
    const Text text{ bytes };
    const std::u16string units = GbkToUtf16(text);
    Check(units.find(u'\0') == std::u16string::npos, "GbkToUtf16 gives no zero unit");
    Check(units.size() <= bytes.size(), "GbkToUtf16 gives at most one unit per byte");
    Check(WideBytes(DecodeToWide(text, 936, true))
            == (bytes.empty() ? std::string() : Utf16Bytes(units) + std::string(2, '\0')),
        "DecodeToWide of code page 936 as GbkToUtf16");
    const Text normal = Utf16ToGbk(units);
    Check(Utf16ToGbk(GbkToUtf16(normal)) == normal, "code page 936 settles after one pass");
    Check(Utf8ToGbk(Text{ GbkToUtf8(text) }) == normal, "through UTF-8 as through UTF-16");

    if (const std::optional<std::string> whole = g_cp936_to_utf16.Convert(bytes)) {
        Check(Utf16Bytes(units) == *whole, "GbkToUtf16 agrees with iconv");
        Check(GbkToUtf8(text) == g_cp936_to_utf8.Convert(bytes), "GbkToUtf8 agrees with iconv");
        Check(normal == text, "well-formed code page 936 round-trips");
    }
}

void CheckFromUtf16(std::string_view bytes)
{
    std::u16string units;
    std::string expected;
    bool ended = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        units += unit;
        ended = ended || unit == 0;
        if (ended)
            continue;
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        const std::optional<std::string> gbk =
            surrogate ? std::nullopt : g_utf16_to_cp936.Convert(bytes.substr(i, 2));
        expected += gbk ? *gbk : "?";
    }
    Check(Utf16ToGbk(units).bytes() == expected,
        "Utf16ToGbk writes each unit as iconv does, '?' where it cannot, up to a zero unit");
    Bytes wide(bytes.begin(), bytes.end());
    Check(EncodeFromWide(wide, 936, true).bytes() == expected,
        "EncodeFromWide reads the units up to the zero unit");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [utf8, cp936, utf16] = SplitInput<3>(data, size);
    CheckFromUtf8(utf8);
    CheckFromCp936(cp936);
    CheckFromUtf16(utf16);
}

} // namespace kinovra::fuzz
