#include "win32/error_box.h"

#include "win32/callback_guard.h"

#include <algorithm>
#include <utility>

namespace kinovra {
namespace {

std::function<void(HWND)>& BoxHook()
{
    static std::function<void(HWND)> hook;
    return hook;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t className[16];
    if (IsWindowVisible(window) && GetClassNameW(window, className, 16) > 0
        && CompareStringOrdinal(className, -1, L"#32770", -1, FALSE) == CSTR_EQUAL) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A timer of the thread's, which the box's own message loop runs once the box is up: the box is
// then shown and painted.
void CALLBACK RunHook(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    Guarded([] {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            return;
        if (const auto& hook = BoxHook())
            hook(box);
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
}

} // namespace

void ShowErrorBox(std::string_view message)
{
    // Converted in place: the message is UTF-8, not a code page 936 text, and memory may have run
    // out.
    wchar_t text[4096];
    const int length = MultiByteToWideChar(CP_UTF8, 0, message.data(),
        static_cast<int>(std::min<std::size_t>(message.size(), std::size(text) - 1)), text,
        static_cast<int>(std::size(text) - 1));
    text[std::max(length, 0)] = L'\0';
    if (BoxHook())
        SetTimer(nullptr, 0, 0, RunHook);
    MessageBoxW(nullptr, text, L"Kinovra", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

namespace detail {

void SetErrorBoxHookForTesting(std::function<void(HWND box)> hook)
{
    BoxHook() = std::move(hook);
}

} // namespace detail

} // namespace kinovra
