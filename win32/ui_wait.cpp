#include "win32/ui_wait.h"

#include "program/fatal_error.h"
#include "program/lifetime.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace kinovra {
namespace {

using std::chrono::milliseconds;

// Without a wake event the work's end is looked at this often.
constexpr DWORD kPollMilliseconds = 10;

bool IsAltF4(const MSG& message)
{
    return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4
        && (HIWORD(message.lParam) & KF_ALTDOWN) != 0;
}

// Input that a wait discards. A press on the close box and on the title bar goes through: the
// system's own tracking of the press then closes the window or moves it.
bool IsDiscardedInput(const MSG& message)
{
    const UINT type = message.message;
    if (type >= WM_KEYFIRST && type <= WM_KEYLAST)
        return !IsAltF4(message);
    if (type >= WM_MOUSEFIRST && type <= WM_MOUSELAST)
        return true;
    if (type >= WM_NCMOUSEMOVE && type <= WM_NCXBUTTONDBLCLK)
        return !(
            type == WM_NCLBUTTONDOWN && (message.wParam == HTCLOSE || message.wParam == HTCAPTION));
    switch (type) {
    case WM_INPUT:
    case WM_MOUSEHOVER:
    case WM_NCMOUSEHOVER:
    case WM_GESTURE:
        return true;
    default:
        // Touch and pen input.
        return type >= WM_TOUCH && type <= WM_POINTERROUTEDRELEASED;
    }
}

// What the system does to show the cursor of the window under the pointer, as the pointer's next
// move would.
void RefreshCursor()
{
    POINT point;
    if (!GetCursorPos(&point))
        return;
    HWND window = WindowFromPoint(point);
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return;
    const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
        MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

DWORD MillisecondsLeft(WaitDeadline deadline)
{
    if (!deadline)
        return INFINITE;
    const auto left = std::chrono::ceil<milliseconds>(*deadline - WaitClock::now());
    return static_cast<DWORD>(std::clamp<milliseconds::rep>(left.count(), 0, INFINITE - 1));
}

} // namespace

UiWait::UiWait()
    : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{ }

void UiWait::Wait(const WorkDone& done, WaitDeadline deadline)
{
    if (depth_++ == 0)
        BeginDiscarding();
    while (!done.IsSet() && !(deadline && WaitClock::now() >= *deadline)) {
        StopIfFatalErrorPending();
        HANDLE wake = wake_.get();
        DWORD timeout = MillisecondsLeft(deadline);
        if (!wake)
            timeout = std::min(timeout, kPollMilliseconds);
        MsgWaitForMultipleObjectsEx(
            wake ? 1 : 0, wake ? &wake : nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        DispatchAllButInput();
    }
    // Input that arrived while the work was ending is dropped too, not left for the handler's
    // next ProcessPendingEvents.
    DispatchAllButInput();
    StopIfFatalErrorPending();
    if (depth_ > 0 && --depth_ == 0)
        EndDiscarding();
    if (depth_ == 0 && quit_)
        PostQuitMessage(*std::exchange(quit_, std::nullopt));
}

void UiWait::DispatchAllButInput()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit_ = static_cast<int>(message.wParam);
            continue;
        }
        if (!IsDiscardedInput(message))
            DispatchMessageW(&message);
    }
}

void UiWait::Wake()
{
    if (HANDLE wake = wake_.get())
        SetEvent(wake);
}

void UiWait::CloseRequested()
{
    if (depth_ > 0)
        CloseRequestedDuringWait();
}

void UiWait::BeginDiscarding()
{
    busy_ = true;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void UiWait::EndDiscarding()
{
    if (!busy_)
        return;
    busy_ = false;
    RefreshCursor();
}

} // namespace kinovra
