#pragma once

#include <cstdint>

namespace kinovra::sample_site {

// Owns one Windows kernel object handle (a process, thread, event, job, pipe or file) and closes
// it when destroyed or reset. Both values by which a call reports failure, null and
// INVALID_HANDLE_VALUE, are none. Moves hand the handle over and leave the source owning none.
// Whether a new process inherits it is set where it is made: none of ours is inheritable unless
// a process is started with it (child_process.h).
class Handle
{
public:
    Handle() = default;
    // Takes over handle; a failed call's result owns none.
    explicit Handle(void* handle) noexcept
        : handle_(Normal(handle))
    { }
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept
        : handle_(other.Release())
    { }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // The handle, still owned here; null for none.
    void* Get() const noexcept { return handle_; }
    bool Valid() const noexcept { return handle_ != nullptr; }

    // Gives the handle up without closing it, for the caller to own; null for none.
    void* Release() noexcept
    {
        void* const handle = handle_;
        handle_ = nullptr;
        return handle;
    }

    // Closes the handle owned, if any, and takes over handle in its place.
    void Reset(void* handle = nullptr) noexcept;

private:
    // INVALID_HANDLE_VALUE is all bits set; no call of ours hands out the pseudo-handle of the
    // current process, which has the same value.
    static void* Normal(void* handle) noexcept
    {
        return reinterpret_cast<std::uintptr_t>(handle) == ~std::uintptr_t{ 0 } ? nullptr : handle;
    }

    void* handle_ = nullptr;
};

} // namespace kinovra::sample_site
