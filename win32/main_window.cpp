#include "win32/main_window.h"

#include "program/fatal_error.h"
#include "program/window_definition.h"
#include "text/codepage.h"
#include "win32/callback_guard.h"
#include "win32/report_list.h"
#include "win32/ui_wait.h"
#include "win32/wide_text.h"

#include <commctrl.h>
#include <string>
#include <utility>

namespace kinovra {
namespace {

using window::ControlDefinition;
using window::ControlKind;

constexpr wchar_t kWindowClass[] = L"Kinovra.MainWindow";
constexpr wchar_t kIconName[] = L"KINOVRA";
// Posted once the last handler has returned, to destroy a window that was closed while it ran.
constexpr UINT kDestroyClosedWindow = WM_APP + 1;

HINSTANCE ThisModule()
{
    return GetModuleHandleW(nullptr);
}

HFONT DefaultFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The default GUI font's face, at the small font's character height and weight.
UniqueFont SmallFont()
{
    LOGFONTW font{};
    if (!GetObjectW(DefaultFont(), sizeof font, &font))
        return nullptr;
    font.lfHeight = -window::kSmallFontPixels;
    font.lfWidth = 0;
    font.lfWeight = window::kSmallFontWeight;
    return UniqueFont(CreateFontIndirectW(&font));
}

int ControlIndex(const ControlDefinition& definition)
{
    return static_cast<int>(&definition - window::kControls.data());
}

HWND ControlNamed(HWND window, std::string_view name)
{
    const ControlDefinition* definition = window::FindControl(name);
    return definition ? GetDlgItem(window, MainWindow::kFirstControlId + ControlIndex(*definition))
                      : nullptr;
}

HMENU ControlId(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// A control of the window definition other than the report list, with its settings and text.
HWND NewControl(const ControlDefinition& definition, HWND parent, int id, HFONT font)
{
    // Controls overlap (标签2 lies partly beneath 组合框1): each draws only where no control
    // made before it lies.
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    const std::wstring text = WideLiteral(definition.text);
    const window::Rect& place = definition.place;
    const wchar_t* className = nullptr;
    const wchar_t* caption = text.c_str();
    DWORD style = kChild;
    DWORD extendedStyle = 0;
    int height = place.height;
    switch (definition.kind) {
    case ControlKind::kDropDownList:
        // A combo box's height is its height with the list dropped down; the list keeps to it
        // (without CBS_NOINTEGRALHEIGHT it would show a number of items instead), and scrolls.
        className = WC_COMBOBOXW;
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT;
        height = window::kDroppedHeight;
        caption = L"";
        break;
    case ControlKind::kStaticText:
        className = WC_STATICW;
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::kEditBox:
        // No horizontal scrolling: lines wrap at the box's width.
        className = WC_EDITW;
        style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        extendedStyle = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::kPushButton:
        className = WC_BUTTONW;
        style |= WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
        break;
    case ControlKind::kGroupBox:
        className = WC_BUTTONW;
        style |= BS_GROUPBOX;
        break;
    case ControlKind::kReportList:
        return nullptr;
    }
    HWND control = CreateWindowExW(extendedStyle, className, caption, style, place.left, place.top,
        place.width, height, parent, ControlId(id), ThisModule(), nullptr);
    if (!control)
        return nullptr;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (definition.kind == ControlKind::kEditBox)
        SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    if (definition.kind == ControlKind::kDropDownList && !definition.text.empty()) {
        std::string_view items = definition.text;
        for (;;) {
            const std::size_t end = items.find('\n');
            const std::wstring item = WideLiteral(items.substr(0, end));
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
            if (end == std::string_view::npos)
                break;
            items.remove_prefix(end + 1);
        }
    }
    return control;
}

// A lone CR or LF becomes CR LF, the one line break a multi-line edit box knows.
std::wstring WithCrLfLineEnds(const std::wstring& text)
{
    std::wstring lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            lines += L"\r\n";
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

std::wstring ItemText(HWND combo, int index)
{
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(
        combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

} // namespace

MainWindowClass::MainWindowClass()
    : icon_(static_cast<HICON>(LoadImageW(ThisModule(), kIconName, IMAGE_ICON, 48, 48, 0)))
    , smallIcon_(static_cast<HICON>(LoadImageW(ThisModule(), kIconName, IMAGE_ICON,
          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainWindow::WindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.hIcon = icon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    registered_ = RegisterClassExW(&windowClass) != 0;
}

MainWindowClass::~MainWindowClass()
{
    if (registered_)
        UnregisterClassW(kWindowClass, ThisModule());
}

MainWindow::MainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked, UiWait* wait)
    : pageButtonHandler_(std::move(pageButtonClicked))
    , listHandler_(std::move(listClicked))
    , wait_(wait)
{
    // A fixed border, the system menu and the close box; no minimize or maximize box. The
    // window procedure takes the window over at WM_NCCREATE.
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    const std::wstring caption = WideLiteral(window::kCaption);
    CreateWindowExW(0, kWindowClass, caption.c_str(), kStyle, 0, 0, window::kOuterWidth,
        window::kOuterHeight, nullptr, nullptr, ThisModule(), this);
}

MainWindow::~MainWindow()
{
    quitWhenDestroyed_ = false;
    window_.reset();
}

bool MainWindow::ShowCentred()
{
    HWND window = window_.get();
    if (!window)
        return false;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& area = monitor.rcWork;
        SetWindowPos(window, nullptr,
            area.left + (area.right - area.left - window::kOuterWidth) / 2,
            area.top + (area.bottom - area.top - window::kOuterHeight) / 2, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return IsWindowVisible(window) != FALSE;
}

void MainWindow::Dispatch(MSG& message)
{
    if (window_ && IsDialogMessageW(window_.get(), &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<MainWindow*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Destroyed by whatever means: the owner no longer holds it, and nothing of it is there.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        static_cast<void>(self->window_.release());
        self->closed_ = true;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return Guarded([&] { return self->HandleMessage(message, wParam, lParam); });
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = window_.get();
    switch (message) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_COMMAND:
        OnCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        auto& notification = *reinterpret_cast<NMHDR*>(lParam);
        if (list_ && notification.hwndFrom == list_->Handle())
            return list_->OnNotify(notification);
        break;
    }
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETCURSOR:
        if (OnSetCursor())
            return TRUE;
        break;
    case WM_NEXTDLGCTL:
        OnNextControl(wParam, lParam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case kDestroyClosedWindow:
        window_.reset();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool MainWindow::OnCreate()
{
    smallFont_ = SmallFont();
    HWND window = window_.get();
    for (const ControlDefinition& definition : window::kControls) {
        const int id = kFirstControlId + ControlIndex(definition);
        HFONT font = definition.smallFont && smallFont_ ? smallFont_.get() : DefaultFont();
        HWND control = nullptr;
        if (definition.kind == ControlKind::kReportList) {
            list_ = ReportList::Create(
                window, id, definition.place, font, [this] { RaiseEvent(listHandler_); });
            control = list_ ? list_->Handle() : nullptr;
        } else {
            control = NewControl(definition, window, id, font);
        }
        // The property's value is the control's definition, which lives as long as the program.
        if (!control
            || !SetPropW(control, WideLiteral(definition.name).c_str(),
                const_cast<ControlDefinition*>(&definition)))
            return false;
    }
    组合框1 = ControlNamed(window, "组合框1");
    标签2 = ControlNamed(window, "标签2");
    编辑框2 = ControlNamed(window, "编辑框2");
    组合框2 = ControlNamed(window, "组合框2");
    按钮5 = ControlNamed(window, "按钮5");
    标签1 = ControlNamed(window, "标签1");
    分组框1 = ControlNamed(window, "分组框1");
    return true;
}

void MainWindow::OnCommand(HWND control, UINT code)
{
    if (control == 按钮5 && code == BN_CLICKED)
        RaiseEvent(pageButtonHandler_);
}

void MainWindow::OnActivate(bool active)
{
    HWND window = window_.get();
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus))
            focus_ = focus;
        return;
    }
    // The control that had the focus gets it back, as in a dialog box.
    HWND target =
        focus_ && IsChild(window, focus_) ? focus_ : GetNextDlgTabItem(window, nullptr, FALSE);
    if (target)
        SetFocus(target);
}

bool MainWindow::OnSetCursor()
{
    if (!wait_ || !wait_->Busy())
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

void MainWindow::OnNextControl(WPARAM wParam, LPARAM lParam)
{
    // Sent by IsDialogMessage for Tab and Shift+Tab: wParam names the control (LOWORD(lParam)
    // set) or whether to go backwards.
    HWND window = window_.get();
    HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                 : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
    if (target)
        SetFocus(target);
}

void MainWindow::OnClose()
{
    if (closed_)
        return;
    closed_ = true;
    quitWhenDestroyed_ = true;
    if (wait_)
        wait_->CloseRequested();
    // A control whose handler is still running must not be destroyed under it.
    if (runningHandlers_ > 0) {
        ShowWindow(window_.get(), SW_HIDE);
        return;
    }
    window_.reset();
}

void MainWindow::OnDestroy()
{
    HWND window = window_.get();
    for (const ControlDefinition& definition : window::kControls) {
        if (HWND control = GetDlgItem(window, kFirstControlId + ControlIndex(definition)))
            RemovePropW(control, WideLiteral(definition.name).c_str());
    }
    if (quitWhenDestroyed_)
        PostQuitMessage(0);
}

void MainWindow::RaiseEvent(const WindowHandler& handler)
{
    if (closed_ || !handler)
        return;
    ++runningHandlers_;
    handler(*this);
    if (--runningHandlers_ == 0 && closed_ && window_)
        PostMessageW(window_.get(), kDestroyClosedWindow, 0, 0);
}

HWND MainWindow::Combo(ComboBoxId combo) const
{
    return combo == ComboBoxId::组合框1 ? 组合框1 : 组合框2;
}

Text MainWindow::ComboText(ComboBoxId combo)
{
    if (closed_)
        return {};
    HWND box = Combo(combo);
    const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    const auto& whole = longItems_[static_cast<std::size_t>(combo)];
    if (const auto found = whole.find(static_cast<int>(index)); found != whole.end())
        return CleanGbk(found->second);
    return NarrowText(ItemText(box, static_cast<int>(index)));
}

int MainWindow::AddComboItem(ComboBoxId combo, const Text& text)
{
    if (closed_)
        return -1;
    // An item shows a bounded prefix of its text; one too long for it keeps the whole aside. A
    // character is at least one byte, so a text of no more bytes than that is shown whole.
    const bool shownWhole = static_cast<std::size_t>(text.length()) <= kShownUnits;
    const std::wstring shown = shownWhole ? WideText(text) : ShownText(text.bytes());
    const LRESULT index =
        SendMessageW(Combo(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    if (index < 0)
        return -1;
    if (!shownWhole)
        longItems_[static_cast<std::size_t>(combo)].emplace(static_cast<int>(index), text);
    return static_cast<int>(index);
}

int MainWindow::ComboItemCount(ComboBoxId combo)
{
    if (closed_)
        return 0;
    const LRESULT count = SendMessageW(Combo(combo), CB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

Text MainWindow::EditText()
{
    if (closed_)
        return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(编辑框2)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(编辑框2, text.data(), static_cast<int>(text.size()))));
    return NarrowText(text);
}

void MainWindow::SetEditText(const Text& text)
{
    if (!closed_)
        SetWindowTextW(编辑框2, WithCrLfLineEnds(WideText(text)).c_str());
}

void MainWindow::SetButtonCaption(const Text& text)
{
    if (!closed_)
        SetWindowTextW(按钮5, WideText(text).c_str());
}

void MainWindow::DeleteAllRows()
{
    if (!closed_)
        list_->Clear();
}

int MainWindow::InsertRow()
{
    return closed_ ? -1 : list_->AppendRow();
}

void MainWindow::SetCellText(int row, int column, const Text& text)
{
    if (!closed_ && list_->CellExists(row, column))
        list_->SetCell(row, column, text);
}

Text MainWindow::CellText(int row, int column)
{
    if (closed_ || !list_->CellExists(row, column))
        return {};
    // Read back as the list shows it: through UTF-16, like every text the window gives.
    return CleanGbk(list_->Cell(row, column));
}

int MainWindow::SelectedRow()
{
    return closed_ ? -1 : list_->SelectedRow();
}

bool MainWindow::ProcessPendingEvents()
{
    if (closed_)
        return false;
    // A stop that another thread handed over, or that memory running out put off, is shown here,
    // between two operations of the handler.
    StopIfFatalErrorPending();
    if (std::chrono::steady_clock::now() - queueLookedAt_ < kQueueLookInterval)
        return true;
    MSG message;
    // The quit request stays in the queue for the message loop.
    while (!closed_ && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)
        && message.message != WM_QUIT) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            break;
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        Dispatch(message);
    }
    queueLookedAt_ = std::chrono::steady_clock::now();
    return !closed_;
}

} // namespace kinovra
