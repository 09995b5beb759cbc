#include "catalog/title_details.h"

#include "catalog/site_request.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "text/markers.h"
#include "text/primitives.h"
#include "wait/run_while_waiting.h"

#include <array>
#include <utility>

namespace kinovra {
namespace {

struct Field
{
    Text label;
    Text startMarker;
    Text endMarker;
};

struct CleanUp
{
    Text sought;
    Text replacement;
};

struct TitleTexts
{
    std::array<Field, 4> fields{ {
        { Gbk("电影名字："), Gbk("<h2>"), Gbk("</h2> ") },
        { Gbk("图片地址："), Gbk("<img class=\"lazy\" src="), Gbk("alt") },
        { Gbk("播放地址："), Gbk("name=\"copy_sel"), Gbk("</li> ") },
        { Gbk("迅雷下载地址：magnet:?xt=urn"), Gbk("magnet:?xt=urn"), Gbk("\"") },
    } };
    // In this order: the quotes go first, so "checked=" followed by two quotes becomes a line
    // break alone.
    std::array<CleanUp, kTitleCleanUpPasses> cleanUps{ {
        { Gbk("\""), Text{} },
        { Gbk("value="), Text{} },
        { Gbk("checked="), Gbk("\r\n") },
    } };
    Text lineBreak = Gbk("\r\n");
};

const TitleTexts& Texts()
{
    static const TitleTexts texts;
    return texts;
}

} // namespace

Text TitleDetailsText(const Text& pageText)
{
    const TitleTexts& texts = Texts();
    std::array<Text, 4> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Field& field = texts.fields[i];
        const Text piece = TextBetween(pageText, field.startMarker, field.endMarker);
        lines[i] = ConcatText({ field.label, TextPrefix(piece, kMaxTitleFieldBytes) });
    }
    const Text& br = texts.lineBreak;
    return ConcatText({ lines[0], br, lines[1], br, lines[2], br, lines[3] });
}

Text CleanUpTitleDetails(const Text& boxText, int pass)
{
    const CleanUp& cleanUp = Texts().cleanUps.at(static_cast<std::size_t>(pass));
    return ReplaceText(boxText, cleanUp.sought, cleanUp.replacement, false);
}

void ShowTitleDetails(WindowControls& ui, const Text& siteBaseCipher)
{
    const Text baseAddress = DecipherText(siteBaseCipher);
    const int row = ui.SelectedRow();
    const Text link = ui.CellText(row, kLinkColumn);
    Text pageBody = FetchOnSite(ConcatText({ baseAddress, link }), baseAddress);
    Text details;
    RunWhileWaiting([&] { details = TitleDetailsText(Utf8ToGbk(std::move(pageBody))); });

    ui.SetEditText(details);
    // The window has been closed: there is no box left to clean.
    if (!ui.ProcessPendingEvents())
        return;

    // Each pass reads the box anew: it holds the user's own edits too, and whatever a handler
    // that ran during the events above left in it.
    for (int pass = 0; pass < kTitleCleanUpPasses; ++pass)
        ui.SetEditText(CleanUpTitleDetails(ui.EditText(), pass));
}

} // namespace kinovra
