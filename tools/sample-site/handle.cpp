/*
 * Closes the owned handle before a Handle takes over another or ends.
 */
#include "tools/sample-site/handle.h"

#include <windows.h>

namespace kinovra::sample_site {

void Handle::Reset(void* handle) noexcept
{
    if (handle_)
        CloseHandle(handle_);
    handle_ = Normal(handle);
}

} // namespace kinovra::sample_site
