#pragma once

#include <unistd.h>

namespace kinovra::sample_site {

// Owns one file descriptor and closes it when destroyed or reset; -1 is none. Moves hand the
// descriptor over and leave the source owning none. Whether it is closed on exec is set where it
// is made; a process that execs without destroying its owners keeps every descriptor that is not.
class Descriptor
{
public:
    Descriptor() = default;
    // Takes over fd; a negative fd (a failed call's result) owns none.
    explicit Descriptor(int fd) noexcept
        : fd_(fd < 0 ? -1 : fd)
    { }
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept
        : fd_(other.Release())
    { }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    // The descriptor, still owned here; -1 for none.
    int Fd() const noexcept { return fd_; }
    bool Valid() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it, for the caller to own; -1 for none.
    int Release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes the descriptor owned, if any, and takes over fd in its place.
    void Reset(int fd = -1) noexcept
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd < 0 ? -1 : fd;
    }

private:
    int fd_ = -1;
};

} // namespace kinovra::sample_site
