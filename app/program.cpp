#include "app/program.h"

#include "app/application.h"
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "net/http.h"
#include "regex/regex_matcher.h"

#include <QApplication>

#include <memory>
#include <utility>

namespace kinovra {

void InitGlobals()
{
    g_regex = std::make_unique<RegexMatcher>();
}

void ReleaseGlobals()
{
    g_regex.reset();
    ReleaseHttpGlobals();
}

int ProgramMain(int& argc, char** argv)
{
    return ProgramMain(
        argc, argv, [](WindowControls& controls) { LoadListPage(controls); },
        [](WindowControls& controls) { ShowTitleDetails(controls); });
}

int ProgramMain(
    int& argc, char** argv, MainWindow::Handler pageButtonClicked, MainWindow::Handler listClicked)
{
    const Application application(argc, argv);
    // Made after the application and so destroyed before it: the window is gone before the
    // shutdown begins.
    MainWindow window(std::move(pageButtonClicked), std::move(listClicked));
    window.Load();
    QApplication::exec();
    return 0;
}

} // namespace kinovra
