/*
 * Tests the program's startup and shutdown machinery: the exit-routine registry, ProgramMain with
 * a handler that closes the window partway through, the busy cursor of the HTTP wait hooks, and
 * fatal stops. The first tests share process-wide state: the exit-routine list, g_regex and the
 * error-box hook. Each one therefore starts by discarding routines and ends by resetting what it
 * set. Death tests run their bodies in a child process. They print the box text to stderr through
 * PrintBoxText, and a registered routine that calls _Exit(3) shows by its exit code whether exit
 * routines ran.
 */
#include "app/allocation.h"
#include "app/exit_routines.h"
#include "app/fatal_error.h"
#include "app/http_wait.h"
#include "app/program.h"
#include "regex/pcre2_memory.h"
#include "regex/regex_matcher.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace kinovra {
namespace {

// Each exit routine in the first test appends its letter here, so the string records which
// routines ran and in what order.
std::string g_ran;

TEST(ExitRoutines, RunOnceEachInOrderOfRegistrationThenAreForgotten)
{
    // Starts from an empty registry, so routines left by earlier tests in the same process cannot
    // run here.
    DiscardExitRoutines();
    g_ran.clear();
    // The unary plus turns the captureless lambda into a plain function pointer.
    RegisterExitRoutine(+[] { g_ran += 'a'; });
    RegisterExitRoutine(+[] { g_ran += 'b'; });
    // ReleaseGlobals resets the g_regex that InitGlobals creates, so the checks on g_regex below
    // show whether this routine has run.
    RegisterExitRoutine(ReleaseGlobals);
    RegisterExitRoutine(ReleaseGlobals);
    InitGlobals();
    ASSERT_NE(g_regex, nullptr);

    // Runs 'a' then 'b' in registration order and releases g_regex, giving "ab" and a null
    // g_regex.
    RunExitRoutines();
    EXPECT_EQ(g_ran, "ab");
    EXPECT_EQ(g_regex, nullptr);

    // A new g_regex made after the first run survives the second RunExitRoutines, which shows that
    // routines are forgotten once they have run.
    InitGlobals();
    RunExitRoutines();
    EXPECT_NE(g_regex, nullptr) << "ReleaseGlobals ran a second time";
    // Releases by hand what the forgotten routine no longer will, so later tests start without a
    // regex object.
    g_regex.reset();

    // 'c' is registered and then discarded, so the run that follows adds nothing and g_ran stays
    // "ab".
    RegisterExitRoutine(+[] { g_ran += 'c'; });
    DiscardExitRoutines();
    RunExitRoutines();
    EXPECT_EQ(g_ran, "ab");
}

// Returns the first visible MainWindow among the top-level widgets, or null while ProgramMain has
// not shown one yet.
MainWindow* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// The user closes the window while the page button's handler is still processing events.
TEST(ProgramMain, ClosingTheWindowInsideAHandlerEndsItQuietly)
{
    DiscardExitRoutines();
    int handlerRuns = 0;
    int roundsAfterClose = 0;
    bool regexDuringRun = false;
    // Runs as the page-button handler inside ProgramMain's event loop: it posts a close and then
    // drains events until ProcessPendingEvents reports the window gone.
    auto handler = [&](WindowControls& controls) {
        ++handlerRuns;
        // Records whether the globals already exist while a handler runs, that is, whether
        // ProgramMain made them before showing the window.
        regexDuringRun = g_regex != nullptr;
        auto& window = dynamic_cast<MainWindow&>(controls);
        // Queued, so the close happens inside the ProcessPendingEvents loop below rather than at
        // once, as when a user closes the window in the middle of a handler.
        QMetaObject::invokeMethod(
            &window, [&window] { window.close(); }, Qt::QueuedConnection);
        // The first call already handles the queued close and returns false, so roundsAfterClose
        // stays 0.
        while (controls.ProcessPendingEvents())
            ++roundsAfterClose;
        EXPECT_FALSE(controls.ProcessPendingEvents());
        // After the close, every operation gives its empty value (-1 for rows and items, empty
        // text, no selection), and the setters change nothing.
        EXPECT_EQ(controls.InsertRow(), -1);
        controls.SetCellText(0, 2, Text("late"));
        EXPECT_EQ(controls.CellText(0, 2), Text());
        EXPECT_EQ(controls.AddComboItem(ComboBoxId::组合框2, Text("9")), -1);
        EXPECT_EQ(controls.ComboItemCount(ComboBoxId::组合框1), 0);
        controls.SetEditText(Text("late"));
        EXPECT_EQ(controls.EditText(), Text());
        EXPECT_EQ(controls.SelectedRow(), -1);
    };
    // Any fatal error box raised during the run fails the test instead of waiting for a user.
    SetFatalErrorBoxHookForTesting(
        [](QMessageBox& box) { ADD_FAILURE() << "error box: " << box.text().toStdString(); });
    // Posted before ProgramMain starts its loop, so it runs once the window is shown and clicks
    // 按钮5 through the window system to run the handler.
    QMetaObject::invokeMethod(
        qApp,
        [&handlerRuns] {
            MainWindow* window = ShownMainWindow();
            ASSERT_NE(window, nullptr);
            QPushButton* button = window->findChild<QPushButton*>(QString::fromUtf8("按钮5"));
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                button->mapTo(window, button->rect().center()));
            // If the click never reached the handler, closes the window so that ProgramMain
            // returns and the counts fail, rather than the test hanging.
            if (handlerRuns == 0)
                window->close();
        },
        Qt::QueuedConnection);

    EXPECT_EQ(ProgramMain(handler, nullptr), 0);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(roundsAfterClose, 0);
    EXPECT_TRUE(regexDuringRun);
    // The registry was emptied at the start, so the routine that clears g_regex here was
    // registered during ProgramMain.
    RunExitRoutines();
    EXPECT_EQ(g_regex, nullptr);
    SetFatalErrorBoxHookForTesting(nullptr);
}

// Asking done when no wait was started leaves no override cursor. Two waiting slices followed by a
// single done also restore the normal cursor.
TEST(UiWaitHooks, BusyCursorWhileWaitingIsRestoredWhenDone)
{
    const HttpWaitHooks hooks = UiWaitHooks();
    hooks.done();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    hooks.whileWaiting();
    hooks.whileWaiting();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    hooks.done();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Writes the box text to stderr instead of showing the box, so death tests can match it with their
// pattern.
void PrintBoxText(QMessageBox& box)
{
    std::fprintf(stderr, "box: %s\n", box.text().toUtf8().constData());
}

// Run in a child process: a fatal stop ends the process. An exit routine that ran would end it
// with code 3 instead.
TEST(FatalRuntimeErrorDeathTest, BoxThenExitCodeMinusOneWithoutExitRoutines)
{
    // The _Exit(3) routine would turn any run of exit routines into code 3, so code 255 shows that
    // FatalRuntimeError stops the process without them, after handing the box to the hook.
    EXPECT_EXIT(
        {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            SetFatalErrorBoxHookForTesting(PrintBoxText);
            FatalRuntimeError(Text("the disk is on fire"));
        },
        testing::ExitedWithCode(255), "box: .*the disk is on fire");
}

// Memory that runs out inside Qt, or a handler that throws, must not end in an abort.
TEST(FatalRuntimeErrorDeathTest, ExceptionLeavingAHandlerStopsWithTheBox)
{
    // A bad_alloc thrown from the page-button handler must become the memory box. The print after
    // the click is reached only if the process was not stopped, and the test then fails because
    // the child did not exit.
    EXPECT_EXIT(
        {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            SetFatalErrorBoxHookForTesting(PrintBoxText);
            MainWindow window([](WindowControls&) { throw std::bad_alloc(); }, nullptr);
            window.Load();
            auto* button = window.findChild<QPushButton*>(QString::fromUtf8("按钮5"));
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                button->mapTo(&window, button->rect().center()));
            std::fprintf(stderr, "the click returned\n");
        },
        testing::ExitedWithCode(255), "box: .*内存不足");
}

// Arms a failed allocation inside the regex library before Create, whose match run then needs
// memory. The box must report the number of bytes asked for.
TEST(FatalRuntimeErrorDeathTest, MemoryThatRunsOutInsideTheRegexLibraryStopsWithTheBox)
{
    EXPECT_EXIT(
        {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            SetFatalErrorBoxHookForTesting(PrintBoxText);
            detail::FailNextRegexAllocationAbove(0);
            RegexMatcher matcher;
            matcher.Create(Text("a(b)c"), Text("abc"));
            std::fprintf(stderr, "the run returned\n");
        },
        testing::ExitedWithCode(255), "box: .*内存不足，无法分配 [0-9]+ 字节");
}

TEST(FatalRuntimeErrorDeathTest, FailedAllocationStopsWithTheByteCount)
{
    // Sanitizer builds keep their own allocation functions, so a failed allocation there does not
    // stop with the box.
    if (!kAllocationFailuresAreFatal)
        GTEST_SKIP() << "sanitizer builds keep the sanitizer's allocation functions";
    // 1 << 62 is 4611686018427387904 bytes, which no allocation can meet. Making it volatile keeps
    // the size a runtime value.
    volatile std::size_t bytes = std::size_t{ 1 } << 62;
    EXPECT_EXIT(
        {
            RegisterExitRoutine(+[] { std::_Exit(3); });
            SetFatalErrorBoxHookForTesting(PrintBoxText);
            char* memory = new char[bytes];
            std::fprintf(stderr, "handed back %p\n", static_cast<void*>(memory));
        },
        testing::ExitedWithCode(255), "box: .*4611686018427387904");
    // Even nothrow new stops with the box instead of handing back null. No exit routine is
    // registered here, so the exit code alone is checked.
    EXPECT_EXIT(
        {
            SetFatalErrorBoxHookForTesting(PrintBoxText);
            char* memory = new (std::nothrow) char[bytes];
            std::fprintf(stderr, "handed back %p\n", static_cast<void*>(memory));
        },
        testing::ExitedWithCode(255), "box: .*4611686018427387904");
}

} // namespace
} // namespace kinovra
