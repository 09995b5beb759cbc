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
    return WideText(Gbk(utf8));
}

Text NarrowText(std::wstring_view units)
{
    return Utf16ToGbk(std::u16string(units.begin(), units.end()));
}

std::wstring ShownText(std::string_view gbk)
{
    // A code page 936 character is one or two bytes, so twice as many bytes as units hold at
    // least kShownUnits whole characters; one cut in two reads as U+FFFD past them.
    std::wstring units = WideText(Text(gbk.substr(0, 2 * kShownUnits)));
    if (units.size() > kShownUnits)
        units.resize(kShownUnits);
    return units;
}

} // namespace kinovra
