#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kinovra {

// A control draws at most this many UTF-16 units of a text: more than the widest of them can show
// at its font, so that a text of millions of characters (a hostile page can put them into a name)
// costs no more to draw than a name does. The front end keeps the whole text for the operations
// that give it back.
inline constexpr std::size_t kShownUnits = 1024;

// The first kShownUnits units of a code page 936 text, as the whole text reads in UTF-16.
std::u16string ShownUnits(std::string_view gbk);

} // namespace kinovra
