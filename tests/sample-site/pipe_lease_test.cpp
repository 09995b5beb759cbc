#include "tools/sample-site/child_process.h"
#include "tools/sample-site/pipe_lease.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <windows.h>

namespace kinovra::sample_site {
namespace {

using namespace std::chrono_literals;

// Pipe names are shared by every process on the machine: each test has one of its own.
std::wstring UniquePipe()
{
    static int count = 0;
    return L"\\\\.\\pipe\\kinovra-lease-test:" + std::to_wstring(GetCurrentProcessId()) + L":"
        + std::to_wstring(++count);
}

// A listener of its own on a pipe of its own, holding leases on another thread from the first
// one on, as the catalogue does. However a test ends, the holding is stopped before it goes.
class Holder
{
public:
    explicit Holder(Handle firstLease)
        : pipe_(UniquePipe())
        , listener_(pipe_)
        , stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (listener_.Listening() && stop_.Valid())
            released_ =
                std::async(std::launch::async, [this, lease = std::move(firstLease)]() mutable {
                    return listener_.HoldUntilReleased(std::move(lease), stop_.Get());
                });
    }
    ~Holder()
    {
        Stop();
        if (released_.valid())
            released_.wait();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Holding() const { return released_.valid(); }
    const std::wstring& Pipe() const { return pipe_; }
    void Stop() { SetEvent(stop_.Get()); }
    // What HoldUntilReleased returned, once it has.
    bool Released() { return released_.get(); }

private:
    std::wstring pipe_;
    LeaseListener listener_;
    Handle stop_;
    std::future<bool> released_;
};

TEST(PipeLeases, HeldUntilTheLastOneIsReleasedThenRefused)
{
    PipeEnds first = PrivatePipe(false);
    ASSERT_TRUE(first.client.Valid());
    auto holder = std::make_unique<Holder>(std::move(first.server));
    ASSERT_TRUE(holder->Holding());

    Handle second = TakeLease(holder->Pipe(), 10s);
    ASSERT_TRUE(second.Valid());
    first.client.Reset();
    // Still held through the second lease: a third is answered, which only a running holder does.
    Handle third = TakeLease(holder->Pipe(), 10s);
    ASSERT_TRUE(third.Valid());
    second.Reset();
    third.Reset();
    EXPECT_TRUE(holder->Released());

    const std::wstring pipe = holder->Pipe();
    holder.reset();
    EXPECT_FALSE(TakeLease(pipe, 10s).Valid());
}

TEST(PipeLeases, OneListenerPerPipeAndNoneLeftBehind)
{
    const std::wstring pipe = UniquePipe();
    {
        const LeaseListener first(pipe);
        ASSERT_TRUE(first.Listening());
        EXPECT_FALSE(LeaseListener(pipe).Listening());
    }
    EXPECT_TRUE(LeaseListener(pipe).Listening());
    EXPECT_FALSE(TakeLease(UniquePipe(), 10s).Valid());
}

TEST(PipeLeases, StopEndsHoldingWhileLeasesAreHeld)
{
    PipeEnds first = PrivatePipe(false);
    Holder holder(std::move(first.server));
    ASSERT_TRUE(holder.Holding());
    const Handle second = TakeLease(holder.Pipe(), 10s);
    ASSERT_TRUE(second.Valid());
    holder.Stop();
    EXPECT_FALSE(holder.Released());
}

// Launchers that start at the same moment find every instance of the pipe taken but the one
// being made, and wait for it.
TEST(PipeLeases, HoldersAskingAtOnceAllGetLeases)
{
    PipeEnds first = PrivatePipe(false);
    Holder holder(std::move(first.server));
    ASSERT_TRUE(holder.Holding());
    std::array<Handle, 8> leases;
    std::vector<std::thread> askers;
    askers.reserve(leases.size());
    for (Handle& lease : leases)
        askers.emplace_back([&lease, &holder] { lease = TakeLease(holder.Pipe(), 10s); });
    for (std::thread& asker : askers)
        asker.join();
    for (const Handle& lease : leases)
        EXPECT_TRUE(lease.Valid());
    first.client.Reset();
    for (Handle& lease : leases)
        lease.Reset();
    EXPECT_TRUE(holder.Released());
}

// The catalogue, beside the tests in the build tree.
std::wstring CataloguePath()
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    std::wstring relative = L"" KINOVRA_CATALOGUE_FROM_TESTS;
    for (wchar_t& c : relative) {
        if (c == L'/')
            c = L'\\';
    }
    return path.substr(0, path.find_last_of(L'\\') + 1) + relative;
}

// Kills the process when it goes, however the test ends, and waits until it has ended.
struct KilledAtEnd
{
    const Handle& process;
    ~KilledAtEnd()
    {
        TerminateProcess(process.Get(), 1);
        WaitForSingleObject(process.Get(), INFINITE);
    }
};

// What the launcher does for Kinovra: the lease goes to a process that inherits it, and is held
// as long as that process runs, until it is killed.
TEST(PipeLeases, InheritedByAProcessAndReleasedWhenItIsKilled)
{
    PipeEnds first = PrivatePipe(false);
    Holder holder(std::move(first.server));
    ASSERT_TRUE(holder.Holding());
    const Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ProcessStart start;
    start.program = CataloguePath();
    start.arguments = L"--port 0";
    start.inherited = { first.client.Get(), nul.Get() };
    start.input = start.output = start.error = nul.Get();
    start.flags = CREATE_NO_WINDOW;
    const StartedProcess child = StartProcess(start);
    ASSERT_TRUE(child.process.Valid()) << "error " << GetLastError();

    {
        const KilledAtEnd killed{ child.process };
        first.client.Reset();
        // Answered only by a holder that still holds a lease: the child's.
        EXPECT_TRUE(TakeLease(holder.Pipe(), 10s).Valid());
    }
    EXPECT_TRUE(holder.Released());
}

} // namespace
} // namespace kinovra::sample_site
