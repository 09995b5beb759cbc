/*
 * Without a display, reports on stderr and exits with 1; otherwise runs ProgramMain on the Qt
 * front end.
 */
#include "program/program_main.h"
#include "qt/qt_front_end.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!kinovra::DisplayAvailable(argc, argv)) {
        std::fputs("kinovra: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "not set)\n",
            stderr);
        return 1;
    }
    kinovra::QtFrontEnd frontEnd(argc, argv);
    return kinovra::ProgramMain(frontEnd);
}
