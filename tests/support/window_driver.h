#pragma once

#include "qt/main_window.h"

#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class QAbstractItemView;
class QComboBox;

// The main window driven as a user drives it, and read as the user sees it.
namespace kinovra {

inline QString Q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The control of window that carries name, its window-definition name ("按钮5"); a failure of
// the test, and nullptr, when it has none of that kind.
template <typename Widget> Widget* Control(const QWidget& window, const char* name)
{
    auto* control = window.findChild<Widget*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The MainWindow the program shows; nullptr while none is shown.
MainWindow* ShownMainWindow();

// A click of button at position in widget, through the window system as a user's mouse makes
// it, then the events it posted.
void Click(QWidget* widget, QPoint position, Qt::MouseButton button = Qt::LeftButton);
void ClickCentre(QWidget* widget);
// A click on the name of a row of the list.
void ClickRow(QAbstractItemView* list, int row);

// What the list shows in its name column, row by row, and the items of a selector, UTF-8.
std::vector<std::string> ListedNames(const QAbstractItemView& list);
std::vector<std::string> SelectorItems(const QComboBox& selector);

} // namespace kinovra
