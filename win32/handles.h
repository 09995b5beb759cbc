#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <windows.h>

// Owners of the system's handles: each one is released exactly once, by its owner, and an owner
// can be moved but not copied. A null handle owns nothing.
namespace kinovra {

struct WindowDestroyer
{
    void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
struct GdiObjectDeleter
{
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct IconDestroyer
{
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
struct KernelHandleCloser
{
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct HookRemover
{
    void operator()(HHOOK hook) const noexcept { UnhookWindowsHookEx(hook); }
};

using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;
using UniqueKernelHandle = std::unique_ptr<void, KernelHandleCloser>;
using UniqueHook = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookRemover>;

// A device context of a window, from GetDC or GetWindowDC, released with its window.
class WindowDc
{
public:
    WindowDc(HWND window, HDC dc) noexcept
        : window_(window)
        , dc_(dc)
    { }
    ~WindowDc()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDc(WindowDc&& other) noexcept
        : window_(other.window_)
        , dc_(std::exchange(other.dc_, nullptr))
    { }
    WindowDc& operator=(WindowDc&& other) noexcept
    {
        if (this != &other) {
            if (dc_)
                ReleaseDC(window_, dc_);
            window_ = other.window_;
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// A window's painting between BeginPaint and EndPaint, for a WM_PAINT message.
class Painting
{
public:
    explicit Painting(HWND window) noexcept
        : window_(window)
        , dc_(BeginPaint(window, &paint_))
    { }
    ~Painting() { EndPaint(window_, &paint_); }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

    HDC dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Selects object into dc for as long as it lives, then puts back what was there.
class SelectedObject
{
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc)
        , previous_(SelectObject(dc, object))
    { }
    ~SelectedObject()
    {
        if (previous_ && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace kinovra
