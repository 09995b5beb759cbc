#include "catalog/list_page.h"

#include "catalog/site_request.h"
#include "net/http.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "text/markers.h"
#include "text/primitives.h"

#include <algorithm>
#include <utility>

namespace kinovra {

const Text kListRowPattern = ConcatText({
    Gbk("   "),
    Gbk("<ul>"),
    Gbk("\r\n"),
    Gbk("    "),
    Gbk("<li><span class=\"tt\"></span><span class=\"xing_vb4\"><a href=\"(.*?)\" "
        "target=\"_blank\">(.*?)</a></span> <span class=\"xing_vb5\">(.*?)</span> <span "
        "class=\"xing_vb6\">(.*?)</span></li>"),
    Gbk("\r\n"),
    Gbk("   "),
    Gbk("</ul>"),
    Gbk(" "),
});

namespace {

struct ListPageTexts
{
    Text firstPagePath = Gbk("/?m=vod-type-id-1-pg-1.html");
    Text pagePathStart = Gbk("/?m=vod-type-id-1-pg-");
    Text pagePathEnd = Gbk(".html");
    Text pageCountStart = Gbk("当前:1/");
    Text pageCountEnd = Gbk("页");
    Text jumpCaption = Gbk("跳转");
};

const ListPageTexts& Texts()
{
    static const ListPageTexts texts;
    return texts;
}

constexpr int kListColumns = 4;

} // namespace

Text ListPageAddress(const Text& baseAddress, const Text& selectorText)
{
    const ListPageTexts& texts = Texts();
    if (CompareText(selectorText, Text{}) == 0)
        return ConcatText({ baseAddress, texts.firstPagePath });
    const int page = TruncToInt(TextToNumber(selectorText));
    return ConcatText({ baseAddress, texts.pagePathStart, IntToText(page), texts.pagePathEnd });
}

int ListPageCount(const Text& pageText)
{
    const ListPageTexts& texts = Texts();
    // Bounded before the cut to an integer, which keeps only the low 32 bits of a huge number.
    const double count =
        TextToNumber(TextBetween(pageText, texts.pageCountStart, texts.pageCountEnd));
    return count >= 1 && count <= kMaxPageCount ? TruncToInt(count) : 0;
}

void LoadListPage(WindowControls& ui, const Text& siteBaseCipher)
{
    // Rows are appended with events processed in between, so a click on the page button can
    // arrive mid-run; a nested load would empty the list under this one and mix two pages.
    static bool loading = false;
    if (loading)
        return;
    loading = true;
    struct EndOfRun
    {
        ~EndOfRun() { loading = false; }
    } endOfRun;

    const Text selectorText = ui.ComboText(ComboBoxId::组合框2);
    const double selectorValue = TextToNumber(selectorText);
    const Text baseAddress = DecipherText(siteBaseCipher);
    Text pageBody = FetchOnSite(ListPageAddress(baseAddress, selectorText), baseAddress);

    // Converting and matching a large page takes a while: it runs while the window keeps
    // repainting, as during the download. Matching before the selector is filled and the list
    // emptied changes nothing: no event is processed in between, and only this run reads g_regex.
    int pageCount = 0;
    RunWhileWaiting([&] {
        Text pageText = Utf8ToGbk(std::move(pageBody));
        pageCount = ListPageCount(pageText);
        g_regex->Create(kListRowPattern, std::move(pageText));
    });

    if (!(selectorValue - 1 > kPageFillTolerance)) {
        const int room = kMaxSelectorItems - ui.ComboItemCount(ComboBoxId::组合框2);
        for (int page = 1; page <= std::min(pageCount, room); ++page)
            ui.AddComboItem(ComboBoxId::组合框2, IntToText(page));
    }

    ui.DeleteAllRows();
    const int matchCount = g_regex->MatchCount();
    for (int match = 1; match <= matchCount; ++match) {
        const int row = ui.InsertRow();
        for (int column = 1; column <= kListColumns; ++column)
            ui.SetCellText(row, column, g_regex->SubMatchText(match, column));
        // The window has been closed: nothing is left to fill.
        if (!ui.ProcessPendingEvents())
            return;
    }

    if (ui.ComboItemCount(ComboBoxId::组合框2) > 1)
        ui.SetButtonCaption(Texts().jumpCaption);
}

} // namespace kinovra
