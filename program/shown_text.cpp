#include "program/shown_text.h"

#include "text/codepage.h"
#include "text/text.h"

namespace kinovra {

std::u16string ShownUnits(std::string_view gbk)
{
    // A code page 936 character is one or two bytes, so twice as many bytes as units hold at
    // least kShownUnits whole characters; one cut in two reads as U+FFFD past them.
    std::u16string units = GbkToUtf16(Text(gbk.substr(0, 2 * kShownUnits)));
    if (units.size() > kShownUnits)
        units.resize(kShownUnits);
    return units;
}

} // namespace kinovra
