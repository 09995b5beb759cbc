#include "qt/ui_wait.h"

#include "program/fatal_error.h"
#include "program/lifetime.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace kinovra {

// Input that reaches one of the program's windows is taken out of its delivery at the window and
// dropped; everything else goes through, the window system's close request among them. Dropping
// input in the event loop itself (ExcludeUserInputEvents) would not do: on X11 the close request
// arrives as a client message that the platform counts as user input, and the loop would hold it
// back too.
class InputDiscard : public QObject
{
public:
    // Whether the window system asked to close a window since the last call.
    bool TakeCloseRequest() { return std::exchange(closeRequested_, false); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsTopLevel(receiver))
            return false;
        if (event->type() == QEvent::Close) {
            closeRequested_ = true;
            return false;
        }
        return IsInput(event->type());
    }

private:
    // Input from the window system is delivered to a top-level window first, and from there to
    // the widget beneath the pointer or with the focus.
    static bool IsTopLevel(const QObject* receiver)
    {
        if (receiver->isWindowType())
            return true;
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        return widget && widget->isWindow();
    }

    static bool IsInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
        }
    }

    bool closeRequested_ = false;
};

UiWait::UiWait(QObject* parent)
    : QObject(parent)
    , wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , discard_(std::make_unique<InputDiscard>())
{
    // Without its descriptor a wait still ends: the deadline timer and the events of the window
    // system run the loop, and the work's end is seen at the next of them.
    if (wakeDescriptor_ >= 0) {
        auto* notifier = new QSocketNotifier(wakeDescriptor_, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &UiWait::Woken);
    }
}

UiWait::~UiWait()
{
    EndDiscarding();
    if (wakeDescriptor_ >= 0)
        close(wakeDescriptor_);
}

void UiWait::Wake()
{
    if (wakeDescriptor_ < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
}

void UiWait::Woken()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(wakeDescriptor_, &count, sizeof count);
    StopIfFatalErrorPending();
}

void UiWait::EndDiscarding()
{
    if (depth_ == 0)
        return;
    depth_ = 0;
    QCoreApplication::instance()->removeEventFilter(discard_.get());
    QGuiApplication::restoreOverrideCursor();
}

void UiWait::Wait(const WorkDone& done, WaitDeadline deadline)
{
    if (depth_++ == 0) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        QCoreApplication::instance()->installEventFilter(discard_.get());
    }
    // Wakes the loop at the deadline; a work's end and every event wake it before.
    QTimer deadlineTimer;
    if (deadline) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::ceil<milliseconds>(*deadline - WaitClock::now());
        deadlineTimer.setSingleShot(true);
        deadlineTimer.start(std::max(left, milliseconds(0)));
    }
    while (!done.IsSet() && !(deadline && WaitClock::now() >= *deadline)) {
        StopIfFatalErrorPending();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (discard_->TakeCloseRequest())
            CloseRequestedDuringWait();
    }
    // Input that arrived while the work was ending is dropped too, not left for the handler's
    // next ProcessPendingEvents.
    QCoreApplication::processEvents();
    if (discard_->TakeCloseRequest())
        CloseRequestedDuringWait();
    StopIfFatalErrorPending();
    if (depth_ > 0 && --depth_ == 0) {
        QCoreApplication::instance()->removeEventFilter(discard_.get());
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace kinovra
