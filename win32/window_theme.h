#pragma once

#include "win32/handles.h"

#include <vector>

namespace kinovra {

// The window theme of the UI thread. Styles 1, 2 and 3 frame every push button, check box, radio
// button, group box, edit box, drop-down and drop-down-list combo box with its list, and up-down
// control of the thread in the style's colour (window::ThemeFrameColour): those that exist when
// it is switched on and those the thread makes later, which a hook finds as they are created. The
// windows themselves are subclassed: they behave as before, and the frame is drawn over their
// own drawing, in place of its outer line; a group box is drawn whole, its frame and caption.
// Any other style switches the theme off and gives every window its own look back. A window that
// is destroyed leaves the theme by itself. One theme at a time; made and used on the UI thread.
class WindowTheme
{
public:
    WindowTheme() = default;
    // Switches the theme off.
    ~WindowTheme();

    WindowTheme(const WindowTheme&) = delete;
    WindowTheme& operator=(const WindowTheme&) = delete;

    void Enable(int style);

private:
    void SwitchOff();
    // Frames window, when it is of a kind the theme restyles (style and parent are the window's);
    // creating is true while the window is being created (from the hook), with nothing to
    // repaint yet.
    void Restyle(HWND window, LONG style, HWND parent, bool creating);
    void Forget(HWND window);

    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FrameProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR theme);
    // Restyle for a top-level window and all its descendants, and for one window alone.
    static BOOL CALLBACK RestyleTree(HWND window, LPARAM theme);
    static BOOL CALLBACK RestyleOne(HWND window, LPARAM theme);

    UniqueBrush frame_;
    UniqueHook hook_;
    // The windows framed now.
    std::vector<HWND> framed_;
};

} // namespace kinovra
