#pragma once

#include "catalog/window_controls.h"
#include "text/text.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace kinovra {

// The rows of the report list, kept apart from the toolkit's list, which asks for the cells it
// draws.
// Each row keeps its cells' texts as the code page 936 bytes they were given, in one allocation
// of exactly their size; nothing is made per cell.
class ReportRows
{
public:
    static constexpr int kColumns = kListColumnCount;

    int Count() const { return static_cast<int>(rows_.size()); }
    bool CellExists(int row, int column) const
    {
        return row >= 0 && row < Count() && column >= 0 && column < kColumns;
    }

    // Appends a row of empty cells; its index.
    int Append();
    // The cell must exist. Keeps a copy of text's bytes.
    void Set(int row, int column, const Text& text);
    // The cell's bytes as given, valid until the row changes; the cell must exist.
    std::string_view Cell(int row, int column) const;
    void Clear();

private:
    // The cells' texts one after another. A text is shorter than 2^31 bytes, so each length fits.
    struct Row
    {
        std::unique_ptr<char[]> texts;
        std::uint32_t lengths[kColumns] = {};
    };

    // A deque grows without moving its rows or holding spare room for as many again.
    std::deque<Row> rows_;
};

} // namespace kinovra
