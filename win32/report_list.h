#pragma once

#include "program/report_rows.h"
#include "program/window_definition.h"
#include "text/text.h"
#include "win32/handles.h"

#include <array>
#include <commctrl.h>
#include <functional>
#include <memory>
#include <string>

namespace kinovra {

// The report list 超级列表框1: a virtual list view over rows of its own (ReportRows), which asks
// for the cells it draws and shows at most kShownUnits units of each; Cell gives the whole text.
// Appending rows never repaints the whole list: a row that lies in sight is shown at once, the
// rows past the last one in sight are counted in by the list view a little later (at most every
// kCatchUpInterval), since each change of its count repaints its scroll bar. onLeftClick runs
// after each left click in the row area, on a row or below the rows, once the list view has
// settled the selection (a click that meets no row leaves none selected); a double click runs it
// once, for its first click. Keys, right clicks and clicks on the headers run nothing.
class ReportList
{
public:
    static constexpr UINT kCatchUpInterval = 100; // milliseconds

    // Makes the list view as a child of parent at place, with the program's five columns, its
    // font and its settings; nullptr when the list view cannot be made. The list view itself goes
    // with its parent.
    static std::unique_ptr<ReportList> Create(HWND parent, int id, const window::Rect& place,
        HFONT font, std::function<void()> onLeftClick);
    ~ReportList();

    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    HWND Handle() const { return list_; }
    int RowCount() const { return rows_.Count(); }
    bool CellExists(int row, int column) const { return rows_.CellExists(row, column); }

    // Appends a row of empty cells; its index.
    int AppendRow();
    // The cell must exist.
    void SetCell(int row, int column, const Text& text);
    Text Cell(int row, int column) const { return Text(rows_.Cell(row, column)); }
    // Removes every row; none is selected afterwards.
    void Clear();
    int SelectedRow() const;
    // Has the list view count in every row now.
    void CatchUp();

    // A notification from the list view, which its parent hands on.
    LRESULT OnNotify(NMHDR& notification);

private:
    ReportList(HWND list, std::function<void()> onLeftClick);

    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnListMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowCell(LVITEMW& item);
    // Whether row lies at least partly in the list's sight.
    bool InSight(int row) const;
    void RaisePendingClick();

    HWND list_;
    // The list view's own procedure, which ListProc stands in front of.
    WNDPROC listProc_ = nullptr;
    std::function<void()> onLeftClick_;
    ReportRows rows_;
    // The rows the list view counts; the rest are counted in by CatchUp.
    int shownRows_ = 0;
    bool catchUpScheduled_ = false;
    // The list view may keep the text it was handed until two more have been asked for.
    std::array<std::wstring, 3> shownTexts_;
    std::size_t nextShownText_ = 0;
    // A left click that the list view has reported and that runs onLeftClick once the list view
    // has done with the button's message; the row it met, -1 for none.
    bool clickPending_ = false;
    int clickedRow_ = -1;
    // The button's messages of a double click, from the second press on, belong to the click
    // raised for the first.
    bool inDoubleClick_ = false;
};

} // namespace kinovra
