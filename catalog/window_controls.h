#pragma once

#include "text/text.h"

#include <functional>

namespace kinovra {

enum class ComboBoxId
{
    组合框1,
    组合框2,
};

// The columns of the report list 超级列表框1, numbered from 0 like its rows. Column 0 is a
// zero-width spacer that stays empty; the others hold a title's fields, as LoadListPage fills
// them and ShowTitleDetails reads its link.
inline constexpr int kSpacerColumn = 0;
inline constexpr int kLinkColumn = 1;
inline constexpr int kNameColumn = 2;
inline constexpr int kCategoryColumn = 3;
inline constexpr int kUpdateTimeColumn = 4;
inline constexpr int kListColumnCount = 5;

// The operations on the main window's controls that the catalog handlers use. Rows and columns
// are 0-based; texts are code page 936, and every text given back is the caller's own copy.
// Once the window has been closed every operation does nothing and gives the empty value of its
// result.
class WindowControls
{
public:
    virtual ~WindowControls() = default;

    // The selected item's text; empty while no item is selected.
    virtual Text ComboText(ComboBoxId combo) = 0;
    // Appends an item without selecting it; the new index, or -1.
    virtual int AddComboItem(ComboBoxId combo, const Text& text) = 0;
    virtual int ComboItemCount(ComboBoxId combo) = 0;

    // The content box 编辑框2's whole text, the user's edits included; lines are separated by
    // CR LF, whatever line ends the text was set with.
    virtual Text EditText() = 0;
    // Replaces the content box's whole text.
    virtual void SetEditText(const Text& text) = 0;

    // The caption of the page button 按钮5.
    virtual void SetButtonCaption(const Text& text) = 0;

    // The report list 超级列表框1.
    virtual void DeleteAllRows() = 0;
    // Appends an empty row; its index (the row count before the call), or -1.
    virtual int InsertRow() = 0;
    // Nothing is stored for a row or column that does not exist.
    virtual void SetCellText(int row, int column, const Text& text) = 0;
    // The empty text for a row or column that does not exist.
    virtual Text CellText(int row, int column) = 0;
    // -1 when no row is selected.
    virtual int SelectedRow() = 0;

    // Dispatches every waiting event, which may run other handlers nested inside the caller.
    // False once the window has been closed: the calling handler must then return at once.
    virtual bool ProcessPendingEvents() = 0;
};

// An event handler of the main window: the page button's and the list's run LoadListPage and
// ShowTitleDetails on the window's controls.
using WindowHandler = std::function<void(WindowControls&)>;

} // namespace kinovra
