#include "program/report_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace kinovra {
namespace {

std::array<std::string, ReportRows::kColumns> RowOf(const ReportRows& rows, int row)
{
    std::array<std::string, ReportRows::kColumns> cells;
    for (int column = 0; column < ReportRows::kColumns; ++column)
        cells[static_cast<std::size_t>(column)] = std::string(rows.Cell(row, column));
    return cells;
}

// The cells of a row share one block: writing one, in any order and to any length, keeps the
// others' bytes.
TEST(ReportRows, EachCellKeepsItsTextWhateverIsWrittenBesideIt)
{
    ReportRows rows;
    EXPECT_EQ(rows.Append(), 0);
    EXPECT_EQ(rows.Append(), 1);
    EXPECT_EQ(RowOf(rows, 0), (std::array<std::string, 5>{}));

    struct Write
    {
        int column;
        std::string_view text;
        std::array<std::string, 5> row;
    };
    const Write writes[] = {
        { 2, "middle", { "", "", "middle", "", "" } },
        { 4, "last", { "", "", "middle", "", "last" } },
        { 0, "\xd0\xc2\xc6\xac", { "\xd0\xc2\xc6\xac", "", "middle", "", "last" } },
        { 2, "a longer middle", { "\xd0\xc2\xc6\xac", "", "a longer middle", "", "last" } },
        { 2, "m", { "\xd0\xc2\xc6\xac", "", "m", "", "last" } },
        { 0, "", { "", "", "m", "", "last" } },
        { 4, "", { "", "", "m", "", "" } },
        { 2, "", { "", "", "", "", "" } },
        { 3, "again", { "", "", "", "again", "" } },
    };
    for (const Write& write : writes) {
        rows.Set(0, write.column, Text(write.text));
        EXPECT_EQ(RowOf(rows, 0), write.row) << "after writing column " << write.column;
        EXPECT_EQ(RowOf(rows, 1), (std::array<std::string, 5>{}));
    }

    EXPECT_TRUE(rows.CellExists(1, 4));
    EXPECT_FALSE(rows.CellExists(2, 0));
    EXPECT_FALSE(rows.CellExists(0, 5));
    EXPECT_FALSE(rows.CellExists(-1, 0));
    rows.Clear();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_FALSE(rows.CellExists(0, 0));
}

} // namespace
} // namespace kinovra
