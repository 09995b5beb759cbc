#pragma once

#include <cstddef>
#include <fstream>
#include <malloc.h>
#include <string>

namespace kinovra {

// Bytes the process holds from malloc right now, mapped chunks included.
inline std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline std::size_t StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    return 0;
}

// Starts the peak resident size (VmHWM) over from the current resident size.
inline void ResetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace kinovra
