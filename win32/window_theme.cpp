#include "win32/window_theme.h"

#include "program/window_definition.h"
#include "win32/callback_guard.h"

#include <algorithm>
#include <commctrl.h>
#include <optional>
#include <string>
#include <utility>

namespace kinovra {
namespace {

// Our number among the subclasses of a window.
constexpr UINT_PTR kSubclassId = 0x4B54;
// Where a group box's caption begins, and the room left on either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 2;

// The theme whose creation hook is installed: a hook has no data of its own.
WindowTheme* g_hooked_theme = nullptr;

enum class Look
{
    kOwn,
    kFramed,
    kGroupBox,
};

bool ClassIs(HWND window, const wchar_t* name)
{
    wchar_t className[64];
    const int length = GetClassNameW(window, className, static_cast<int>(std::size(className)));
    return length > 0 && CompareStringOrdinal(className, length, name, -1, TRUE) == CSTR_EQUAL;
}

bool IsSimpleComboBox(HWND window)
{
    return window && ClassIs(window, WC_COMBOBOXW)
        && (GetWindowLongW(window, GWL_STYLE) & 3) == CBS_SIMPLE;
}

Look LookOf(HWND window, LONG style, HWND parent)
{
    if (ClassIs(window, WC_BUTTONW)) {
        switch (style & BS_TYPEMASK) {
        case BS_GROUPBOX:
            return Look::kGroupBox;
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_SPLITBUTTON:
        case BS_DEFSPLITBUTTON:
        case BS_COMMANDLINK:
        case BS_DEFCOMMANDLINK:
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return Look::kFramed;
        default:
            // Owner-drawn buttons draw themselves whole.
            return Look::kOwn;
        }
    }
    // The edit box of a combo box lies inside the combo box's frame.
    if (ClassIs(window, WC_EDITW))
        return parent && ClassIs(parent, WC_COMBOBOXW) ? Look::kOwn : Look::kFramed;
    if (ClassIs(window, WC_COMBOBOXW))
        return (style & 3) == CBS_SIMPLE ? Look::kOwn : Look::kFramed;
    // The list of a combo box: a window of its own that drops down, or part of a simple one.
    if (ClassIs(window, L"ComboLBox"))
        return IsSimpleComboBox(parent) ? Look::kOwn : Look::kFramed;
    if (ClassIs(window, UPDOWN_CLASSW))
        return Look::kFramed;
    return Look::kOwn;
}

bool IsGroupBox(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// Messages after which a control may have drawn over its frame: its painting, and the changes of
// state that controls draw at once rather than through WM_PAINT.
bool MayDrawOverFrame(UINT message)
{
    switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_UPDATEUISTATE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_CAPTURECHANGED:
    case WM_MOUSELEAVE:
    case WM_TIMER:
    case WM_SIZE:
    case BM_SETSTATE:
    case BM_SETCHECK:
    case BM_SETSTYLE:
    case CB_SETCURSEL:
    case CB_SHOWDROPDOWN:
        return true;
    default:
        return false;
    }
}

void DrawFrame(HDC dc, HWND window, HBRUSH frame)
{
    RECT bounds;
    if (!GetWindowRect(window, &bounds))
        return;
    OffsetRect(&bounds, -bounds.left, -bounds.top);
    FrameRect(dc, &bounds, frame);
}

void DrawFrame(HWND window, HBRUSH frame)
{
    if (!IsWindowVisible(window))
        return;
    const WindowDc dc(window, GetWindowDC(window));
    if (dc)
        DrawFrame(dc.get(), window, frame);
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A group box drawn whole: its frame below the middle of the caption, and the caption on the
// parent's background in front of the frame.
void PaintGroupBox(HWND box, HBRUSH frame)
{
    const Painting painting(box);
    const HDC dc = painting.dc();
    auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0));
    const SelectedObject selected(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT bounds;
    GetClientRect(box, &bounds);
    RECT frameBounds = bounds;
    frameBounds.top = metrics.tmHeight / 2;
    FrameRect(dc, &frameBounds, frame);

    const std::wstring caption = WindowText(box);
    if (caption.empty())
        return;
    // The parent chooses the colours of its static parts, as it does for the box's own drawing.
    auto background = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(box), WM_CTLCOLORSTATIC,
        reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(box)));
    SIZE extent;
    GetTextExtentPoint32W(dc, caption.data(), static_cast<int>(caption.size()), &extent);
    RECT captionBounds{ kCaptionLeft, 0, kCaptionLeft + extent.cx + 2 * kCaptionPadding,
        metrics.tmHeight };
    FillRect(dc, &captionBounds, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    captionBounds.left += kCaptionPadding;
    DrawTextW(dc, caption.data(), static_cast<int>(caption.size()), &captionBounds,
        DT_SINGLELINE | DT_LEFT | DT_TOP);
}

// Repaints window and what lies beneath it: the parent's background under a group box, whose
// own drawing leaves its inside as it was.
void Repaint(HWND window)
{
    constexpr UINT kEverything = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
    RedrawWindow(window, nullptr, nullptr, kEverything);
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
        return;
    HWND parent = GetParent(window);
    RECT bounds;
    if (!parent || !GetWindowRect(window, &bounds))
        return;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bounds), 2);
    RedrawWindow(parent, &bounds, nullptr, kEverything);
}

} // namespace

WindowTheme::~WindowTheme()
{
    SwitchOff();
}

void WindowTheme::Enable(int style)
{
    SwitchOff();
    const std::optional<window::Rgb> rgb = window::ThemeFrameColour(style);
    if (!rgb)
        return;
    frame_.reset(CreateSolidBrush(RGB(rgb->red, rgb->green, rgb->blue)));
    if (!frame_)
        return;
    g_hooked_theme = this;
    hook_.reset(SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId()));
    EnumThreadWindows(GetCurrentThreadId(), RestyleTree, reinterpret_cast<LPARAM>(this));
}

void WindowTheme::SwitchOff()
{
    hook_.reset();
    if (g_hooked_theme == this)
        g_hooked_theme = nullptr;
    for (HWND window : std::exchange(framed_, {})) {
        RemoveWindowSubclass(window, FrameProc, kSubclassId);
        Repaint(window);
    }
    frame_.reset();
}

void WindowTheme::Restyle(HWND window, LONG style, HWND parent, bool creating)
{
    if (std::find(framed_.begin(), framed_.end(), window) != framed_.end()
        || LookOf(window, style, parent) == Look::kOwn)
        return;
    if (!SetWindowSubclass(window, FrameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return;
    framed_.push_back(window);
    if (!creating)
        Repaint(window);
}

void WindowTheme::Forget(HWND window)
{
    RemoveWindowSubclass(window, FrameProc, kSubclassId);
    framed_.erase(std::remove(framed_.begin(), framed_.end(), window), framed_.end());
}

LRESULT CALLBACK WindowTheme::CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_hooked_theme) {
        Guarded([wParam, lParam] {
            const CREATESTRUCTW& creation = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            g_hooked_theme->Restyle(
                reinterpret_cast<HWND>(wParam), creation.style, creation.hwndParent, true);
        });
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK WindowTheme::RestyleTree(HWND window, LPARAM theme)
{
    return Guarded([window, theme] {
        auto* self = reinterpret_cast<WindowTheme*>(theme);
        self->Restyle(
            window, GetWindowLongW(window, GWL_STYLE), GetAncestor(window, GA_PARENT), false);
        // Every descendant, at any depth.
        EnumChildWindows(window, RestyleOne, theme);
        return TRUE;
    });
}

BOOL CALLBACK WindowTheme::RestyleOne(HWND window, LPARAM theme)
{
    return Guarded([window, theme] {
        reinterpret_cast<WindowTheme*>(theme)->Restyle(
            window, GetWindowLongW(window, GWL_STYLE), GetAncestor(window, GA_PARENT), false);
        return TRUE;
    });
}

LRESULT CALLBACK WindowTheme::FrameProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR theme)
{
    return Guarded([&]() -> LRESULT {
        auto* self = reinterpret_cast<WindowTheme*>(theme);
        switch (message) {
        case WM_NCDESTROY:
            self->Forget(window);
            return DefSubclassProc(window, message, wParam, lParam);
        case WM_PAINT:
            if (IsGroupBox(window)) {
                PaintGroupBox(window, self->frame_.get());
                return 0;
            }
            break;
        case WM_PRINTCLIENT: {
            const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
            DrawFrame(reinterpret_cast<HDC>(wParam), window, self->frame_.get());
            return result;
        }
        default:
            break;
        }
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (MayDrawOverFrame(message))
            DrawFrame(window, self->frame_.get());
        return result;
    });
}

} // namespace kinovra
