#include "win32/report_list.h"

#include "win32/callback_guard.h"
#include "win32/wide_text.h"

#include <utility>

namespace kinovra {
namespace {

// Our number among the subclasses of the list view, and the timer that counts rows in.
constexpr UINT_PTR kSubclassId = 0x4B52;
constexpr UINT_PTR kCatchUpTimer = 0x4B52;

int ColumnFormat(window::Alignment alignment)
{
    return alignment == window::Alignment::kCentre ? LVCFMT_CENTER : LVCFMT_LEFT;
}

} // namespace

std::unique_ptr<ReportList> ReportList::Create(
    HWND parent, int id, const window::Rect& place, HFONT font, std::function<void()> onLeftClick)
{
    // Headers that click but do not sort; one row at a time; nothing edited in place.
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT
        | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", kStyle, place.left, place.top,
        place.width, place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    if (!list)
        return nullptr;
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    ListView_SetTextColor(list, RGB(0, 0, 0));
    ListView_SetTextBkColor(list, RGB(255, 255, 255));
    ListView_SetBkColor(list, RGB(255, 255, 255));
    for (int column = 0; column < kListColumnCount; ++column) {
        const window::ColumnDefinition& definition =
            window::kColumns[static_cast<std::size_t>(column)];
        std::wstring title = WideLiteral(definition.title);
        LVCOLUMNW settings{};
        settings.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        settings.fmt = ColumnFormat(definition.alignment);
        settings.cx = definition.width;
        settings.pszText = title.data();
        settings.iSubItem = column;
        if (ListView_InsertColumn(list, column, &settings) != column) {
            DestroyWindow(list);
            return nullptr;
        }
    }
    std::unique_ptr<ReportList> self(new ReportList(list, std::move(onLeftClick)));
    if (!SetWindowSubclass(list, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(self.get()))) {
        DestroyWindow(list);
        return nullptr;
    }
    return self;
}

ReportList::ReportList(HWND list, std::function<void()> onLeftClick)
    : list_(list)
    , onLeftClick_(std::move(onLeftClick))
{ }

ReportList::~ReportList()
{
    if (list_)
        RemoveWindowSubclass(list_, ListProc, kSubclassId);
}

int ReportList::AppendRow()
{
    const int row = rows_.Append();
    if (InSight(row))
        CatchUp();
    else if (!catchUpScheduled_)
        catchUpScheduled_ = SetTimer(list_, kCatchUpTimer, kCatchUpInterval, nullptr) != 0;
    return row;
}

void ReportList::SetCell(int row, int column, const Text& text)
{
    rows_.Set(row, column, text);
    if (row < shownRows_ && InSight(row))
        ListView_RedrawItems(list_, row, row);
}

void ReportList::Clear()
{
    rows_.Clear();
    // A virtual list view drops its selection and focus with its items.
    ListView_DeleteAllItems(list_);
    shownRows_ = 0;
    if (std::exchange(catchUpScheduled_, false))
        KillTimer(list_, kCatchUpTimer);
}

int ReportList::SelectedRow() const
{
    return ListView_GetNextItem(list_, -1, LVNI_SELECTED);
}

void ReportList::CatchUp()
{
    if (std::exchange(catchUpScheduled_, false))
        KillTimer(list_, kCatchUpTimer);
    if (shownRows_ == rows_.Count())
        return;
    shownRows_ = rows_.Count();
    // Only the rows new to the list view are repainted, where they lie in sight; the list stays
    // where it was scrolled to.
    ListView_SetItemCountEx(list_, shownRows_, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

bool ReportList::InSight(int row) const
{
    const int top = ListView_GetTopIndex(list_);
    // One more than fit whole: the last may show in part.
    return row >= top && row <= top + ListView_GetCountPerPage(list_);
}

LRESULT ReportList::OnNotify(NMHDR& notification)
{
    switch (notification.code) {
    case LVN_GETDISPINFOW:
        ShowCell(reinterpret_cast<NMLVDISPINFOW&>(notification).item);
        return 0;
    case LVN_ODFINDITEMW:
        // Typing in the list selects nothing.
        return -1;
    case NM_CLICK:
        if (!inDoubleClick_) {
            clickPending_ = true;
            clickedRow_ = reinterpret_cast<NMITEMACTIVATE&>(notification).iItem;
        }
        return 0;
    default:
        return 0;
    }
}

void ReportList::ShowCell(LVITEMW& item)
{
    if (!(item.mask & LVIF_TEXT))
        return;
    std::wstring& text = shownTexts_[nextShownText_];
    nextShownText_ = (nextShownText_ + 1) % shownTexts_.size();
    if (rows_.CellExists(item.iItem, item.iSubItem))
        text = ShownText(rows_.Cell(item.iItem, item.iSubItem));
    else
        text.clear();
    item.pszText = text.data();
}

LRESULT CALLBACK ReportList::ListProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    if (message == WM_NCDESTROY) {
        reinterpret_cast<ReportList*>(self)->list_ = nullptr;
        RemoveWindowSubclass(window, ListProc, kSubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return Guarded([&] {
        return reinterpret_cast<ReportList*>(self)->OnListMessage(message, wParam, lParam);
    });
}

LRESULT ReportList::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam != kCatchUpTimer)
            break;
        CatchUp();
        return 0;
    case WM_LBUTTONDOWN:
        inDoubleClick_ = false;
        [[fallthrough]];
    case WM_LBUTTONUP: {
        // The list view reports a click while it handles the press (where it follows the pointer
        // until the release) or the release; the handler runs once the list view is done with it.
        const LRESULT result = DefSubclassProc(list_, message, wParam, lParam);
        RaisePendingClick();
        return result;
    }
    case WM_LBUTTONDBLCLK:
        inDoubleClick_ = true;
        break;
    default:
        break;
    }
    return DefSubclassProc(list_, message, wParam, lParam);
}

void ReportList::RaisePendingClick()
{
    if (!std::exchange(clickPending_, false))
        return;
    if (clickedRow_ < 0)
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    if (onLeftClick_)
        onLeftClick_();
}

} // namespace kinovra
