#pragma once

#include "tools/sample-site/catalog.h"
#include "tools/sample-site/server.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kinovra {

// The sample catalogue's server in a process of its own, so that what it holds and does is not
// counted as the window's. For every row count it serves page 1 of that many rows under
// "/rows-<count>", a path the base address carries.
class SiteProcess
{
public:
    // Must be made before the process starts any thread: the fork copies only the calling one.
    explicit SiteProcess(const std::vector<int>& rowCounts)
    {
        int portPipe[2];
        int lifePipe[2];
        if (pipe(portPipe) != 0 || pipe(lifePipe) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            close(portPipe[0]);
            close(lifePipe[1]);
            Serve(rowCounts, portPipe[1], lifePipe[0]);
        }
        close(portPipe[1]);
        close(lifePipe[0]);
        life_ = lifePipe[1];
        if (read(portPipe[0], &port_, sizeof port_) != sizeof port_)
            port_ = 0;
        close(portPipe[0]);
    }

    ~SiteProcess()
    {
        if (child_ <= 0)
            return;
        close(life_);
        waitpid(child_, nullptr, 0);
    }

    SiteProcess(const SiteProcess&) = delete;
    SiteProcess& operator=(const SiteProcess&) = delete;

    // The base address under which page 1 has `rows` rows.
    std::string BaseAddress(int rows) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/rows-" + std::to_string(rows);
    }

    static std::size_t PageBytes(int rows) { return sample_site::ListPageHtmlOfRows(rows).size(); }

private:
    // Serves until the parent closes its end of the pipe `alive`.
    [[noreturn]] static void Serve(const std::vector<int>& rowCounts, int portOut, int alive)
    {
        std::signal(SIGPIPE, SIG_IGN);
        sample_site::Server site;
        for (const int rows : rowCounts)
            site.SetPage("/rows-" + std::to_string(rows) + sample_site::ListPageTarget(1),
                sample_site::ListPageHtmlOfRows(rows));
        const int port = site.Port();
        if (write(portOut, &port, sizeof port) != sizeof port)
            _exit(1);
        close(portOut);
        char byte;
        while (read(alive, &byte, 1) > 0) { }
        site.Stop();
        _exit(0);
    }

    pid_t child_ = -1;
    int life_ = -1;
    int port_ = 0;
};

} // namespace kinovra
