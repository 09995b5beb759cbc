/*
 * Refuses to start without a window system and exits with 1; otherwise ProgramMain runs the whole
 * program.
 */
#include "app/application.h"
#include "app/program.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (!kinovra::DisplayAvailable(argc, argv)) {
        std::fputs("kinovra: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "not set)\n",
            stderr);
        // No QApplication exists yet, so stderr is the only place to report this.
        return 1;
    }
    return kinovra::ProgramMain(argc, argv);
}
