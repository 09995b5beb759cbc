#include "win32/window_theme.h"

#include "program/window_definition.h"
#include "win32/callback_guard.h"

#include <algorithm>
#include <commctrl.h>
#include <optional>
#include <string>
#include <unordered_map>

namespace kinovra {
namespace {

// Where a group box's caption begins, and the room left on either side of it.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPadding = 2;

// The theme that is on, for its hook and its window procedure, which have no data of their own.
WindowTheme* g_theme = nullptr;

// A window whose procedure the theme stands in front of: the procedure it replaced, and whether
// the window is framed now.
struct FramedWindow
{
    WNDPROC previous;
    bool framed;
};

// The windows whose procedure is FrameProc, kept by the program: SetWindowSubclass keeps its
// chain in a window property, and under Wine every look at a property is a round trip to its
// server, some 100 microseconds on every message the window gets. A window stays here until it
// is destroyed, or until the theme is switched off and its procedure can be put back: it cannot
// when another has been put in front of ours meanwhile, and the window is then only no longer
// framed.
std::unordered_map<HWND, FramedWindow>& FramedWindows()
{
    static std::unordered_map<HWND, FramedWindow> windows;
    return windows;
}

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
    g_theme = this;
    hook_.reset(SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId()));
    EnumThreadWindows(GetCurrentThreadId(), RestyleTree, reinterpret_cast<LPARAM>(this));
}

void WindowTheme::SwitchOff()
{
    hook_.reset();
    if (g_theme == this)
        g_theme = nullptr;
    auto& windows = FramedWindows();
    for (auto entry = windows.begin(); entry != windows.end();) {
        const HWND window = entry->first;
        const bool ours = GetWindowLongPtrW(window, GWLP_WNDPROC)
            == reinterpret_cast<LONG_PTR>(&WindowTheme::FrameProc);
        const bool wasFramed = entry->second.framed;
        if (ours) {
            SetWindowLongPtrW(
                window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->second.previous));
            entry = windows.erase(entry);
        } else {
            entry->second.framed = false;
            ++entry;
        }
        if (wasFramed)
            Repaint(window);
    }
    frame_.reset();
}

void WindowTheme::Restyle(HWND window, LONG style, HWND parent, bool creating)
{
    if (LookOf(window, style, parent) == Look::kOwn)
        return;
    auto& windows = FramedWindows();
    if (const auto found = windows.find(window); found != windows.end()) {
        if (found->second.framed)
            return;
        found->second.framed = true;
    } else {
        const LONG_PTR previous = SetWindowLongPtrW(
            window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowTheme::FrameProc));
        if (!previous)
            return;
        windows.emplace(window, FramedWindow{ reinterpret_cast<WNDPROC>(previous), true });
    }
    if (!creating)
        Repaint(window);
}

LRESULT CALLBACK WindowTheme::CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_theme) {
        Guarded([wParam, lParam] {
            const CREATESTRUCTW& creation = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            g_theme->Restyle(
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

LRESULT CALLBACK WindowTheme::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& windows = FramedWindows();
    const auto found = windows.find(window);
    if (found == windows.end())
        return DefWindowProcW(window, message, wParam, lParam);
    // Copied: the table may change while the window's own procedure runs.
    const WNDPROC previous = found->second.previous;
    const HBRUSH frame = found->second.framed && g_theme ? g_theme->frame_.get() : nullptr;
    if (message == WM_NCDESTROY)
        windows.erase(found);
    if (!frame)
        return CallWindowProcW(previous, window, message, wParam, lParam);
    return Guarded([&]() -> LRESULT {
        if (message == WM_PAINT && IsGroupBox(window)) {
            PaintGroupBox(window, frame);
            return 0;
        }
        const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
        if (message == WM_PRINTCLIENT)
            DrawFrame(reinterpret_cast<HDC>(wParam), window, frame);
        else if (MayDrawOverFrame(message))
            DrawFrame(window, frame);
        return result;
    });
}

} // namespace kinovra
