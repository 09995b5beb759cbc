// x11_probe: measures a program's window from outside, as another X client of the same display.
//
// x11_probe startup RUNS PROGRAM [ARGS...]
//     Starts PROGRAM RUNS times, one after another. Each time it measures the time from the start
//     of the process until its first top-level window is mapped, waits a second, reads the
//     process's resident memory, then closes the window as a window manager does
//     (WM_DELETE_WINDOW) and waits for the process to end. Prints one line:
//     "startup_ms=<median> idle_rss_mib=<median> runs=<n>".
//
// x11_probe ping WINDOW
//     Pings the window (_NET_WM_PING) over and over, a millisecond after the last one has been
//     answered, until its standard input closes or the window is destroyed. Prints "pings=<n>
//     max_ms=<m> p99_ms=<p>", then one line "ping <sent> <ms>" per ping, where sent is the
//     monotonic clock (CLOCK_MONOTONIC, in seconds) when it was sent and ms how long its answer
//     took.
//
// Exit status 0, or 1 when the display cannot be opened or a program did not show a window.
#include "tests/qt/x11_delete_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Blocks until the X connection has an event or `other` (when not -1) becomes readable or closes,
// or timeoutMs passes (-1: no limit). True when the X connection has an event.
bool WaitReadable(Display* display, int other, int timeoutMs)
{
    if (XPending(display) > 0)
        return true;
    pollfd fds[2] = { { ConnectionNumber(display), POLLIN, 0 }, { other, POLLIN, 0 } };
    const int count = other >= 0 ? 2 : 1;
    while (poll(fds, count, timeoutMs) < 0 && errno == EINTR) { }
    return XPending(display) > 0;
}

long WindowPid(Display* display, Window window)
{
    const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
            &count, &after, &data)
            == Success
        && data) {
        if (format == 32 && count == 1)
            pid = *reinterpret_cast<const long*>(data);
        XFree(data);
    }
    return pid;
}

std::size_t ResidentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Startup(Display* display, int runs, char** program)
{
    // Watching the root before the start means no window of the program can be mapped unseen.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<double> startups;
    std::vector<double> residents;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            // The program's own messages are not the probe's output.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execvp(program[0], program);
            _exit(127);
        }
        Window window = None;
        const Clock::time_point deadline = start + std::chrono::seconds(30);
        while (window == None && Clock::now() < deadline) {
            if (!WaitReadable(display, -1, 100))
                continue;
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowPid(display, event.xmap.window) == child)
                window = event.xmap.window;
        }
        if (window == None) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            std::fprintf(stderr, "x11_probe: %s showed no window\n", program[0]);
            return 1;
        }
        startups.push_back(Milliseconds(Clock::now() - start));
        usleep(1000 * 1000);
        residents.push_back(static_cast<double>(ResidentBytes(child)) / (1024 * 1024));
        SendDeleteWindow(display, window);
        XFlush(display);
        int status = 0;
        waitpid(child, &status, 0);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    std::printf(
        "startup_ms=%.1f idle_rss_mib=%.1f runs=%d\n", Median(startups), Median(residents), runs);
    return 0;
}

bool g_window_gone = false;

// A window that has been destroyed answers no more pings; sending it one is an error that would
// end the probe without its report.
int WindowGone(Display*, XErrorEvent*)
{
    g_window_gone = true;
    return 0;
}

bool InputClosed()
{
    pollfd input{ STDIN_FILENO, POLLIN, 0 };
    if (poll(&input, 1, 0) <= 0)
        return false;
    char byte;
    return read(STDIN_FILENO, &byte, 1) <= 0;
}

int Ping(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    // A client answers a ping by sending it back to the root window, to the clients that watch
    // the root's own structure (as Qt sends it) or its children's.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    XSetErrorHandler(WindowGone);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    std::vector<std::pair<double, double>> answers;
    for (long serial = 1; !InputClosed(); ++serial) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = protocols;
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(ping);
        message.xclient.data.l[1] = serial;
        message.xclient.data.l[2] = static_cast<long>(window);
        const Clock::time_point sent = Clock::now();
        XSendEvent(display, window, False, NoEventMask, &message);
        XSync(display, False);
        bool answered = false;
        while (!answered && !g_window_gone) {
            if (!WaitReadable(display, STDIN_FILENO, -1)) {
                if (InputClosed())
                    break;
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            g_window_gone = event.type == DestroyNotify && event.xdestroywindow.window == window;
            answered = event.type == ClientMessage && event.xclient.window == root
                && static_cast<Atom>(event.xclient.data.l[0]) == ping
                && event.xclient.data.l[1] == serial;
        }
        if (!answered)
            break;
        const double latency = Milliseconds(Clock::now() - sent);
        answers.emplace_back(
            std::chrono::duration<double>(sent.time_since_epoch()).count(), latency);
        usleep(1000);
    }
    std::vector<double> sorted;
    sorted.reserve(answers.size());
    for (const auto& answer : answers)
        sorted.push_back(answer.second);
    std::sort(sorted.begin(), sorted.end());
    const double max = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    std::printf("pings=%zu max_ms=%.1f p99_ms=%.1f\n", sorted.size(), max, p99);
    for (const auto& [at, ms] : answers)
        std::printf("ping %.6f %.2f\n", at, ms);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool startup = argc >= 4 && std::strcmp(argv[1], "startup") == 0;
    const bool ping = argc == 3 && std::strcmp(argv[1], "ping") == 0;
    if (!startup && !ping) {
        std::fprintf(stderr,
            "usage: x11_probe startup RUNS PROGRAM [ARGS...]\n       x11_probe ping WINDOW\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        return 1;
    }
    const int status = startup
        ? Startup(display, std::max(1, std::atoi(argv[2])), argv + 3)
        : Ping(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    XCloseDisplay(display);
    return status;
}
