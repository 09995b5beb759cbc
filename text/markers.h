#pragma once

#include "text/text.h"

namespace kinovra {

// The text behind the first occurrence of startMarker, up to the next occurrence of endMarker
// behind it; markers are found as FindText finds them (bytes compared exactly, searching by
// characters). The empty text when endMarker does not follow startMarker, when endMarker is
// empty, and for the empty text. An empty startMarker is found at the first byte: the result is
// the text up to its first endMarker.
//
// Without startMarker in text the same steps go on with its position -1:
//  1. the rest of the text begins at byte TextLength(startMarker) - 1 (1-based), that is behind
//     its first TextLength(startMarker) - 2 bytes; there is no rest when that byte is not in the
//     text, as for a start marker of one byte;
//  2. endMarker is searched in that rest from its own first byte, characters read from there;
//  3. the result is the rest up to that endMarker; the empty text when there is none.
// So TextBetween("ab37页", "<h2>", "页") is "37".
Text TextBetween(const Text& text, const Text& startMarker, const Text& endMarker);

} // namespace kinovra
