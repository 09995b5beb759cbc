#pragma once

#include "catalog/window_controls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The main window as data, read by every front end: its caption, size, controls in the order of
// creation with their places, texts and fonts, the report list's columns, and the frame colours
// of the window theme. Texts are UTF-8; positions and sizes are pixels, places relative to the
// top left corner of the client area.
namespace kinovra::window {

// Byte for byte, two trailing blanks included.
inline constexpr std::string_view kCaption = "Kinovra  ";
// The window's outer size, frame and title bar included. The user cannot resize it; it has a
// system menu and a close box, no minimize or maximize box, and starts centred on the screen.
inline constexpr int kOuterWidth = 580;
inline constexpr int kOuterHeight = 508;

// The height of a drop-down-list combo box with its list dropped down. When its items do not
// fit, the list scrolls.
inline constexpr int kDroppedHeight = 160;
// The font of the combo boxes and the report list: a character height of 14 pixels, normal
// weight (400), the system's default face. The other controls use the default GUI font.
inline constexpr int kSmallFontPixels = 14;
inline constexpr int kSmallFontWeight = 400;

enum class ControlKind
{
    kDropDownList, // the user picks an item and cannot type; not sorted; no item selected at start
    kStaticText,
    kEditBox, // multi-line, wraps at its width, vertical scroll bar, sunken border, no length limit
    kPushButton, // not the default button; caption centred
    kReportList, // see kColumns
    kGroupBox,
};

struct Rect
{
    int left;
    int top;
    int width;
    int height;
};

struct ControlDefinition
{
    std::string_view name;
    ControlKind kind;
    Rect place;
    // A caption, or the items of a drop-down list, one per line.
    std::string_view text;
    bool smallFont;
};

// In the order of creation, which is also their stacking order: 分组框1, created last, lies above
// the content box it frames. 标签2 overlaps 组合框1, and the list starts 16 pixels left of the
// client area, so that its first two columns lie outside it.
inline constexpr std::array<ControlDefinition, 8> kControls{ {
    { "组合框1", ControlKind::kDropDownList, { 301, 8, 48, 20 }, "普通\n伦理", true },
    { "标签2", ControlKind::kStaticText, { 264, 8, 80, 24 }, "类别：", false },
    { "编辑框2", ControlKind::kEditBox, { 0, 59, 560, 125 }, "", false },
    { "组合框2", ControlKind::kDropDownList, { 408, 8, 48, 20 }, "", true },
    { "按钮5", ControlKind::kPushButton, { 472, 8, 56, 24 }, "初始化", false },
    { "超级列表框1", ControlKind::kReportList, { -16, 192, 576, 280 }, "", true },
    { "标签1", ControlKind::kStaticText, { 371, 8, 80, 24 }, "页数：", false },
    { "分组框1", ControlKind::kGroupBox, { 0, 40, 560, 144 }, "内容显示区", false },
} };

// The control of kControls called name; nullptr when there is none.
constexpr const ControlDefinition* FindControl(std::string_view name)
{
    for (const ControlDefinition& control : kControls) {
        if (control.name == name)
            return &control;
    }
    return nullptr;
}

enum class Alignment
{
    kLeft,
    kCentre,
};

struct ColumnDefinition
{
    std::string_view title;
    int width;
    Alignment alignment;
};

// The report list's columns, indexed by kSpacerColumn to kUpdateTimeColumn. The report list shows
// headers that can be clicked but do not sort, selects one whole row at a time, draws grid lines,
// has no check boxes and no editing, a sunken border, and black text on white.
inline constexpr std::array<ColumnDefinition, kListColumnCount> kColumns = [] {
    std::array<ColumnDefinition, kListColumnCount> columns{};
    columns[kSpacerColumn] = { "", 0, Alignment::kLeft };
    columns[kLinkColumn] = { "网页链接", 10, Alignment::kCentre };
    columns[kNameColumn] = { "片名", 300, Alignment::kLeft };
    columns[kCategoryColumn] = { "分类", 100, Alignment::kLeft };
    columns[kUpdateTimeColumn] = { "更新时间", 100, Alignment::kLeft };
    return columns;
}();

struct Rgb
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// The window theme: styles 1, 2 and 3 frame push buttons, check boxes, radio buttons, group
// boxes, edit boxes, combo boxes with their drop-down lists and up-down controls in their colour,
// those that exist when it is switched on and those made later; any other style switches it off.
// The window, its labels and the report list keep the system's look.
constexpr std::optional<Rgb> ThemeFrameColour(int style)
{
    switch (style) {
    case 1:
        return Rgb{ 123, 158, 189 };
    case 2:
        return Rgb{ 164, 185, 127 };
    case 3:
        return Rgb{ 198, 197, 215 };
    default:
        return std::nullopt;
    }
}

// The style that WindowCreated switches on.
inline constexpr int kWindowThemeStyle = 1;

} // namespace kinovra::window
