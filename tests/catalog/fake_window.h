#pragma once

#include "catalog/window_controls.h"
#include "text/codepage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kinovra {

// The window's controls in memory, as the real window behaves: adding items selects none, and
// once the window is closed every operation does nothing and gives its empty value.
class FakeWindow final : public WindowControls
{
public:
    using Row = std::array<Text, kListColumnCount>;

    Text ComboText(ComboBoxId combo) override
    {
        const int item = chosen[Index(combo)];
        return Open() && item >= 0 ? comboItems[Index(combo)][static_cast<std::size_t>(item)]
                                   : Text{};
    }
    int AddComboItem(ComboBoxId combo, const Text& text) override
    {
        if (!Open())
            return -1;
        comboItems[Index(combo)].push_back(text);
        return static_cast<int>(comboItems[Index(combo)].size()) - 1;
    }
    int ComboItemCount(ComboBoxId combo) override
    {
        return Open() ? static_cast<int>(comboItems[Index(combo)].size()) : 0;
    }

    Text EditText() override { return Open() ? editText : Text{}; }
    void SetEditText(const Text& text) override
    {
        if (Open())
            editText = text;
    }
    void SetButtonCaption(const Text& text) override
    {
        if (Open())
            caption = text;
    }

    void DeleteAllRows() override
    {
        if (Open()) {
            rows.clear();
            selectedRow = -1;
        }
    }
    int InsertRow() override
    {
        if (!Open())
            return -1;
        rows.emplace_back();
        return static_cast<int>(rows.size()) - 1;
    }
    void SetCellText(int row, int column, const Text& text) override
    {
        if (Open() && CellExists(row, column))
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    Text CellText(int row, int column) override
    {
        if (Open() && CellExists(row, column))
            return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        return {};
    }
    int SelectedRow() override { return Open() ? selectedRow : -1; }

    // Runs whileProcessing (the events that a test lets through), then answers whether the
    // window is still open.
    bool ProcessPendingEvents() override
    {
        if (whileProcessing && !closed)
            whileProcessing();
        return !closed;
    }

    // What the user does between handlers: picks an item of a combo box (added when it has none
    // of that text), and closes the window.
    void Choose(ComboBoxId combo, const Text& item)
    {
        std::vector<Text>& items = comboItems[Index(combo)];
        auto found = std::find(items.begin(), items.end(), item);
        if (found == items.end())
            found = items.insert(items.end(), item);
        chosen[Index(combo)] = static_cast<int>(found - items.begin());
    }
    void Close() { closed = true; }

    // The page selector 组合框2's items, as their bytes.
    std::vector<std::string> SelectorItems() const
    {
        std::vector<std::string> items;
        for (const Text& item : comboItems[Index(ComboBoxId::组合框2)])
            items.push_back(item.str());
        return items;
    }

    std::array<std::vector<Text>, 2> comboItems;
    std::array<int, 2> chosen{ -1, -1 };
    Text editText;
    Text caption = Gbk("初始化");
    std::vector<Row> rows;
    int selectedRow = -1;
    std::function<void()> whileProcessing;
    bool closed = false;
    // Operations other than ProcessPendingEvents that a handler called after the window closed.
    int callsAfterClose = 0;

private:
    static std::size_t Index(ComboBoxId combo) { return static_cast<std::size_t>(combo); }

    bool Open()
    {
        if (closed)
            ++callsAfterClose;
        return !closed;
    }

    bool CellExists(int row, int column) const
    {
        return row >= 0 && row < static_cast<int>(rows.size()) && column >= 0
            && column < kListColumnCount;
    }
};

} // namespace kinovra
