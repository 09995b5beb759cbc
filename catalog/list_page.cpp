#include "catalog/list_page.h"

#include "catalog/site_request.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "text/markers.h"
#include "text/primitives.h"
#include "wait/run_while_waiting.h"

#include <algorithm>
#include <array>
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

// The report list's column for each group of kListRowPattern, group 1 first.
constexpr std::array<int, 4> kGroupColumns{ kLinkColumn, kNameColumn, kCategoryColumn,
    kUpdateTimeColumn };

// Appends page 1's page numbers 1 to pageCount to the page selector, as many as still fit below
// kMaxSelectorItems.
void OfferPageNumbers(WindowControls& ui, int pageCount)
{
    const int room = kMaxSelectorItems - ui.ComboItemCount(ComboBoxId::组合框2);
    for (int page = 1; page <= std::min(pageCount, room); ++page)
        ui.AddComboItem(ComboBoxId::组合框2, IntToText(page));
}

// Appends a row for each match of g_regex's last run, processing events after each; false once
// the window has been closed.
bool AppendRows(WindowControls& ui)
{
    const int matchCount = g_regex->MatchCount();
    for (int match = 1; match <= matchCount; ++match) {
        const int row = ui.InsertRow();
        // Matches and groups count from 1, rows and columns from 0: kGroupColumns maps the two.
        for (int group = 1; group <= static_cast<int>(kGroupColumns.size()); ++group)
            ui.SetCellText(row, kGroupColumns[group - 1], g_regex->SubMatchText(match, group));
        if (!ui.ProcessPendingEvents())
            return false;
    }
    return true;
}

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

    // Only a load of page 1 offers the page numbers; the empty selector reads as 0.
    if (!(selectorValue - 1 > kPageFillTolerance))
        OfferPageNumbers(ui, pageCount);

    ui.DeleteAllRows();
    // The window has been closed: nothing is left to fill.
    if (!AppendRows(ui))
        return;

    if (ui.ComboItemCount(ComboBoxId::组合框2) > 1)
        ui.SetButtonCaption(Texts().jumpCaption);
}

} // namespace kinovra
