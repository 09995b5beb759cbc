// window_point NAME [first-row]: prints where to click control NAME of the main window, as "X Y"
// in pixels from the top left corner of the window's client area, read from the window's
// definition: the centre of the control, or with first-row, for the report list, the centre of
// its first row in the title column. Exit status 2 for a name the window does not have, or
// first-row for a control that is not a report list.
#include "program/window_definition.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

using kinovra::window::ControlDefinition;
using kinovra::window::kColumns;

// The header and each row of the report list are one line of its font. A line is its character
// height and the leading and padding around it, at most half as much again: the first row's
// centre lies one such line and a half below the list's top, inside the row however the toolkit
// rounds them.
constexpr int kListLine = kinovra::window::kSmallFontPixels * 3 / 2;

int TitleColumnCentre(const ControlDefinition& list)
{
    int left = list.place.left;
    for (int column = 0; column < kinovra::kNameColumn; ++column)
        left += kColumns[static_cast<std::size_t>(column)].width;
    return left + kColumns[static_cast<std::size_t>(kinovra::kNameColumn)].width / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const bool firstRow = argc == 3 && std::string_view(argv[2]) == "first-row";
    if (argc != 2 && !firstRow) {
        std::fprintf(stderr, "usage: window_point NAME [first-row]\n");
        return 1;
    }
    const ControlDefinition* control = kinovra::window::FindControl(argv[1]);
    if (!control || (firstRow && control->kind != kinovra::window::ControlKind::kReportList)) {
        std::fprintf(stderr, "window_point: the window has no %s%s\n", argv[1],
            firstRow ? " with rows" : "");
        return 2;
    }
    const kinovra::window::Rect& place = control->place;
    if (firstRow)
        std::printf("%d %d\n", TitleColumnCentre(*control), place.top + kListLine + kListLine / 2);
    else
        std::printf("%d %d\n", place.left + place.width / 2, place.top + place.height / 2);
    return 0;
}
