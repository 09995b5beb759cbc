// The title details: the four labelled lines composed from a fuzzed title page, and the content
// box's clean-up applied pass by pass, to that text and to a box the user has typed into.
// Input: the page's UTF-8 bytes (converted with Utf8ToGbk, as every page is), then what the user
// typed behind it (code page 936 bytes), separated by a zero byte.
#include "catalog/title_details.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_text.h"
#include "text/codepage.h"
#include "text/primitives.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kinovra::fuzz {
namespace {

struct Field
{
    std::string label, startMarker, endMarker;
};

struct CleanUp
{
    std::string sought, replacement;
};

std::string GbkBytes(std::string_view utf8)
{
    return std::string(Gbk(utf8).bytes());
}

const std::array<Field, 4>& Fields()
{
    static const std::array<Field, 4> fields{ {
        { GbkBytes("电影名字："), "<h2>", "</h2> " },
        { GbkBytes("图片地址："), "<img class=\"lazy\" src=", "alt" },
        { GbkBytes("播放地址："), "name=\"copy_sel", "</li> " },
        { GbkBytes("迅雷下载地址：magnet:?xt=urn"), "magnet:?xt=urn", "\"" },
    } };
    return fields;
}

const std::array<CleanUp, kTitleCleanUpPasses>& CleanUps()
{
    static const std::array<CleanUp, kTitleCleanUpPasses> cleanUps{ {
        { "\"", "" },
        { "value=", "" },
        { "checked=", "\r\n" },
    } };
    return cleanUps;
}

std::string ExpectedDetails(std::string_view page)
{
    std::string text;
    for (const Field& field : Fields()) {
        if (!text.empty())
            text += "\r\n";
        text += field.label + reference::Between(page, field.startMarker, field.endMarker);
    }
    return text;
}

// Where a "value=" is left after its pass: only where deleting one joined the text around it
// into a new one, so each lies across a seam of that pass.
bool FormedAcrossSeams(std::string_view text, const std::vector<std::size_t>& seams)
{
    for (const std::size_t at : reference::Occurrences(text, "value=", true)) {
        bool across = false;
        for (const std::size_t seam : seams)
            across = across || (seam > at && seam < at + 6);
        if (!across)
            return false;
    }
    return true;
}

void CheckCleanUp(std::string_view box)
{
    std::string text(box);
    std::size_t valuesLeft = 0;
    for (int pass = 0; pass < kTitleCleanUpPasses; ++pass) {
        const CleanUp& cleanUp = CleanUps()[static_cast<std::size_t>(pass)];
        const reference::Replaced expected =
            reference::Replace(text, cleanUp.sought, cleanUp.replacement, false);
        const Text cleaned = CleanUpTitleDetails(Text{ text }, pass);
        Check(cleaned.bytes() == expected.text, "a clean-up pass replaces as ReplaceText does");
        text = expected.text;
        if (pass == 1) {
            Check(FormedAcrossSeams(text, expected.seams),
                "every value= is deleted, but for one that deleting another joined up");
            valuesLeft = reference::Occurrences(text, "value=", true).size();
        }
    }
    Check(reference::Find(text, "\"", 1, false) == -1, "no double quote is left");
    Check(reference::Find(text, "checked=", 1, true) == -1, "no checked= is left, in any case");
    Check(reference::Occurrences(text, "value=", true).size() == valuesLeft,
        "the line breaks make no value= and take none away");
}

} // namespace

void TestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [pageBytes, typed] = SplitInput<2>(data, size);
    const Text page = Utf8ToGbk(Text{ pageBytes });
    const Text details = TitleDetailsText(page);
    Check(details.bytes() == ExpectedDetails(page.bytes()),
        "the four labelled lines, each cut from the whole page");
    CheckCleanUp(details.bytes());
    CheckCleanUp(ConcatText({ details, Text{ typed } }).bytes());
}

} // namespace kinovra::fuzz
