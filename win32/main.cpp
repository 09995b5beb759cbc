/*
 * Builds the Win32 front end and returns what ProgramMain returns with it.
 */
#include "program/program_main.h"
#include "win32/win32_front_end.h"

int wmain()
{
    kinovra::Win32FrontEnd frontEnd;
    return kinovra::ProgramMain(frontEnd);
}
