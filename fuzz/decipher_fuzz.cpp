// DecipherText, EncipherText and HexToInt. The fuzzed text is read both as plain text (which must
// come back through the cipher) and as a stored cipher text (whose digit pairs must be read as
// the documented steps say, and whose output must end exactly at its first zero byte).
// Input: the key, then the text, separated by a zero byte.
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/decipher.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kinovra::fuzz {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Each byte looked up in the digits after UpperText, which leaves a double-byte character as it
// is; a byte that is no digit counts as -2 (not found, minus 1). Arithmetic wraps at 32 bits.
int ExpectedHexValue(std::string_view text)
{
    const std::string upper = reference::Upper(text);
    std::uint32_t value = 0;
    for (const char byte : upper) {
        const std::size_t digit = kHexDigits.find(byte);
        value = value * 16
            + (digit == std::string_view::npos ? static_cast<std::uint32_t>(-2)
                                               : static_cast<std::uint32_t>(digit));
    }
    return static_cast<int>(value);
}

// The data bytes of a stored cipher text: commas deleted (stepping by characters, so a comma
// that is the second byte of a double-byte character stays), then each pair of bytes read as a
// hexadecimal number, its low byte kept; an odd last byte forms a byte alone.
std::string ExpectedCipherBytes(std::string_view cipher)
{
    const std::string digits = reference::Replace(cipher, ",", {}, true).text;
    std::string bytes;
    for (std::size_t pos = 0; pos < digits.size(); pos += 2)
        bytes +=
            static_cast<char>(ExpectedHexValue(std::string_view(digits).substr(pos, 2)) & 0xFF);
    return bytes;
}

std::string HexPairs(std::string_view bytes)
{
    std::string out;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out += kHexDigits[value >> 4];
        out += kHexDigits[value & 0x0F];
        out += ',';
    }
    return out;
}

// The key that gives the same key array: a key's bytes repeated to 256, and no further.
std::string KeyOf256(std::string_view key)
{
    std::string out;
    while (!key.empty() && out.size() < 256)
        out += key.substr(0, 256 - out.size());
    return out;
}

void CheckRoundTrip(const Text& plain, const Text& key)
{
    const Text cipher = EncipherText(plain, key);
    Check(cipher.bytes().size() == 3 * plain.bytes().size(), "EncipherText writes HH, per byte");
    Check(DecipherText(cipher, key) == plain, "DecipherText undoes EncipherText");
}

void CheckStoredCipher(const Text& cipher, const Text& key)
{
    const std::string data = ExpectedCipherBytes(cipher.bytes());
    const Text plain = DecipherText(cipher, key);
    const std::size_t length = plain.bytes().size();
    Check(length <= data.size(), "DecipherText gives at most a byte per digit pair");
    // The stream is combined with the data by exclusive or, so enciphering what came out gives
    // back the data bytes it came from.
    Check(EncipherText(plain, key).bytes() == HexPairs(std::string_view(data).substr(0, length)),
        "DecipherText reads the digit pairs as the documented steps say");
    if (length < data.size()) {
        // The next byte out would have been zero: its data byte equals the stream's byte there,
        // which enciphering one more byte reveals.
        const std::string probe = std::string(plain.bytes()) + 'A';
        const std::string probed = std::string(EncipherText(Text{ probe }, key).bytes());
        const int streamByte =
            ExpectedHexValue(std::string_view(probed).substr(3 * length, 2)) ^ 'A';
        Check(static_cast<unsigned char>(data[length]) == streamByte,
            "DecipherText ends at its first zero byte and not before");
    }
    Check(DecipherText(cipher, Text{ KeyOf256(key.bytes()) }) == plain,
        "only the key's first 256 bytes, repeated, make the key array");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [keyBytes, textBytes] = SplitInput<2>(data, size);
    const Text key{ keyBytes };
    const Text text{ textBytes };
    Check(HexToInt(text) == ExpectedHexValue(text.bytes()), "HexToInt reads hexadecimal digits");
    CheckRoundTrip(text, key);
    CheckStoredCipher(text, key);
}

} // namespace kinovra::fuzz
