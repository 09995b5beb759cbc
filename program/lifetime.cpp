/*
 * Runs the program's start-up in the constructor and its shutdown in the destructor, in the order
 * lifetime.h gives. It also installs a terminate handler that turns an uncaught bad_alloc into the
 * out-of-memory stop.
 */
#include "program/lifetime.h"

#include "net/http_cancel.h"
#include "net/http_library.h"
#include "program/exit_routines.h"
#include "program/fatal_error.h"
#include "program/front_end.h"
#include "program/globals.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"
#include "wait/waiter.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace kinovra {
namespace {

// The last resort for an exception that nothing caught, on any thread.
[[noreturn]] void OnTerminate()
{
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the only way to learn the exception's type; any other exception falls
            // through to abort.
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            AllocationFailed(0);
        } catch (...) { }
    }
    std::abort();
}

} // namespace

Lifetime::Lifetime(FrontEnd& frontEnd)
    : frontEnd_(frontEnd)
{
    SetAllocationFailureHandler(AllocationFailed);
    std::set_terminate(OnTerminate);
    // A reserve that cannot be had stops the program as a failed allocation of both reserves
    // together: 16 MiB + 16 MiB = 32 MiB.
    if (!detail::SetMemoryReserveAside())
        AllocationFailed(kCarryOnReserveBytes + kBoxReserveBytes);

    frontEnd_.Start();
    // Handed over only after Start, because until then no box can be shown and a fault goes to
    // stderr.
    detail::SetFatalErrorFrontEnd(&frontEnd_);
    StartHttpLibrary();

    InitGlobals();
    RegisterExitRoutine(ReleaseGlobals);
    SetWaiter(&frontEnd_);
}

Lifetime::~Lifetime()
{
    StopIfFatalErrorPending();
    RunExitRoutines();
    SetWaiter(nullptr);
    detail::SetFatalErrorFrontEnd(nullptr);
    frontEnd_.Stop();
    EndHttpLibrary();
}

void CloseRequestedDuringWait()
{
    CancelHttpRequests();
}

} // namespace kinovra
