#pragma once

#include "program/shown_text.h"
#include "text/text.h"

#include <string>
#include <string_view>

// Texts between the program's code page 936 and the UTF-16 that the system's W functions take,
// always through the program's own converter (text/codepage.h), never through the system's code
// page 936, which maps some bytes differently. Bytes that are no code page 936 character read as
// U+FFFD; a unit that code page 936 lacks writes as '?'.
namespace kinovra {

std::wstring WideText(const Text& text);
// A literal written in UTF-8 in the source, as code page 936 has it: WideLiteral("初始化").
std::wstring WideLiteral(std::string_view utf8);
// The units up to the first zero unit, or all of them.
Text NarrowText(std::wstring_view units);
// ShownUnits of a code page 936 text (program/shown_text.h), as the W functions take it.
std::wstring ShownText(std::string_view gbk);

} // namespace kinovra
