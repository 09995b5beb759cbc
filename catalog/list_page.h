#pragma once

#include "catalog/window_controls.h"
#include "text/site_base_cipher.h"
#include "text/text.h"

namespace kinovra {

// One title block of a list page, three lines joined by CR LF: the opening tag, the item, the
// closing tag. Groups 1 to 4: the title's link, its name, its category, its update time, which
// fill the list's columns kLinkColumn to kUpdateTimeColumn.
extern const Text kListRowPattern;

// Page 1 offers its page numbers while the selector's value is 1 or less, within this margin.
inline constexpr double kPageFillTolerance = 0.0000001;

// A larger page count is not a real catalog's: such a page offers no page numbers at all.
inline constexpr int kMaxPageCount = 100000;

// The page selector never holds more items than this: once it is full, loads of page 1 append
// nothing more. Ten loads of a hostile page would otherwise fill it with a million items.
inline constexpr int kMaxSelectorItems = 100000;

// The address of the list page that the selector's text names: page 1 while the text is empty,
// else page TruncToInt(TextToNumber(text)).
Text ListPageAddress(const Text& baseAddress, const Text& selectorText);

// How many page numbers a page offers (1 to the result): the count behind "当前:1/" up to "页",
// truncated; 0 when there is none or when the number as read lies outside 1 to kMaxPageCount
// (4294967396 is out of range, not 100 as its low 32 bits would say).
int ListPageCount(const Text& pageText);

// The page button's handler: loads the list page that the page selector names into the report
// list, one row per match of kListRowPattern in page order (the list is emptied first, whatever
// the download gave), and offers page 1's page numbers in the selector (as many as still fit
// below kMaxSelectorItems). The button's caption becomes "跳转" once the selector holds more than
// one item. A click while a load runs is ignored; a window closed during the fill ends the run.
// A failed download (any limit of net/http_limits.h) leaves the list empty; a page whose match
// run a work bound ends early (kWorkBounds, regex/compiled_pattern.h) lists the rows found
// before it. Neither is reported.
// siteBaseCipher is the enciphered base address of the catalog site. Uses g_regex.
void LoadListPage(WindowControls& ui, const Text& siteBaseCipher = kSiteBaseCipher);

} // namespace kinovra
