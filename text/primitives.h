#pragma once

#include "text/text.h"

#include <cstdint>
#include <initializer_list>

// Text and number operations. Positions are 1-based byte positions, -1 means "not found", and
// searching steps over a double-byte character (a byte of 0x80 or above and the byte after it)
// as one unit. Case folding touches only the ASCII letters and never depends on the locale.
namespace kinovra {

// In bytes.
int TextLength(const Text& text);
// Bytes start .. start + count - 1 (1-based), cut at the end of the text; empty when start is
// outside the text or count < 1. May split a double-byte character.
Text TextMid(const Text& text, int start, int count);
// First occurrence of sought at or after start (a start below 1 searches from byte 1); -1 when
// there is none or start lies past the end. The empty sought gives 1 for any start within the
// text.
int FindText(const Text& text, const Text& sought, int start = 1, bool ignoreCase = false);
// Every non-overlapping occurrence of sought replaced, leftmost first; text unchanged when
// sought is empty.
Text ReplaceText(
    const Text& text, const Text& sought, const Text& replacement = {}, bool caseSensitive = true);
// ASCII letters alone are raised; double-byte characters stay as they are.
Text UpperText(const Text& text);
// -1, 0 or 1, comparing unsigned bytes; a prefix is smaller.
int CompareText(const Text& a, const Text& b);
Text ConcatText(std::initializer_list<Text> parts);
// The first byte as a signed 8-bit value; 0 for the empty text.
int CharCode(const Text& text);
// The low 8 bits.
std::uint8_t ToByte(int value);
// Decimal, with a minus sign when negative.
Text IntToText(int value);
// The decimal number the text begins with. Full-width forms are folded to ASCII first (A3A1 to
// A3FE to 0x21 to 0x7E, A1A1 to a blank, A1AB to '~', A1EE and A1EF to '*'); then, as atof
// reads under the classic locale: leading white space skipped, an optional sign, digits with an
// optional decimal point, an optional exponent (e, E, d or D, an optional sign, digits); the
// longest such beginning counts and the rest is ignored. 0 when the text does not begin with a
// number; a number beyond a double's range is infinity (with its sign) when too large and 0 when
// too small. No hexadecimal, "inf" or "nan" forms.
double TextToNumber(const Text& text);
// Truncation toward zero through a 64-bit integer, whose low 32 bits are the result; 0 for NaN
// and for values outside the 64-bit range.
int TruncToInt(double value);
// fmod: the remainder with the sign of a.
double Modulo(double a, double b);
int BitXor(int a, int b);
// The longest beginning of text at most maxBytes long that splits no double-byte character: the
// whole text when it is no longer; empty when maxBytes < 1.
Text TextPrefix(const Text& text, int maxBytes);
// count blanks; empty when count < 1.
Text BlankText(int count);
// count zero bytes; empty when count < 1.
Bytes BlankBytes(int count);
// The bytes before the first zero byte.
Text BytesToText(const Bytes& bytes);

} // namespace kinovra
