#pragma once

#include "catalog/window_controls.h"

namespace kinovra {

// A window's controls passed through to another's, for a test or a benchmark that watches or
// steps into one operation: it overrides that one and calls the base for the rest.
class ForwardingControls : public WindowControls
{
public:
    explicit ForwardingControls(WindowControls& controls)
        : controls_(controls)
    { }

    Text ComboText(ComboBoxId combo) override { return controls_.ComboText(combo); }
    int AddComboItem(ComboBoxId combo, const Text& text) override
    {
        return controls_.AddComboItem(combo, text);
    }
    int ComboItemCount(ComboBoxId combo) override { return controls_.ComboItemCount(combo); }
    Text EditText() override { return controls_.EditText(); }
    void SetEditText(const Text& text) override { controls_.SetEditText(text); }
    void SetButtonCaption(const Text& text) override { controls_.SetButtonCaption(text); }
    void DeleteAllRows() override { controls_.DeleteAllRows(); }
    int InsertRow() override { return controls_.InsertRow(); }
    void SetCellText(int row, int column, const Text& text) override
    {
        controls_.SetCellText(row, column, text);
    }
    Text CellText(int row, int column) override { return controls_.CellText(row, column); }
    int SelectedRow() override { return controls_.SelectedRow(); }
    bool ProcessPendingEvents() override { return controls_.ProcessPendingEvents(); }

private:
    WindowControls& controls_;
};

} // namespace kinovra
