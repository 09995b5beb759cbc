/*
 * Helpers for driving the shown MainWindow from tests and reading back what it shows. A click is
 * sent to the native handle of the widget's top-level window, at the point mapped from widget to
 * window coordinates, and pending events are then processed so the widget has reacted before the
 * helper returns. List names and selector items are read from the model's name column and the
 * combo's items, as UTF-8 strings.
 */
#include "tests/support/window_driver.h"

#include "catalog/window_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

namespace kinovra {

MainWindow* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void Click(QWidget* widget, QPoint position, Qt::MouseButton button)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, position));
    QCoreApplication::processEvents();
}

void ClickCentre(QWidget* widget)
{
    Click(widget, widget->rect().center());
}

void ClickRow(QAbstractItemView* list, int row)
{
    // visualRect gives the cell in viewport coordinates, so the click goes to the viewport and not
    // to the view itself.
    Click(list->viewport(), list->visualRect(list->model()->index(row, kNameColumn)).center());
}

std::vector<std::string> ListedNames(const QAbstractItemView& list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        names.push_back(list.model()->index(row, kNameColumn).data().toString().toStdString());
    return names;
}

std::vector<std::string> SelectorItems(const QComboBox& selector)
{
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(selector.count()));
    for (int i = 0; i < selector.count(); ++i)
        items.push_back(selector.itemText(i).toStdString());
    return items;
}

} // namespace kinovra
