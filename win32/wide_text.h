#pragma once

#include "text/text.h"

#include <cstddef>
#include <string>
#include <string_view>

// Texts between the program's code page 936 and the UTF-16 that the system's W functions take,
// always through the program's own converter (text/codepage.h), never through the system's code
// page 936, which maps some bytes differently. Bytes that are no code page 936 character read as
// U+FFFD; a unit that code page 936 lacks writes as '?'.
namespace kinovra {

// A control draws at most this many UTF-16 units of a text: more than the widest of them can show
// at its font, so that a text of millions of characters (a hostile page can put them into a name)
// costs no more to draw than a name does. The program keeps the whole text for the operations
// that give it back.
inline constexpr std::size_t kShownUnits = 1024;

std::wstring WideText(const Text& text);
// A literal written in UTF-8 in the source, as code page 936 has it: WideLiteral("初始化").
std::wstring WideLiteral(std::string_view utf8);
// The units up to the first zero unit, or all of them.
Text NarrowText(std::wstring_view units);
// The first kShownUnits units of a code page 936 text, as the whole text reads in UTF-16.
std::wstring ShownText(std::string_view gbk);

} // namespace kinovra
