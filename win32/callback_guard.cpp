#include "win32/callback_guard.h"

#include "program/fatal_error.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"

#include <exception>
#include <new>

namespace kinovra {

void StopForCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // The size asked for is not known here.
        AllocationFailure(0);
    } catch (const std::exception& error) {
        FatalRuntimeError(Gbk(error.what()));
    } catch (...) {
        FatalRuntimeError(Gbk("未知的异常。"));
    }
}

} // namespace kinovra
