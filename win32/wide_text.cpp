/*
 * Converts code page 936 texts to and from wstrings for the W functions, copying each UTF-16 unit
 * into a wchar_t.
 */
#include "win32/wide_text.h"

#include "text/codepage.h"

namespace kinovra {

std::wstring WideText(const Text& text)
{
    const std::u16string units = GbkToUtf16(text);
    return { units.begin(), units.end() };
}

std::wstring WideLiteral(std::string_view utf8)
{
    // The UTF-8 literal becomes code page 936 first.
    return WideText(Gbk(utf8));
}

Text NarrowText(std::wstring_view units)
{
    return Utf16ToGbk(std::u16string(units.begin(), units.end()));
}

std::wstring ShownText(std::string_view gbk)
{
    const std::u16string units = ShownUnits(gbk);
    return { units.begin(), units.end() };
}

} // namespace kinovra
