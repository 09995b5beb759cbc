#pragma once

#include "tools/sample-site/handle.h"

#include <string>
#include <vector>

namespace kinovra::sample_site {

// How to start a process on Windows, handing it exactly the handles it needs.
struct ProcessStart
{
    // The executable's full path.
    std::wstring program;
    // What follows the program's quoted path on its command line; empty for nothing.
    std::wstring arguments;
    // The handles the process inherits, and no others: owned by the caller and inheritable only
    // while the process is started.
    std::vector<void*> inherited;
    // Its standard input, output and error, each one of inherited; when all are null it gets
    // none of the caller's.
    void* input = nullptr;
    void* output = nullptr;
    void* error = nullptr;
    // CreateProcessW's creation flags.
    unsigned long flags = 0;
    // Its current directory; empty for the caller's.
    std::wstring directory;
};

struct StartedProcess
{
    Handle process;
    Handle thread;
};

// Starts the process as start says: both handles are none when it did not start, and the error
// is GetLastError's.
StartedProcess StartProcess(const ProcessStart& start);

// path within double quotes, as a command line's first word; path holds no double quote.
std::wstring Quoted(const std::wstring& path);

} // namespace kinovra::sample_site
