#pragma once

#include "catalog/window_controls.h"
#include "win32/handles.h"

#include <array>
#include <chrono>
#include <map>
#include <memory>

namespace kinovra {

class ReportList;
class UiWait;

// The window class of the main window, with the program's icon (the executable's resource
// "KINOVRA", 48 x 48 and small), registered while it lives. Made on the UI thread before the
// first MainWindow, destroyed after the last.
class MainWindowClass
{
public:
    MainWindowClass();
    ~MainWindowClass();

    MainWindowClass(const MainWindowClass&) = delete;
    MainWindowClass& operator=(const MainWindowClass&) = delete;

    bool Registered() const { return registered_; }

private:
    UniqueIcon icon_;
    UniqueIcon smallIcon_;
    bool registered_ = false;
};

// The program's only window, made as the window definition (program/window_definition.h) gives
// it. Each control carries its definition name as a window property of that name (GetPropW(
// control, L"按钮5") is not null), and its place in the definition's table as its control id,
// from kFirstControlId on. Controls made first lie on top.
//
// Closing it (the close box, Alt+F4, the system menu, or WM_CLOSE from anywhere) hides it at
// once; it is destroyed, which ends the message loop with a quit request, as soon as no handler
// is running. From the close on, ProcessPendingEvents gives false and every other operation does
// nothing and gives its empty value. The object stays until its owner deletes it, which must not
// happen while a handler is running.
class MainWindow final : public WindowControls
{
public:
    static constexpr int kFirstControlId = 1000;

    // Creates the window hidden, with all its controls. pageButtonClicked runs when 按钮5 is
    // clicked, listClicked after each left click in the row area of 超级列表框1; either may be
    // empty. wait, when given, is the UI thread's wait: the window shows its busy cursor and
    // tells it of a close request.
    MainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked, UiWait* wait);
    ~MainWindow() override;

    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // False when the window or one of its controls could not be made.
    bool Created() const { return window_ != nullptr && list_ != nullptr; }
    // Shows the window centred on the primary screen's work area; false when it is not shown.
    bool ShowCentred();
    // Null once the window has been destroyed.
    HWND Handle() const { return window_.get(); }
    bool Closed() const { return closed_; }

    // Dispatches a message taken from the UI thread's queue, with keyboard navigation among the
    // controls (Tab, the arrow keys).
    void Dispatch(MSG& message);

    Text ComboText(ComboBoxId combo) override;
    int AddComboItem(ComboBoxId combo, const Text& text) override;
    int ComboItemCount(ComboBoxId combo) override;
    // The box's text, its line ends as the box keeps them: CR LF, the one line end a multi-line
    // edit box has. SetEditText makes a lone CR or LF a line break (CR LF) first, so that every
    // line end reads back as CR LF; what the user typed or pasted reads as the box holds it.
    Text EditText() override;
    void SetEditText(const Text& text) override;
    void SetButtonCaption(const Text& text) override;
    void DeleteAllRows() override;
    int InsertRow() override;
    void SetCellText(int row, int column, const Text& text) override;
    Text CellText(int row, int column) override;
    int SelectedRow() override;
    // Shows the box of a pending fatal stop first (StopIfFatalErrorPending). Under Wine each look
    // at the queue is a round trip to its server that costs more than a row of the list, so the
    // queue is looked at when it was last found empty at least kQueueLookInterval ago; messages
    // that arrive in between wait that long at most.
    bool ProcessPendingEvents() override;

    static constexpr std::chrono::microseconds kQueueLookInterval{ 1000 };

private:
    friend class MainWindowClass;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCreate();
    void OnCommand(HWND control, UINT code);
    void OnActivate(bool active);
    bool OnSetCursor();
    void OnNextControl(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void OnDestroy();

    // Runs handler unless the window has been closed; an empty handler does nothing. A window
    // closed meanwhile is destroyed once the outermost handler has returned.
    void RaiseEvent(const WindowHandler& handler);
    HWND Combo(ComboBoxId combo) const;

    WindowHandler pageButtonHandler_;
    WindowHandler listHandler_;
    UiWait* wait_;
    // The window; its controls are its children and go with it.
    UniqueWindow window_;
    UniqueFont smallFont_;
    std::unique_ptr<ReportList> list_;
    bool closed_ = false;
    // Set when the window was closed, rather than deleted by its owner: its destruction then
    // posts the quit request.
    bool quitWhenDestroyed_ = false;
    int runningHandlers_ = 0;
    // The whole texts of the combo boxes' items that show only their beginning, by index.
    std::array<std::map<int, Text>, 2> longItems_;
    HWND focus_ = nullptr;
    std::chrono::steady_clock::time_point queueLookedAt_{};

    HWND 组合框1 = nullptr;
    HWND 标签2 = nullptr;
    HWND 编辑框2 = nullptr;
    HWND 组合框2 = nullptr;
    HWND 按钮5 = nullptr;
    HWND 标签1 = nullptr;
    HWND 分组框1 = nullptr;
};

} // namespace kinovra
