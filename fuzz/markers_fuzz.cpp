// TextBetween against its documented steps, with fuzzed markers and with the markers the
// catalogue cuts its pages with.
// Input: the text (code page 936), the start marker and the end marker, separated by zero bytes.
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/codepage.h"
#include "text/markers.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kinovra::fuzz {
namespace {

const std::array<std::pair<Text, Text>, 5>& PageMarkers()
{
    static const std::array<std::pair<Text, Text>, 5> markers{ {
        { Gbk("当前:1/"), Gbk("页") },
        { Gbk("<h2>"), Gbk("</h2> ") },
        { Gbk("<img class=\"lazy\" src="), Gbk("alt") },
        { Gbk("name=\"copy_sel"), Gbk("</li> ") },
        { Gbk("magnet:?xt=urn"), Gbk("\"") },
    } };
    return markers;
}

void CheckBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker)
{
    const Text piece = TextBetween(Text{ text }, Text{ startMarker }, Text{ endMarker });
    Check(piece.bytes() == reference::Between(text, startMarker, endMarker),
        "TextBetween follows its steps");
    if (endMarker.empty())
        Check(piece.empty(), "an empty end marker gives the empty text");

    const int at = reference::Find(text, startMarker, 1, false);
    if (at < 1 || piece.empty())
        return;
    // Behind a start marker that is there, the piece is what follows it, and the end marker
    // follows the piece.
    const std::size_t pieceAt = static_cast<std::size_t>(at) - 1 + startMarker.size();
    Check(text.substr(pieceAt, piece.bytes().size()) == piece.bytes(),
        "the piece follows the first start marker");
    Check(text.substr(pieceAt + piece.bytes().size()).starts_with(endMarker),
        "the end marker follows the piece");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto [text, startMarker, endMarker] = SplitInput<3>(data, size);
    endMarker = endMarker.substr(0, endMarker.find('\0'));
    CheckBetween(text, startMarker, endMarker);
    for (const auto& [start, end] : PageMarkers())
        CheckBetween(text, start.bytes(), end.bytes());
}

} // namespace kinovra::fuzz
