/*
 * Checks the main window as first shown: its size, centring, style, icon and background, each
 * child's creation order, class, place, name and font, the controls' starting texts and styles,
 * the list view's columns and report settings, and how far 组合框2's list drops down. Each test shows
 * the window with no handlers, and the helpers read styles, fonts, class names and combo items
 * straight from the Win32 controls rather than through MainWindow.
 */
#include "tests/win32/window_driver.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace kinovra {
namespace {

// GetWindowRect gives screen coordinates; mapping both corners (2 points) into the parent's client
// space gives the control's place: at screen (500, 300) in a parent whose client origin is (200,
// 100), it maps to (300, 200).
RECT PlaceInParent(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

LONG Style(HWND window)
{
    return GetWindowLongW(window, GWL_STYLE);
}

LONG ExtendedStyle(HWND window)
{
    return GetWindowLongW(window, GWL_EXSTYLE);
}

// WM_GETFONT gives the handle set with WM_SETFONT, or null while the control uses the system font.
HFONT Font(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
}

// The name is built from the length GetClassNameW returns, so no trailing nulls are kept; a name
// of 64 characters or more is cut to 63.
std::wstring ClassName(HWND window)
{
    wchar_t name[64];
    return { name, static_cast<std::size_t>(GetClassNameW(window, name, 64)) };
}

// CB_GETLBTEXTLEN plus one for the terminating null sizes the buffer, and CB_GETLBTEXT's return,
// the characters copied, trims it.
std::wstring ComboItem(HWND combo, int index)
{
    std::wstring text(
        static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

class MainWindowLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = started_.ShowWindow(nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        handle_ = window_->Handle();
    }

    StartedFrontEnd started_;
    MainWindow* window_ = nullptr;
    HWND handle_ = nullptr;
};

TEST_F(MainWindowLayout, WindowIsFixedCentredAndCarriesCaptionIconAndBackground)
{
    RECT outer;
    GetWindowRect(handle_, &outer);
    EXPECT_EQ(outer.right - outer.left, 580);
    EXPECT_EQ(outer.bottom - outer.top, 508);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Comparing the sums of opposite edges, twice the centres, avoids dividing: a tolerance of 1
    // on the sums is half a pixel on the centre, room for an odd leftover pixel.
    EXPECT_LE(
        std::abs((outer.left + outer.right) - (monitor.rcWork.left + monitor.rcWork.right)), 1);
    EXPECT_LE(
        std::abs((outer.top + outer.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)), 1);

    // Compared exactly, trailing spaces included.
    EXPECT_EQ(WindowText(handle_), L"Kinovra  ");
    const LONG style = Style(handle_);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
    EXPECT_EQ(style & WS_CLIPCHILDREN, 0) << "it blackens the group box's caption strip";

    // GetIconInfo hands back copies of the colour and mask bitmaps, which the caller must delete;
    // they are read for size and then freed.
    auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(handle_, GCLP_HICON));
    ICONINFO info{};
    ASSERT_TRUE(icon && GetIconInfo(icon, &info));
    BITMAP image{};
    GetObjectW(info.hbmColor, sizeof image, &image);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(image.bmWidth, 48);
    EXPECT_EQ(image.bmHeight, 48);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrW(handle_, GCLP_HBRBACKGROUND)),
        GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(MainWindowLayout, ControlsAreMadeInOrderWithTheirKindPlaceNameAndFont)
{
    struct Control
    {
        const char* name;
        const wchar_t* kind;
        // A combo box is as tall as its font makes it; its dropped-down height is tested apart.
        RECT place;
        bool smallFont;
    };
    // Listed in creation order, which is also the z-order walked below.
    const Control expected[] = {
        { "组合框1", L"ComboBox", { 301, 8, 349, 0 }, true },
        { "标签2", L"Static", { 264, 8, 344, 32 }, false },
        { "编辑框2", L"Edit", { 0, 59, 560, 184 }, false },
        { "组合框2", L"ComboBox", { 408, 8, 456, 0 }, true },
        { "按钮5", L"Button", { 472, 8, 528, 32 }, false },
        { "超级列表框1", L"SysListView32", { -16, 192, 560, 472 }, true },
        { "标签1", L"Static", { 371, 8, 451, 32 }, false },
        { "分组框1", L"Button", { 0, 40, 560, 184 }, false },
    };
    // Controls not marked smallFont must carry exactly the stock DEFAULT_GUI_FONT handle; marked
    // ones carry a font with a 14-pixel character height (lfHeight -14) and normal weight 400.
    const HFONT defaultFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Created first lies on top: the order of the children is the order of creation.
    HWND control = GetWindow(handle_, GW_CHILD);
    for (const Control& c : expected) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(control, nullptr);
        // Qualified because the local struct Control hides the driver's function of that name.
        EXPECT_EQ(control, kinovra::Control(handle_, c.name));
        EXPECT_EQ(ClassName(control), c.kind);
        RECT place = PlaceInParent(control);
        if (c.place.bottom == 0)
            place.bottom = 0;
        EXPECT_TRUE(EqualRect(&place, &c.place))
            << place.left << "," << place.top << "," << place.right << "," << place.bottom;
        // Every child clips its siblings, since some overlap, such as 标签2 over 组合框1.
        EXPECT_TRUE(Style(control) & WS_CLIPSIBLINGS);
        if (c.smallFont) {
            LOGFONTW font{};
            GetObjectW(Font(control), sizeof font, &font);
            EXPECT_EQ(font.lfHeight, -14);
            EXPECT_EQ(font.lfWeight, 400);
        } else {
            EXPECT_EQ(Font(control), defaultFont);
        }
        // GW_HWNDNEXT steps to the next sibling below; after the eighth none may remain.
        control = GetWindow(control, GW_HWNDNEXT);
    }
    EXPECT_EQ(control, nullptr) << "a control too many";
}

TEST_F(MainWindowLayout, ControlsStartWithTheirTextsAndSettings)
{
    for (const char* name : { "组合框1", "组合框2" }) {
        SCOPED_TRACE(name);
        HWND combo = Control(handle_, name);
        // Both combo boxes must be drop-down lists that do not sort, with no item selected at the
        // start.
        EXPECT_EQ(Style(combo) & (CBS_DROPDOWNLIST | CBS_SORT), CBS_DROPDOWNLIST);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    }
    HWND category = Control(handle_, "组合框1");
    ASSERT_EQ(SendMessageW(category, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ComboItem(category, 0), Wide("普通"));
    EXPECT_EQ(ComboItem(category, 1), Wide("伦理"));
    EXPECT_EQ(SendMessageW(Control(handle_, "组合框2"), CB_GETCOUNT, 0, 0), 0);

    EXPECT_EQ(WindowText(Control(handle_, "标签2")), Wide("类别："));
    EXPECT_EQ(WindowText(Control(handle_, "标签1")), Wide("页数："));

    HWND button = Control(handle_, "按钮5");
    EXPECT_EQ(WindowText(button), Wide("初始化"));
    EXPECT_EQ(Style(button) & BS_TYPEMASK, BS_PUSHBUTTON) << "not the default button";

    HWND edit = Control(handle_, "编辑框2");
    EXPECT_EQ(WindowText(edit), L"");
    EXPECT_EQ(Style(edit) & (ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY),
        ES_MULTILINE | WS_VSCROLL);
    EXPECT_TRUE(ExtendedStyle(edit) & WS_EX_CLIENTEDGE);
    // The length limit must be at least 0x7FFFFFFE characters, far above an edit control's
    // default.
    EXPECT_GE(static_cast<unsigned long>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEUL)
        << "limited in length";

    HWND group = Control(handle_, "分组框1");
    EXPECT_EQ(WindowText(group), Wide("内容显示区"));
    EXPECT_EQ(Style(group) & BS_TYPEMASK, BS_GROUPBOX);
}

TEST_F(MainWindowLayout, ListHasItsFiveColumnsAndReportSettings)
{
    HWND list = Control(handle_, "超级列表框1");
    ASSERT_NE(list, nullptr);
    struct Column
    {
        const char* title;
        int width;
        int alignment;
    };
    // Column 0 has width 0, so it takes no space; the first visible column is 网页链接 at 10 pixels.
    const Column expected[] = {
        { "", 0, LVCFMT_LEFT },
        { "网页链接", 10, LVCFMT_CENTER },
        { "片名", 300, LVCFMT_LEFT },
        { "分类", 100, LVCFMT_LEFT },
        { "更新时间", 100, LVCFMT_LEFT },
    };
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(list)), 5);
    // LVCF_TEXT needs a buffer of the caller's; 32 characters is room for the titles compared.
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        wchar_t title[32] = {};
        LVCOLUMNW settings{};
        settings.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        settings.pszText = title;
        settings.cchTextMax = 32;
        ASSERT_TRUE(ListView_GetColumn(list, column, &settings));
        EXPECT_EQ(std::wstring(title), Wide(expected[column].title));
        EXPECT_EQ(settings.cx, expected[column].width);
        // Only the justification bits are compared, so other format flags on a column do not
        // matter.
        EXPECT_EQ(settings.fmt & LVCFMT_JUSTIFYMASK, expected[column].alignment);
    }
    // Every bit checked must match: report view, owner data and single selection are required,
    // while unsortable headers, hidden headers and label editing must be absent.
    EXPECT_EQ(Style(list)
            & (LVS_TYPEMASK | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER
                | LVS_EDITLABELS),
        LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL);
    // Full-row selection and gridlines on, checkboxes off.
    EXPECT_EQ(ListView_GetExtendedListViewStyle(list)
            & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES),
        static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    EXPECT_TRUE(ExtendedStyle(list) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(ListView_GetTextColor(list), RGB(0, 0, 0));
    EXPECT_EQ(ListView_GetTextBkColor(list), RGB(255, 255, 255));
    EXPECT_EQ(ListView_GetBkColor(list), RGB(255, 255, 255));
    EXPECT_EQ(ListView_GetItemCount(list), 0);
}

TEST_F(MainWindowLayout, DropDownListEndsAt160PixelsAndScrollsWhenItemsDoNotFit)
{
    // 50 items, 1 to 50, are more than fit within 160 pixels, so the list must scroll.
    for (int page = 1; page <= 50; ++page)
        window_->AddComboItem(ComboBoxId::组合框2, Text(std::to_string(page)));
    HWND combo = Control(handle_, "组合框2");
    // Everything is read while the list is dropped down, and the list is closed again before any
    // expectation, so a failed one does not leave it open.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    RECT box;
    RECT list;
    GetWindowRect(combo, &box);
    GetWindowRect(info.hwndList, &list);
    const bool shown = IsWindowVisible(info.hwndList);
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(info.hwndList, OBJID_VSCROLL, &bar);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    EXPECT_TRUE(shown);
    // Allows the list's top to overlap the box's bottom by up to 2 pixels.
    EXPECT_GE(list.top, box.bottom - 2) << "the list drops down below the box";
    // Wine ends the list a pixel short of the height the box was made with.
    EXPECT_LE(list.bottom - box.top, 160);
    EXPECT_GE(list.bottom - box.top, 159);
    // rgstate[0] is the scroll bar as a whole; neither invisible nor unavailable means it is shown
    // and usable.
    EXPECT_FALSE(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE))
        << "50 items do not fit, and nothing shows that there are more";
}

} // namespace
} // namespace kinovra
