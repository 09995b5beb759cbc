#pragma once

#include "regex/match_collection.h"
#include "text/text.h"

#include <string_view>

namespace kinovra {

// Turns every offset of spans, counted in the UTF-16 conversion of a code page 936 subject
// (GbkToUtf16), into the byte of the subject where the character of that unit begins; the
// subject's length at or past the end. Unset offsets stay unset. One pass over the subject when
// the matches come left to right.
void UnitOffsetsToBytes(const Text& subject, std::u16string_view units, MatchSpans& spans);

} // namespace kinovra
