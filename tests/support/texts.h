#pragma once

#include "text/text.h"

#include <string>
#include <string_view>

namespace kinovra {

// The Text of these bytes, up to the first zero byte as for every Text ("ab\0c"sv gives "ab").
inline Text T(std::string_view bytes)
{
    return Text{ bytes };
}

// piece, times times over.
inline std::string Repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace kinovra
