/*
 * Gives window and whole-program tests the program's own Qt start-up: an offscreen platform, death
 * tests that rerun the executable, a front end with a fixed command line, and ErrorBoxFails, which
 * swaps the error-box hook for the lifetime of one object.
 */
#include "tests/support/program_run.h"

#include "program/program_main.h"
#include "qt/error_box.h"
#include "tests/support/test_main.h"

#include <QMessageBox>
#include <QObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace kinovra {

void InitWindowTests(int& argc, char** argv)
{
    // Must be set before any Qt application is made, so it comes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    InitTests(argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// argc_, name_ and argv_ are declared before frontEnd_, so they are initialized before it takes
// them; lifetime_ comes after it and is destroyed first.
TestApplication::TestApplication()
    : frontEnd_(argc_, argv_)
    , lifetime_(frontEnd_)
{ }

int RunProgramMain(WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    int argc = 1;
    // A writable array, since argv holds char* and the front end may change it.
    char name[] = "kinovra";
    char* argv[] = { name, nullptr };
    QtFrontEnd frontEnd(argc, argv);
    return ProgramMain(frontEnd, std::move(pageButtonClicked), std::move(listClicked));
}

void WhenTheLoopRuns(std::function<void()> action)
{
    // Made before any application, it belongs to the UI thread whatever application comes.
    static QObject receiver;
    QMetaObject::invokeMethod(&receiver, std::move(action), Qt::QueuedConnection);
}

ErrorBoxFails::ErrorBoxFails()
{
    detail::SetErrorBoxHookForTesting(
        [](QMessageBox& box) { ADD_FAILURE() << "error box: " << box.text().toStdString(); });
}

ErrorBoxFails::~ErrorBoxFails()
{
    // Removing the hook on destruction keeps an error box after this object from failing a later
    // test.
    detail::SetErrorBoxHookForTesting(nullptr);
}

} // namespace kinovra
