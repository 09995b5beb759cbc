#include "tools/sample-site/pipe_lease.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <random>
#include <utility>
#include <vector>
#include <windows.h>

namespace kinovra::sample_site {
namespace {

constexpr char kGranted = '1';
// Leases past it wait: whatever a local user asks for, the catalogue holds a bounded number of
// pipe instances.
constexpr std::size_t kMaxLeases = 256;
constexpr DWORD kBufferSize = 4096;
// Byte streams, reached from this machine only.
constexpr DWORD kPipeMode =
    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
// A client end never lets the catalogue act with its holder's rights.
constexpr DWORD kClientFlags = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

Handle NewInstance(const std::wstring& pipe, DWORD instances, DWORD firstFlag)
{
    return Handle(
        CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | firstFlag,
            kPipeMode, instances, kBufferSize, kBufferSize, 0, nullptr));
}

DWORD MillisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
}

// A lease held: the server end of its pipe, with a read pending whose end says that the holder
// has let it go. A holder never writes, so whatever it sends is dropped.
struct HeldLease
{
    Handle pipe;
    OVERLAPPED overlapped{};
    char dropped = 0;
    bool reading = false;
    bool released = false;
    bool stopping = false;

    void Read();
};

// Runs on the holding thread, in its alertable waits. ReadFileEx leaves hEvent to its caller:
// it points back at the lease.
void CALLBACK LeaseRead(DWORD error, DWORD, OVERLAPPED* overlapped)
{
    auto* const lease = static_cast<HeldLease*>(overlapped->hEvent);
    lease->reading = false;
    if (error == ERROR_SUCCESS && !lease->stopping)
        lease->Read();
    else
        lease->released = true;
}

void HeldLease::Read()
{
    overlapped = OVERLAPPED{};
    overlapped.hEvent = this;
    reading = ReadFileEx(pipe.Get(), &dropped, 1, &overlapped, LeaseRead) != FALSE;
    released = !reading;
}

struct Holding
{
    // Each lease stays where it is while its read is pending: the system writes to it.
    std::vector<std::unique_ptr<HeldLease>> leases;

    Holding() = default;
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

    // The reads still pending are cancelled, and their ends awaited, before the leases go.
    ~Holding()
    {
        for (const auto& lease : leases) {
            lease->stopping = true;
            if (lease->reading)
                CancelIoEx(lease->pipe.Get(), &lease->overlapped);
        }
        while (std::any_of(
            leases.begin(), leases.end(), [](const auto& lease) { return lease->reading; }))
            SleepEx(INFINITE, TRUE);
    }

    // In the list before its read starts: nothing can throw between the two.
    void Hold(Handle pipe)
    {
        HeldLease& lease = *leases.emplace_back(std::make_unique<HeldLease>());
        lease.pipe = std::move(pipe);
        lease.Read();
    }

    void DropReleased()
    {
        std::erase_if(leases, [](const auto& lease) { return lease->released && !lease->reading; });
    }
};

// Whether the holder got its grant, which goes into the pipe's buffer at once or not at all.
bool Grant(const Handle& lease)
{
    OVERLAPPED write{};
    DWORD written = 0;
    if (WriteFile(lease.Get(), &kGranted, 1, &written, &write))
        return written == 1;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    CancelIoEx(lease.Get(), &write);
    return GetOverlappedResult(lease.Get(), &write, &written, TRUE) && written == 1;
}

// Awaits the next lease on the listener's instance of the pipe, making a new instance for each.
class Accepting
{
public:
    Accepting(const std::wstring& pipe, Handle& instance)
        : pipe_(pipe)
        , instance_(instance)
        , connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        connect_.hEvent = connected_.Get();
    }
    // A connection still awaited is given up, and its end awaited, before the wait's state goes.
    ~Accepting()
    {
        if (!listening_ || connectedAtOnce_)
            return;
        CancelIoEx(instance_.Get(), &connect_);
        DWORD ignored = 0;
        GetOverlappedResult(instance_.Get(), &connect_, &ignored, TRUE);
    }
    Accepting(const Accepting&) = delete;
    Accepting& operator=(const Accepting&) = delete;

    bool Ready() const { return connected_.Valid(); }
    bool Listening() const { return listening_; }
    // Set once a holder has connected while Listening().
    void* Connected() const { return connected_.Get(); }

    // Awaits a holder on the instance, made anew when the last one was taken. Where that fails,
    // no lease is taken until the next call.
    void Listen()
    {
        if (listening_)
            return;
        if (!instance_.Valid())
            instance_ = NewInstance(pipe_, PIPE_UNLIMITED_INSTANCES, 0);
        if (!instance_.Valid())
            return;
        ResetEvent(connected_.Get());
        connect_ = OVERLAPPED{};
        connect_.hEvent = connected_.Get();
        connectedAtOnce_ = false;
        if (ConnectNamedPipe(instance_.Get(), &connect_) || GetLastError() == ERROR_IO_PENDING) {
            listening_ = true;
        } else if (GetLastError() == ERROR_PIPE_CONNECTED) {
            // It was opened before the wait began: nothing is pending, the holder is there.
            connectedAtOnce_ = true;
            listening_ = SetEvent(connected_.Get()) != FALSE;
        } else {
            instance_.Reset();
        }
    }

    // Once Connected() is set: the instance, granted as a lease, or none when the holder has
    // gone or got no grant. The next lease gets an instance of its own.
    Handle Accept()
    {
        listening_ = false;
        Handle lease = std::move(instance_);
        DWORD ignored = 0;
        const bool connected =
            connectedAtOnce_ || GetOverlappedResult(lease.Get(), &connect_, &ignored, FALSE);
        if (!connected || !Grant(lease))
            return {};
        return lease;
    }

private:
    const std::wstring& pipe_;
    Handle& instance_;
    Handle connected_;
    OVERLAPPED connect_{};
    bool listening_ = false;
    bool connectedAtOnce_ = false;
};

} // namespace

std::wstring LeasePipe(int port)
{
    return L"\\\\.\\pipe\\kinovra-sample-site:" + std::to_wstring(port);
}

PipeEnds PrivatePipe(bool clientWrites)
{
    // Nobody else can open it once its one instance is connected; until then a name nobody can
    // guess keeps others from taking the client end first.
    static std::atomic<unsigned> made{ 0 };
    const std::wstring name = L"\\\\.\\pipe\\kinovra-sample-site-private:"
        + std::to_wstring(GetCurrentProcessId()) + L":" + std::to_wstring(++made) + L":"
        + std::to_wstring(std::random_device()());
    PipeEnds ends;
    ends.server = NewInstance(name, 1, FILE_FLAG_FIRST_PIPE_INSTANCE);
    if (ends.server.Valid())
        ends.client = Handle(CreateFileW(name.c_str(),
            clientWrites ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : GENERIC_READ, 0, nullptr,
            OPEN_EXISTING, kClientFlags, nullptr));
    if (!ends.client.Valid())
        return {};
    return ends;
}

LeaseListener::LeaseListener(std::wstring pipe)
    : pipe_(std::move(pipe))
    , instance_(NewInstance(pipe_, PIPE_UNLIMITED_INSTANCES, FILE_FLAG_FIRST_PIPE_INSTANCE))
{
    // Windows refuses a first instance of a pipe that exists already; Wine makes it all the same,
    // so the instances of the pipe are counted too.
    DWORD instances = 0;
    if (instance_.Valid()
        && (!GetNamedPipeHandleStateW(
                instance_.Get(), nullptr, &instances, nullptr, nullptr, nullptr, 0)
            || instances != 1))
        instance_.Reset();
}

bool LeaseListener::Listening() const
{
    return instance_.Valid();
}

bool LeaseListener::HoldUntilReleased(Handle firstLease, void* stop)
{
    Accepting accepting(pipe_, instance_);
    if (!accepting.Ready())
        return false;
    Holding holding;
    if (firstLease.Valid())
        holding.Hold(std::move(firstLease));
    holding.DropReleased();
    bool released = false;
    while (!holding.leases.empty()) {
        if (holding.leases.size() < kMaxLeases)
            accepting.Listen();
        void* const events[] = { stop, accepting.Connected() };
        const DWORD woke =
            WaitForMultipleObjectsEx(accepting.Listening() ? 2 : 1, events, FALSE, INFINITE, TRUE);
        if (woke == WAIT_OBJECT_0 + 1) {
            Handle lease = accepting.Accept();
            if (lease.Valid())
                holding.Hold(std::move(lease));
        } else if (woke != WAIT_IO_COMPLETION) {
            // The stop, or a wait that failed.
            break;
        }
        holding.DropReleased();
        released = holding.leases.empty();
    }
    return released;
}

Handle TakeLease(const std::wstring& pipe, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Handle lease;
    for (;;) {
        lease.Reset(CreateFileW(pipe.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | kClientFlags, nullptr));
        if (lease.Valid())
            break;
        // Each instance is taken at this moment: the catalogue makes the next at once, unless it
        // holds the most leases it holds.
        const DWORD error = GetLastError();
        const DWORD left = MillisecondsUntil(deadline);
        if (error != ERROR_PIPE_BUSY || left == 0 || !WaitNamedPipeW(pipe.c_str(), left))
            return {};
    }

    if (ReadByte(lease, deadline) != kGranted)
        return {};
    return lease;
}

std::optional<char> ReadByte(const Handle& pipe, std::chrono::steady_clock::time_point deadline)
{
    const Handle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready.Valid())
        return std::nullopt;
    OVERLAPPED read{};
    read.hEvent = ready.Get();
    char byte = 0;
    DWORD got = 0;
    if (!ReadFile(pipe.Get(), &byte, 1, &got, &read)) {
        if (GetLastError() != ERROR_IO_PENDING)
            return std::nullopt;
        if (WaitForSingleObject(ready.Get(), MillisecondsUntil(deadline)) != WAIT_OBJECT_0)
            CancelIoEx(pipe.Get(), &read);
        if (!GetOverlappedResult(pipe.Get(), &read, &got, TRUE))
            return std::nullopt;
    }
    if (got != 1)
        return std::nullopt;
    return byte;
}

} // namespace kinovra::sample_site
