/*
 * Drives the real main window through StartedFrontEnd and judges the window theme only by what
 * reaches the screen. Look captures a window pixel by pixel, and a theme counts as applied when
 * that capture contains the frame colour ThemeFrameColour gives for the style. The first test
 * records captures under style 0 as a baseline. For styles 1 to 3 it then expects frames on
 * buttons, edits, combo boxes, group boxes, the open drop-down list and an edit made later, while
 * the label and list keep their baseline pixels. The second test checks the error box's OK button
 * through a hook that runs while the box is shown.
 */
#include "program/window_definition.h"
#include "tests/win32/window_driver.h"
#include "win32/error_box.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kinovra {
namespace {

COLORREF FrameColour(int style)
{
    const window::Rgb rgb = *window::ThemeFrameColour(style);
    // Converted to a COLORREF so it compares directly with the pixels Look returns.
    return RGB(rgb.red, rgb.green, rgb.blue);
}

// What window shows now, frame and all, as the screen has it, pixel by pixel; its left columns
// only, when given: a window's pixels there include those of a window above it.
std::vector<COLORREF> Look(HWND window, int columns = 0)
{
    // Paints at once, children included, so the capture shows the current theme and not a repaint
    // still pending.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT bounds;
    GetWindowRect(window, &bounds);
    const int width = columns > 0 ? columns : bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so pixels run row by row from the window's
    // top-left corner.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<COLORREF> pixels(static_cast<std::size_t>(width) * height);
    // The window DC covers the non-client area too, so the capture includes the frame.
    HDC screen = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may batch the BitBlt, and flushing makes the copied bits readable before the loop.
    GdiFlush();
    const auto* source = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A 32-bit pixel holds blue in its low byte and red in bits 16 to 23, while COLORREF keeps
        // red low: 0x00112233 becomes RGB(0x11, 0x22, 0x33), that is 0x00332211.
        const DWORD bgr = source[i];
        pixels[i] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    SelectObject(memory, previous);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

bool HasColour(const std::vector<COLORREF>& look, COLORREF colour)
{
    return std::find(look.begin(), look.end(), colour) != look.end();
}

TEST(WindowTheme, FramesTheListedKindsOnlyAndSwitchingOffRestoresTheirLook)
{
    StartedFrontEnd started;
    MainWindow* window = started.ShowWindow(nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND handle = window->Handle();
    HWND button = Control(handle, "按钮5");
    HWND edit = Control(handle, "编辑框2");
    HWND combo = Control(handle, "组合框2");
    HWND group = Control(handle, "分组框1");
    HWND label = Control(handle, "标签1");
    HWND list = Control(handle, "超级列表框1");
    // 组合框2 lies over the right part of 标签1.
    RECT labelBounds;
    RECT comboBounds;
    GetWindowRect(label, &labelBounds);
    GetWindowRect(combo, &comboBounds);
    // The label's width left of the combo box: a label at x=100 and a combo at x=160 give 60
    // columns, so the comparison skips pixels the combo draws over.
    const int labelAlone = comboBounds.left - labelBounds.left;
    window->AddComboItem(ComboBoxId::组合框2, Text("1"));
    // No caret or focus rectangle that could blink between two looks.
    SetFocus(list);
    Pump();
    EXPECT_TRUE(HasColour(Look(button), FrameColour(1))) << "WindowCreated sets style 1";

    // Style 0 switches the theme off; these captures are the baseline that unframed kinds must
    // keep and that style 7 must bring back.
    started.frontEnd.EnableWindowTheme(0);
    Pump();
    const std::vector<COLORREF> buttonLook = Look(button);
    const std::vector<COLORREF> editLook = Look(edit);
    const std::vector<COLORREF> labelLook = Look(label, labelAlone);
    const std::vector<COLORREF> listLook = Look(list);

    for (const int style : { 1, 2, 3 }) {
        SCOPED_TRACE(style);
        const COLORREF frame = FrameColour(style);
        started.frontEnd.EnableWindowTheme(style);
        Pump();
        EXPECT_TRUE(HasColour(Look(button), frame));
        EXPECT_TRUE(HasColour(Look(edit), frame));
        EXPECT_TRUE(HasColour(Look(combo), frame));
        EXPECT_TRUE(HasColour(Look(group), frame));
        // An open combo box's list is a window of its own, reached through GetComboBoxInfo.
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        Pump();
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo, &info);
        EXPECT_TRUE(HasColour(Look(info.hwndList), frame)) << "the drop-down list";
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // Created after the style was switched on, to show that new windows get the frame too.
        HWND later = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 200,
            80, 22, handle, nullptr, GetModuleHandleW(nullptr), nullptr);
        Pump();
        EXPECT_TRUE(HasColour(Look(later), frame)) << "an edit box made afterwards";
        DestroyWindow(later);
        Pump();
        // Label and list are not framed kinds, so their pixels must equal the baseline exactly.
        EXPECT_EQ(Look(label, labelAlone), labelLook);
        EXPECT_EQ(Look(list), listLook);
    }

    started.frontEnd.EnableWindowTheme(7);
    Pump();
    EXPECT_EQ(Look(button), buttonLook);
    EXPECT_EQ(Look(edit), editLook);
    EXPECT_FALSE(HasColour(Look(button), FrameColour(3)));
}

// The button of the error box is made while the theme is on: it is framed too.
TEST(WindowTheme, FramesTheErrorBoxButton)
{
    StartedFrontEnd started;
    ASSERT_NE(started.ShowWindow(nullptr, nullptr), nullptr);
    bool framed = false;
    std::string text;
    // Runs while the box is on screen, so text and pixels are taken before it closes; it is
    // cleared afterwards so that no later box calls it.
    detail::SetErrorBoxHookForTesting([&](HWND box) {
        text = BoxText(box);
        framed = HasColour(Look(GetDlgItem(box, IDOK)), FrameColour(1));
    });
    started.frontEnd.ShowErrorBox("运行时错误，程序已停止运行：\n\n测试");
    detail::SetErrorBoxHookForTesting(nullptr);
    EXPECT_TRUE(framed);
    EXPECT_NE(text.find("测试"), std::string::npos) << text;
}

} // namespace
} // namespace kinovra
