#include "program/fatal_error.h"

#include "net/http_library.h"
#include "program/exit_routines.h"
#include "program/front_end.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"
#include "wait/waiter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <thread>

namespace kinovra {
namespace {

// The box's text, written once by the thread that claims the stop, before the stop is pending:
// in fixed memory, since memory may have run out.
class StopMessage
{
public:
    void Append(std::string_view utf8)
    {
        const std::size_t bytes = std::min(utf8.size(), sizeof text_ - length_);
        std::memcpy(text_ + length_, utf8.data(), bytes);
        length_ += bytes;
    }
    void AppendGbk(std::string_view gbk)
    {
        // The last kTail bytes stay free, so that a description cut short still ends its box.
        constexpr std::size_t kTail = 16;
        const std::size_t room = sizeof text_ - length_;
        if (room > kTail)
            length_ += GbkToUtf8(gbk, std::span<char>(text_ + length_, room - kTail));
    }
    void AppendNumber(std::size_t number)
    {
        char digits[24];
        std::size_t count = 0;
        do {
            digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        Append({ digits + sizeof digits - count, count });
    }
    std::string_view View() const { return { text_, length_ }; }

private:
    char text_[4096] = {};
    std::size_t length_ = 0;
};

enum StopState : int
{
    kRunning,
    // The message is written and the UI thread is to show it.
    kPending,
    // The UI thread is showing the box.
    kStopping,
};

constexpr std::string_view kHeading = "运行时错误，程序已停止运行：\n\n";

StopMessage g_message;
std::atomic<bool> g_claimed{ false };
std::atomic<int> g_stop{ kRunning };
std::atomic<bool> g_box_possible{ false };
FrontEnd* g_front_end = nullptr;
std::atomic<std::thread::id> g_ui_thread{};
// Threads stopped for good where a fault found them; any of them may be inside libcurl.
std::atomic<int> g_parked{ 0 };
std::atomic<void*> g_carry_on_reserve{ nullptr };
std::atomic<void*> g_box_reserve{ nullptr };
std::atomic<bool> g_exhausted_for_testing{ false };
thread_local bool t_stopping = false;

bool OnUiThread()
{
    return g_box_possible.load() && std::this_thread::get_id() == g_ui_thread.load();
}

// Frees the reserve held in slot; false when it was given back before.
bool GiveBack(std::atomic<void*>& slot)
{
    void* reserve = slot.exchange(nullptr);
    g_exhausted_for_testing = false;
    if (!reserve)
        return false;
    std::free(reserve);
    return true;
}

void WriteMessage(std::string_view text)
{
    WriteToStandardError(text.data(), text.size());
}

// A fault on the way out: nothing more can be shown.
[[noreturn]] void FailWhileStopping()
{
    WriteMessage("kinovra: run-time error while stopping\n");
    std::_Exit(-1);
}

// Writes the box's text, when this thread is the first to stop the program; whether it was.
template <typename Compose> bool Claim(Compose compose)
{
    if (g_claimed.exchange(true))
        return false;
    g_message.Append(kHeading);
    compose(g_message);
    g_stop = kPending;
    return true;
}

bool ClaimOutOfMemory(std::size_t bytes)
{
    return Claim([bytes](StopMessage& message) {
        if (bytes == 0) {
            message.Append("内存不足。");
            return;
        }
        message.Append("内存不足，无法分配 ");
        message.AppendNumber(bytes);
        message.Append(" 字节。");
    });
}

[[noreturn]] void EndAfterFatalError()
{
    DiscardExitRoutines();
    if (g_parked.load() == 0)
        EndHttpLibrary();
    std::fflush(nullptr);
    std::_Exit(-1);
}

[[noreturn]] void ShowBoxAndEnd()
{
    t_stopping = true;
    int pending = kPending;
    if (!g_stop.compare_exchange_strong(pending, kStopping))
        FailWhileStopping();
    GiveBack(g_carry_on_reserve);
    GiveBack(g_box_reserve);
    g_front_end->ShowErrorBox(g_message.View());
    EndAfterFatalError();
}

// Stops the calling thread for good, the stop claimed by this thread or another.
[[noreturn]] void Stop()
{
    t_stopping = true;
    if (!g_box_possible.load()) {
        // The first thread to find the message written says it, once.
        if (g_stop.exchange(kStopping) == kPending) {
            WriteMessage("kinovra: run-time error: ");
            WriteMessage(g_message.View().substr(kHeading.size()));
            WriteMessage("\n");
        }
        std::_Exit(-1);
    }
    if (OnUiThread()) {
        // Another thread may still be writing the message it claimed.
        while (g_stop.load() == kRunning)
            std::this_thread::yield();
        ShowBoxAndEnd();
    }
    ++g_parked;
    WakeWaiter();
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

void FatalRuntimeError(const Text& description)
{
    if (t_stopping)
        FailWhileStopping();
    t_stopping = true;
    Claim([&description](StopMessage& message) { message.AppendGbk(description.bytes()); });
    Stop();
}

void AllocationFailed(std::size_t bytes, bool canRetry)
{
    if (t_stopping)
        FailWhileStopping();
    if (canRetry && !OnWorkerThread() && g_box_possible.load() && GiveBack(g_carry_on_reserve)) {
        // With the carry-on reserve back the allocation can be made, and the thread carries on;
        // the UI thread stops the program at its next safe point, which the wake brings soon.
        if (ClaimOutOfMemory(bytes))
            WakeWaiter();
        return;
    }
    ClaimOutOfMemory(bytes);
    Stop();
}

void StopIfFatalErrorPending()
{
    if (g_stop.load() == kPending && OnUiThread())
        ShowBoxAndEnd();
}

namespace detail {

void SetFatalErrorFrontEnd(FrontEnd* frontEnd)
{
    g_front_end = frontEnd;
    g_ui_thread = std::this_thread::get_id();
    g_box_possible = frontEnd != nullptr;
}

bool SetMemoryReserveAside()
{
    // Never touched, so they cost address space, not resident memory.
    if (!g_carry_on_reserve.load())
        g_carry_on_reserve = std::malloc(kCarryOnReserveBytes);
    if (!g_box_reserve.load())
        g_box_reserve = std::malloc(kBoxReserveBytes);
    return g_carry_on_reserve.load() && g_box_reserve.load();
}

void ExhaustMemoryForTesting()
{
    g_exhausted_for_testing = true;
}

bool MemoryExhaustedForTesting()
{
    return g_exhausted_for_testing.load(std::memory_order_relaxed);
}

} // namespace detail

} // namespace kinovra
