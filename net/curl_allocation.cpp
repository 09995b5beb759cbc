#include "net/curl_allocation.h"

#include "text/allocation_failure.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kinovra {

void* ZeroAllocateOrFail(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        AllocationFailure(SIZE_MAX);
    const std::size_t bytes = count * size;
    // One byte for an empty request, as AllocateOrFail does, so a null pointer never means success.
    void* memory = bytes == 0 ? std::calloc(1, 1) : std::calloc(count, size);
    if (memory == nullptr)
        AllocationFailure(bytes);
    return memory;
}

char* DuplicateOrFail(const char* text)
{
    const std::size_t bytes = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(AllocateOrFail(bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}

} // namespace kinovra
