#include "text/primitives.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace kinovra {
namespace {

// Full-width forms of code page 936 turned into ASCII, character by character.
std::string FoldFullWidth(std::string_view bytes)
{
    std::string folded;
    folded.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80 || pos + 1 == bytes.size()) {
            folded += bytes[pos++];
            continue;
        }
        const auto trail = static_cast<unsigned char>(bytes[pos + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
            folded += static_cast<char>(trail & 0x7F);
        else if (lead == 0xA1 && trail == 0xA1)
            folded += ' ';
        else if (lead == 0xA1 && trail == 0xAB)
            folded += '~';
        else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF))
            folded += '*';
        else
            folded += bytes.substr(pos, 2);
        pos += 2;
    }
    return folded;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A number's digits with an optional decimal point, as written; either part may have no digits.
struct Mantissa
{
    std::string_view written;
    std::size_t integerDigits = 0;
    std::size_t fractionDigits = 0;
};

// The mantissa that begins at pos; pos is moved behind it.
Mantissa ReadMantissa(std::string_view text, std::size_t& pos)
{
    Mantissa mantissa;
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    mantissa.integerDigits = pos - start;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) {
            ++pos;
            ++mantissa.fractionDigits;
        }
    }
    mantissa.written = text.substr(start, pos - start);
    return mantissa;
}

// An exponent: one of e, E, d and D, an optional sign and at least one digit.
struct Exponent
{
    // In from_chars' grammar ("e-12"); empty when there is no exponent.
    std::string written;
    // Its value, which stops growing past a billion: enough to tell a too large number from a
    // too small one.
    long long value = 0;
};

// The exponent that begins at pos, if one does.
Exponent ReadExponent(std::string_view text, std::size_t pos)
{
    Exponent exponent;
    if (pos == text.size() || std::string_view{ "eEdD" }.find(text[pos]) == std::string_view::npos)
        return exponent;
    std::size_t digit = pos + 1;
    bool negative = false;
    if (digit < text.size() && (text[digit] == '+' || text[digit] == '-'))
        negative = text[digit++] == '-';
    if (digit == text.size() || !IsDigit(text[digit]))
        return exponent;
    exponent.written = negative ? "e-" : "e";
    for (; digit < text.size() && IsDigit(text[digit]); ++digit) {
        exponent.written += text[digit];
        if (exponent.value < 1'000'000'000)
            exponent.value = exponent.value * 10 + (text[digit] - '0');
    }
    if (negative)
        exponent.value = -exponent.value;
    return exponent;
}

// M with the number equal to 0.d... times ten to the power M, d its first significant digit;
// tells whether a number from_chars cannot hold is too large or too small. The mantissa holds
// a digit other than 0, else from_chars would have read it.
long long Magnitude(const Mantissa& mantissa, long long exponent)
{
    std::size_t first = mantissa.written.find_first_not_of("0.");
    if (first > mantissa.integerDigits)
        --first; // the decimal point
    return static_cast<long long>(mantissa.integerDigits) - static_cast<long long>(first)
        + exponent;
}

// The decimal number that text begins with, as TextToNumber reads it once the full-width forms
// are folded.
double ReadNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const Mantissa mantissa = ReadMantissa(text, pos);
    if (mantissa.integerDigits + mantissa.fractionDigits == 0)
        return 0.0;
    const Exponent exponent = ReadExponent(text, pos);
    // from_chars reads no sign and knows only 'e' as the exponent letter, so the number is
    // rewritten in its grammar.
    const std::string number = std::string(mantissa.written) + exponent.written;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = Magnitude(mantissa, exponent.value) > 0 ? HUGE_VAL : 0.0;
    else if (error != std::errc{})
        value = 0.0;
    return negative ? -value : value;
}

} // namespace

double TextToNumber(const Text& text)
{
    return ReadNumber(FoldFullWidth(text.bytes()));
}

} // namespace kinovra
