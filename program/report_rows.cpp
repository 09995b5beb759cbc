/*
 * Keeps each row's cell texts packed in one buffer, column after column, beside a length per
 * column. A cell starts at the sum of the lengths before it.
 */
#include "program/report_rows.h"

#include <utility>

namespace kinovra {

int ReportRows::Append()
{
    rows_.emplace_back();
    return Count() - 1;
}

void ReportRows::Set(int row, int column, const Text& text)
{
    Row& cells = rows_[static_cast<std::size_t>(row)];
    // These sum the bytes of the columns before and after the one set; with lengths 3, 5 and 2 and
    // column 1 set, before is 3 and after is 2.
    std::size_t before = 0;
    std::size_t after = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (c < column)
            before += cells.lengths[c];
        else if (c > column)
            after += cells.lengths[c];
    }
    const std::string_view bytes = text.bytes();
    const std::size_t total = before + bytes.size() + after;
    std::unique_ptr<char[]> texts;
    // When every cell would be empty, no buffer is made and texts ends up null.
    if (total > 0) {
        texts = std::make_unique_for_overwrite<char[]>(total);
        const std::string_view old(cells.texts.get(), before + cells.lengths[column] + after);
        old.copy(texts.get(), before);
        bytes.copy(texts.get() + before, bytes.size());
        // The tail is read from past the old cell, at before plus the cell's old length.
        old.copy(texts.get() + before + bytes.size(), after, before + cells.lengths[column]);
    }
    cells.texts = std::move(texts);
    cells.lengths[column] = static_cast<std::uint32_t>(bytes.size());
}

std::string_view ReportRows::Cell(int row, int column) const
{
    const Row& cells = rows_[static_cast<std::size_t>(row)];
    std::size_t begin = 0;
    for (int c = 0; c < column; ++c)
        begin += cells.lengths[c];
    return { cells.texts.get() + begin, cells.lengths[column] };
}

void ReportRows::Clear()
{
    std::deque<Row>().swap(rows_);
}

} // namespace kinovra
