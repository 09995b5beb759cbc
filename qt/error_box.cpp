/*
 * Shows a fatal stop's modal box with Qt. A test hook, when set, runs from a zero-delay timer once
 * the box's own event loop is running, then closes the box as if OK had been pressed.
 */
#include "qt/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>

#include <utility>

namespace kinovra {
namespace {

std::function<void(QMessageBox&)>& BoxHook()
{
    static std::function<void(QMessageBox&)> hook;
    return hook;
}

} // namespace

void ShowErrorBox(std::string_view message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
        QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())), QMessageBox::Ok);
    if (const auto& hook = BoxHook()) {
        QTimer::singleShot(0, &box, [&box, &hook] {
            hook(box);
            box.done(QMessageBox::Ok);
        });
    }
    box.exec();
}

namespace detail {

void SetErrorBoxHookForTesting(std::function<void(QMessageBox&)> hook)
{
    BoxHook() = std::move(hook);
}

} // namespace detail

} // namespace kinovra
