#pragma once

#include "catalog/window_controls.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kinovra {

class ReportList;

// The program's only window. Its controls are children that carry their names as object names
// (findChild<QComboBox*>("组合框2")). Once the user has closed it, ProcessPendingEvents gives
// false and every other operation does nothing and gives its empty value; the object itself
// stays until its owner deletes it, which must not happen while a handler is running.
class MainWindow : public QWidget, public WindowControls
{
public:
    // Creates the window hidden, with all its controls. pageButtonClicked runs when 按钮5 is
    // clicked, listClicked after each left click in the row area of 超级列表框1; either may be
    // empty.
    MainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked);

    // Raises WindowCreated, which switches the window theme on, then shows the window centred on
    // its screen. A window the platform cannot show stops the program through FatalRuntimeError.
    void Load();
    // Shows the window centred on its screen; false when the platform cannot show it.
    bool ShowCentred();

    Text ComboText(ComboBoxId combo) override;
    // An item draws at most kShownUnits units of its text; ComboText gives the whole text back.
    int AddComboItem(ComboBoxId combo, const Text& text) override;
    int ComboItemCount(ComboBoxId combo) override;
    // The box's text with every line end as CR LF. The box keeps one kind of line end: a lone CR,
    // a lone LF and a CR LF pair that SetEditText wrote each read back as one CR LF (so LF CR is
    // two of them). What the user typed or pasted reads alike, where a line or paragraph
    // separator also reads as CR LF and a no-break space as a blank; a character code page 936
    // lacks reads as '?'.
    Text EditText() override;
    void SetEditText(const Text& text) override;
    void SetButtonCaption(const Text& text) override;
    void DeleteAllRows() override;
    int InsertRow() override;
    void SetCellText(int row, int column, const Text& text) override;
    Text CellText(int row, int column) override;
    int SelectedRow() override;
    // Shows the box of a pending fatal stop first (StopIfFatalErrorPending).
    bool ProcessPendingEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    // Runs handler unless the window has been closed; an empty handler does nothing.
    void RaiseEvent(const WindowHandler& handler);
    QComboBox* Combo(ComboBoxId combo) const;
    bool CellExists(int row, int column) const;

    WindowHandler pageButtonHandler_;
    WindowHandler listHandler_;
    bool closed_ = false;

    QComboBox* 组合框1 = nullptr;
    QLabel* 标签2 = nullptr;
    QPlainTextEdit* 编辑框2 = nullptr;
    QComboBox* 组合框2 = nullptr;
    QPushButton* 按钮5 = nullptr;
    ReportList* 超级列表框1 = nullptr;
    QLabel* 标签1 = nullptr;
    QGroupBox* 分组框1 = nullptr;
};

} // namespace kinovra
