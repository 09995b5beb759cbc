#include "app/http_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace kinovra {
namespace {

// Input that reaches one of our windows while a request is in flight is taken out of the
// delivery at the window and held back here, to be sent on once the wait is over; everything
// else goes through at once, the window system's close request among them. Holding input back
// in the event loop itself (ExcludeUserInputEvents) would not do: on X11 the close request
// arrives as a client message that the platform counts as user input and holds back too.
class HeldInput : public QObject
{
public:
    using QObject::QObject;

    // A user who keeps clicking through a long download gets the first ones, not unbounded memory.
    static constexpr std::size_t kMaxHeld = 4096;

    // Whether the window system asked to close a window since the last Release.
    bool CloseRequested() const { return closeRequested_; }

    void Release()
    {
        for (auto& [receiver, event] : held_) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
        held_.clear();
        closeRequested_ = false;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsTopLevel(receiver))
            return false;
        if (event->type() == QEvent::Close) {
            closeRequested_ = true;
            return false;
        }
        if (!IsInput(event->type()))
            return false;
        // Pointer movement without a button only moves the hover: the last position will do.
        if (event->type() == QEvent::MouseMove && !held_.empty()
            && held_.back().second->type() == QEvent::MouseMove && held_.back().first == receiver)
            held_.back().second.reset(event->clone());
        else if (held_.size() < kMaxHeld)
            held_.emplace_back(receiver, event->clone());
        return true;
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

    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    bool closeRequested_ = false;
};

QPointer<HeldInput> g_held_input;
bool g_waiting = false;

void WhileWaiting()
{
    if (!g_waiting) {
        g_waiting = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        if (!g_held_input)
            g_held_input = new HeldInput(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(g_held_input);
    }
    QCoreApplication::processEvents();
    if (g_held_input->CloseRequested())
        CancelHttpRequests();
}

void Done()
{
    if (!g_waiting)
        return;
    g_waiting = false;
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(g_held_input);
    g_held_input->Release();
    // What was held back is delivered in order when events are next processed: at the waiting
    // handler's next ProcessPendingEvents, or in the event loop once it has ended.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

} // namespace

HttpWaitHooks UiWaitHooks()
{
    return { WhileWaiting, Done };
}

} // namespace kinovra
