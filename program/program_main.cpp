/*
 * Runs the whole program: a Lifetime for start-up and shutdown, the main window loaded, then the
 * message loop. The one-argument overload supplies the handlers that load a list page and show a
 * title's details.
 */
#include "program/program_main.h"

#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "program/fatal_error.h"
#include "program/front_end.h"
#include "program/lifetime.h"
#include "program/window_definition.h"
#include "text/codepage.h"

#include <utility>

namespace kinovra {
namespace {

void LoadMainWindow(FrontEnd& frontEnd, WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    // FatalRuntimeError does not return, so the theme and showing never run on a window that was
    // not created.
    if (!frontEnd.CreateMainWindow(std::move(pageButtonClicked), std::move(listClicked)))
        FatalRuntimeError(Gbk("载入启动窗口失败。"));
    // WindowCreated.
    frontEnd.EnableWindowTheme(window::kWindowThemeStyle);
    if (!frontEnd.ShowMainWindow())
        FatalRuntimeError(Gbk("载入启动窗口失败。"));
}

} // namespace

int ProgramMain(FrontEnd& frontEnd)
{
    return ProgramMain(
        frontEnd, [](WindowControls& controls) { LoadListPage(controls); },
        [](WindowControls& controls) { ShowTitleDetails(controls); });
}

int ProgramMain(FrontEnd& frontEnd, WindowHandler pageButtonClicked, WindowHandler listClicked)
{
    // Its destructor is the shutdown and runs as ProgramMain leaves, after the loop has returned.
    const Lifetime lifetime(frontEnd);
    LoadMainWindow(frontEnd, std::move(pageButtonClicked), std::move(listClicked));
    frontEnd.RunMessageLoop();
    return 0;
}

} // namespace kinovra
