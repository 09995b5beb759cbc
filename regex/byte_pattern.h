#pragma once

#include <string_view>

namespace kinovra {

// Whether a pattern finds the same matches in the code page 936 bytes of a subject, read without
// UTF, as in the UTF-16 the bytes read as: at the bytes where those matches' characters begin, with
// the same groups. True only for patterns made of runs of ASCII literal characters and capture
// groups of a repeated dot ((.*?), (.*), (.+?) or (.+)) that begin with a literal and follow every
// group with one, where the first literal and each one after a group begin with a character below
// 0x40. Such a character is never the second byte of a double-byte character, so a literal matches
// only where a character begins, and every group ends there too. Letters fold alike both ways,
// since code page 936 holds no character that PCRE2 folds onto an ASCII letter.
bool FindsTheSameInBytes(std::u16string_view pattern);

// The run of literal characters such a pattern begins with: every match begins with it.
std::string_view LiteralPrefix(std::string_view pattern);

} // namespace kinovra
