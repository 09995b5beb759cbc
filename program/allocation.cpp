// The program's allocation functions: every form of the global operator new and, with glibc, the
// C library's malloc, calloc and realloc, which the toolkit and the other libraries call
// directly. A failed allocation is never handed back: it goes to the allocation failure handler,
// which may give memory back for one more try, and otherwise stops the program. Linked into the
// executables themselves (not a library archive), so that these replace the standard functions.
#include "program/allocation.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KINOVRA_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)                            \
    || __has_feature(memory_sanitizer)
#define KINOVRA_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef KINOVRA_SANITIZER_ALLOCATOR

namespace kinovra {
const bool kAllocationFailuresAreFatal = false;
} // namespace kinovra

#else

#include "program/fatal_error.h"
#include "text/allocation_failure.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace kinovra {
const bool kAllocationFailuresAreFatal = true;
} // namespace kinovra

#if defined(__GLIBC__)
#define KINOVRA_WRAPS_MALLOC 1

// glibc's own allocator, which the functions below hand every request to: the names are glibc's.
extern "C" {
void* __libc_malloc(std::size_t bytes); // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t count, std::size_t size); // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* memory, std::size_t bytes); // NOLINT(bugprone-reserved-identifier)
}
#endif

namespace {

using kinovra::AllocateOrStop;
using kinovra::detail::MemoryExhaustedForTesting;

void* Allocate(std::size_t bytes)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return AllocateOrStop(
        bytes, [size] { return MemoryExhaustedForTesting() ? nullptr : std::malloc(size); });
}

void* AllocateAlignedOnce(std::size_t size, std::size_t align)
{
    if (MemoryExhaustedForTesting())
        return nullptr;
#ifdef _WIN32
    return _aligned_malloc(size, align);
#else
    void* memory = nullptr;
    return posix_memalign(&memory, align, size) == 0 ? memory : nullptr;
#endif
}

void FreeAligned(void* memory)
{
#ifdef _WIN32
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment)
{
    const std::size_t size = bytes == 0 ? 1 : bytes;
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*))
        align = sizeof(void*);
    return AllocateOrStop(bytes, [size, align] { return AllocateAlignedOnce(size, align); });
}

} // namespace

#ifdef KINOVRA_WRAPS_MALLOC

extern "C" void* malloc(std::size_t bytes)
{
    return AllocateOrStop(
        bytes, [bytes] { return MemoryExhaustedForTesting() ? nullptr : __libc_malloc(bytes); });
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        kinovra::AllocationFailure(SIZE_MAX);
    return AllocateOrStop(count * size, [count, size] {
        return MemoryExhaustedForTesting() ? nullptr : __libc_calloc(count, size);
    });
}

extern "C" void* realloc(void* memory, std::size_t bytes)
{
    // realloc(memory, 0) frees memory and gives a null pointer: no failure.
    if (bytes == 0 && memory)
        return __libc_realloc(memory, 0);
    // A failed realloc leaves memory as it was, so it can be tried again.
    return AllocateOrStop(bytes, [memory, bytes] {
        return MemoryExhaustedForTesting() ? nullptr : __libc_realloc(memory, bytes);
    });
}

#endif

void* operator new(std::size_t bytes)
{
    return Allocate(bytes);
}

void* operator new[](std::size_t bytes)
{
    return Allocate(bytes);
}

// The nothrow forms too: a failed allocation is never handed back as a null pointer.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return Allocate(bytes);
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return Allocate(bytes);
}

void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return AllocateAligned(bytes, alignment);
}

void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return AllocateAligned(bytes, alignment);
}

void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(bytes, alignment);
}

void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateAligned(bytes, alignment);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    FreeAligned(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    FreeAligned(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    FreeAligned(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    FreeAligned(memory);
}

void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeAligned(memory);
}

void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    FreeAligned(memory);
}

#endif
