/*
 * Drives the front end's main window the way a user would: clicks, key presses and wheel turns are
 * built as INPUT records and handed to SendInput, so they reach the controls through the thread's
 * input queue, and Pump or PumpUntil then dispatches what they brought. Controls are found by
 * walking child windows for a window property carrying their name, and the shown main window by
 * its class name among the thread's visible windows. WhenTheLoopRuns defers a callback by posting
 * it to a message-only window whose procedure runs it once. ErrorBoxFails installs a hook that
 * turns any error box into a test failure. The Queue functions only send input, so nothing they
 * bring is dispatched until a pump or a loop takes the messages.
 */
#include "tests/win32/window_driver.h"

#include "program/program_main.h"
#include "win32/error_box.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace kinovra {
namespace {

// Window class of the message-only runner windows, registered once per process by NewRunner.
constexpr wchar_t kRunnerClass[] = L"Kinovra.Tests.Runner";
// Private message whose lParam carries a heap-allocated std::function; WM_APP + 7 lies in the
// range the system leaves to applications.
constexpr UINT kRun = WM_APP + 7;

// On kRun the procedure takes ownership of the posted std::function, so it is freed when the
// procedure returns; any other message goes to the default procedure.
LRESULT CALLBACK RunnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kRun)
        return DefWindowProcW(window, message, wParam, lParam);
    std::unique_ptr<std::function<void()>> action(reinterpret_cast<std::function<void()>*>(lParam));
    // The runner is destroyed before the action runs, so each runner serves exactly one action and
    // takes no further messages while the action pumps or nests a loop.
    DestroyWindow(window);
    (*action)();
    return 0;
}

HWND NewRunner()
{
    // Registration happens once, on the first call, through a function-local static; if it fails,
    // every later call returns nullptr without trying again.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = RunnerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kRunnerClass;
        return RegisterClassExW(&windowClass) != 0;
    }();
    // HWND_MESSAGE makes a message-only window: never visible, so FindMainWindow's visibility test
    // skips it, yet able to take posted messages.
    return registered ? CreateWindowExW(0, kRunnerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
               GetModuleHandleW(nullptr), nullptr)
                      : nullptr;
}

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found)
{
    // A class name longer than the buffer is cut by GetClassNameW and then fails the comparison.
    wchar_t className[64];
    if (IsWindowVisible(window) && GetClassNameW(window, className, 64) > 0
        && std::wstring_view(className) == L"Kinovra.MainWindow") {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// Carries the property name into FindNamed and the first window found back out; found stays
// nullptr when no descendant has the property.
struct Property
{
    std::wstring name;
    HWND found;
};

// EnumChildWindows callback: any non-null value stored under the property name counts as a match,
// and returning FALSE ends the walk at the first match in enumeration order.
BOOL CALLBACK FindNamed(HWND window, LPARAM property)
{
    auto& wanted = *reinterpret_cast<Property*>(property);
    if (!GetPropW(window, wanted.name.c_str()))
        return TRUE;
    wanted.found = window;
    return FALSE;
}

// Gathers the text of every descendant of class Static in enumeration order; it always returns
// TRUE so the whole tree is walked.
BOOL CALLBACK CollectStatics(HWND window, LPARAM texts)
{
    wchar_t className[16];
    if (GetClassNameW(window, className, 16) > 0 && std::wstring_view(className) == L"Static")
        reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(WindowText(window));
    return TRUE;
}

// Absolute pointer coordinates, 0 to 65535 over the primary screen.
INPUT MouseInput(POINT screen, DWORD flags, DWORD time = 0, int wheel = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    // MulDiv scales a pixel to the absolute range: on a 1920-pixel-wide screen, x = 960 gives 960
    // * 65536 / 1920 = 32768, the middle.
    input.mi.dx = MulDiv(screen.x, 65536, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = MulDiv(screen.y, 65536, GetSystemMetrics(SM_CYSCREEN));
    // MOVE is always set so the pointer is placed at the point in the same event that carries the
    // button or wheel flag.
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    input.mi.time = time;
    // A negative wheel delta is stored as its two's-complement DWORD, which the system reads back
    // as a signed amount.
    input.mi.mouseData = static_cast<DWORD>(wheel);
    return input;
}

INPUT KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// Takes the vector by value so built lists can be moved in; when SendInput inserts fewer events
// than given, a non-fatal failure is recorded and the test goes on.
void Send(std::vector<INPUT> inputs)
{
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    EXPECT_EQ(sent, inputs.size()) << "input was refused";
}

POINT ToScreen(HWND window, POINT point)
{
    ClientToScreen(window, &point);
    return point;
}

// A press and a release at the same screen point; the cursor is moved there first as well, and a
// time of 0 lets the system stamp each event itself.
std::vector<INPUT> ClickInputs(HWND window, POINT point, bool right, DWORD time)
{
    const POINT screen = ToScreen(window, point);
    SetCursorPos(screen.x, screen.y);
    return { MouseInput(screen, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN, time),
        MouseInput(screen, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP, time) };
}

} // namespace

// Order matters: create, switch the theme on, show, bring to the foreground so that sent keys go
// to this window, then Pump so creation and show messages are handled before the test looks at the
// window. Each failure is recorded and returns nullptr.
MainWindow* StartedFrontEnd::ShowWindow(WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    if (!frontEnd.CreateMainWindow(std::move(pageButtonClicked), std::move(listClicked))) {
        ADD_FAILURE() << "the window was not made";
        return nullptr;
    }
    frontEnd.EnableWindowTheme(1);
    if (!frontEnd.ShowMainWindow()) {
        ADD_FAILURE() << "the window was not shown";
        return nullptr;
    }
    SetForegroundWindow(frontEnd.Window()->Handle());
    Pump();
    return frontEnd.Window();
}

// Wide turns the UTF-8 name into the property name; only the first matching descendant is
// returned.
HWND Control(HWND window, std::string_view name)
{
    Property property{ Wide(name), nullptr };
    EnumChildWindows(window, FindNamed, reinterpret_cast<LPARAM>(&property));
    EXPECT_NE(property.found, nullptr) << "no control " << name;
    return property.found;
}

// Only the calling thread's windows are searched, so a main window on another thread is never
// found.
HWND ShownMainWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Empties the queue without blocking, including messages posted while dispatching. A quit is
// posted again with the same exit code so the program's loop can still see it. The main window is
// looked up for each message because a handler can close it, and IsDialogMessageW gives its
// controls dialog keyboard handling.
bool Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        }
        HWND window = ShownMainWindow();
        if (!window || !IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return false;
}

// Filtering on WM_QUIT alone removes only the quit request and leaves every other message queued.
bool TakeQuitRequest()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

// GetMessageW blocks until a message comes, so condition is checked again only after each
// dispatch. It returns on WM_QUIT (0) or an error (-1) even while condition fails, and does no
// dialog handling.
void PumpUntil(const std::function<bool()>& condition)
{
    while (!condition()) {
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Integer division: a 101 by 51 client area gives (50, 25).
POINT ClientCentre(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return { client.right / 2, client.bottom / 2 };
}

void Click(HWND window, POINT point, bool right)
{
    Send(ClickInputs(window, point, right, 0));
    Pump();
}

void DoubleClick(HWND window, POINT point)
{
    // One time for all four: the second press then lies within the double-click time of the
    // first, however long the test takes.
    const DWORD time = GetTickCount();
    std::vector<INPUT> inputs = ClickInputs(window, point, false, time);
    const std::vector<INPUT> second = ClickInputs(window, point, false, time);
    inputs.insert(inputs.end(), second.begin(), second.end());
    Send(std::move(inputs));
    Pump();
}

void ClickCentre(HWND window)
{
    Click(window, ClientCentre(window));
}

void QueueClick(HWND window, POINT point)
{
    Send(ClickInputs(window, point, false, 0));
}

// The modifier goes down first and up last, around the key: for VK_MENU with 'F' the order is Alt
// down, F down, F up, Alt up. A modifier of 0 means none.
void QueueKey(WORD key, WORD modifier)
{
    std::vector<INPUT> inputs;
    if (modifier)
        inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (modifier)
        inputs.push_back(KeyInput(modifier, true));
    Send(std::move(inputs));
}

void PressKey(WORD key, WORD modifier)
{
    QueueKey(key, modifier);
    Pump();
}

// delta is in wheel units, WHEEL_DELTA (120) to a notch; positive turns away from the user.
void QueueWheel(HWND window, POINT point, int delta)
{
    const POINT screen = ToScreen(window, point);
    SetCursorPos(screen.x, screen.y);
    Send({ MouseInput(screen, MOUSEEVENTF_WHEEL, 0, delta) });
}

// A fresh runner is made for each call. Ownership of the function passes to RunnerProc only once
// PostMessageW succeeds; if posting fails the unique_ptr still owns it, frees it here, and the
// action never runs.
void WhenTheLoopRuns(std::function<void()> action)
{
    HWND runner = NewRunner();
    ASSERT_NE(runner, nullptr);
    auto posted = std::make_unique<std::function<void()>>(std::move(action));
    if (PostMessageW(runner, kRun, 0, reinterpret_cast<LPARAM>(posted.get())))
        static_cast<void>(posted.release());
}

// The front end lives only as long as ProgramMain runs, and ProgramMain's result is passed back.
int RunProgramMain(WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    Win32FrontEnd frontEnd;
    return ProgramMain(frontEnd, std::move(pageButtonClicked), std::move(listClicked));
}

// The hook is given the box's handle and reports the box's static texts through BoxText.
ErrorBoxFails::ErrorBoxFails()
{
    detail::SetErrorBoxHookForTesting(
        [](HWND box) { ADD_FAILURE() << "error box: " << BoxText(box); });
}

// Clearing the hook here limits the failures to the object's lifetime.
ErrorBoxFails::~ErrorBoxFails()
{
    detail::SetErrorBoxHookForTesting(nullptr);
}

// GetTitleBarInfo gives screen coordinates, which WM_NCHITTEST also takes. The scan runs leftward
// along the title bar's middle row and stops at the first pixel the window's own hit-test calls
// HTCLOSE, the close box's right edge; stepping back a quarter of SM_CXSIZE lands inside it: with
// SM_CXSIZE 36 and the edge at x 1000, the point is x 991.
POINT CloseBoxPoint(HWND window)
{
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    GetTitleBarInfo(window, &title);
    const int y = (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2;
    // The close box is the title bar's last button.
    for (int x = title.rcTitleBar.right - 1; x > title.rcTitleBar.left; --x) {
        if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            return { x - GetSystemMetrics(SM_CXSIZE) / 4, y };
    }
    ADD_FAILURE() << "no close box";
    return {};
}

void QueueScreenClick(POINT screen)
{
    SetCursorPos(screen.x, screen.y);
    Send({ MouseInput(screen, MOUSEEVENTF_LEFTDOWN), MouseInput(screen, MOUSEEVENTF_LEFTUP) });
}

// Sized for the reported length plus the terminating null, then trimmed to the characters actually
// copied; a window without text gives an empty string.
std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// UTF-8 never needs more UTF-16 units than it has bytes, so utf8.size() is room enough; the result
// is shrunk to the units written, and a failure's 0 leaves it empty.
std::wstring Wide(std::string_view utf8)
{
    std::wstring text(utf8.size(), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
        static_cast<int>(utf8.size()), text.data(), static_cast<int>(text.size()))));
    return text;
}

// Each text is converted in two calls, first for the byte count and then into a buffer of that
// size; the pieces are joined with nothing between, so statics reading A and B give AB.
std::string BoxText(HWND box)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(box, CollectStatics, reinterpret_cast<LPARAM>(&texts));
    std::string utf8;
    for (const std::wstring& text : texts) {
        const int length = WideCharToMultiByte(
            CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string piece(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), piece.data(),
            length, nullptr, nullptr);
        utf8 += piece;
    }
    return utf8;
}

} // namespace kinovra
