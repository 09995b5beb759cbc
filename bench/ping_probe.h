#pragma once

#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kinovra {

// What the ping probe saw: the pings answered, the longest and the 99th percentile answer time,
// and each ping with when it was sent and how long its answer took, in milliseconds.
struct PingReport
{
    int pings = 0;
    double maxMs = 0;
    double p99Ms = 0;
    std::vector<std::pair<std::chrono::steady_clock::time_point, double>> answers;
};

// "x11_probe ping WINDOW" in a process of its own, from construction until Stop: it pings the
// window over and over as another client of the display.
class PingProbe
{
public:
    PingProbe(const std::string& probe, unsigned long window)
    {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        // Spawned, not forked: the window's process runs threads of Qt's by now.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const std::string id = std::to_string(window);
        std::string ping = "ping";
        char* const argv[] = { const_cast<char*>(probe.c_str()), ping.data(),
            const_cast<char*>(id.c_str()), nullptr };
        if (posix_spawn(&child_, probe.c_str(), &actions, nullptr, argv, environ) != 0)
            child_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        toProbe_ = input[1];
        fromProbe_ = output[0];
    }

    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;
    ~PingProbe() { Stop(); }

    // Closing its input ends the probe, which then reports.
    PingReport Stop()
    {
        PingReport report;
        if (child_ <= 0)
            return report;
        close(toProbe_);
        if (FILE* output = fdopen(fromProbe_, "r")) {
            std::fscanf(output, "pings=%d max_ms=%lf p99_ms=%lf\n", &report.pings, &report.maxMs,
                &report.p99Ms);
            double sent = 0;
            double ms = 0;
            while (std::fscanf(output, "ping %lf %lf\n", &sent, &ms) == 2) {
                const auto since = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(sent));
                report.answers.emplace_back(std::chrono::steady_clock::time_point(since), ms);
            }
            std::fclose(output);
        }
        waitpid(child_, nullptr, 0);
        child_ = -1;
        return report;
    }

private:
    pid_t child_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
};

} // namespace kinovra
