#include "tools/sample-site/catalog.h"
#include "tools/sample-site/descriptor.h"
#include "tools/sample-site/lease.h"
#include "tools/sample-site/server.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

struct Options
{
    int port = kinovra::sample_site::kDefaultPort;
    bool log = false;
    int firstLease = -1;
};

std::optional<int> NumberIn(const char* text, int low, int high)
{
    try {
        std::size_t used = 0;
        const int number = std::stoi(text, &used);
        if (text[used] == '\0' && number >= low && number <= high)
            return number;
    } catch (const std::exception&) { }
    return std::nullopt;
}

std::optional<Options> Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--log") {
            options.log = true;
            continue;
        }
        const std::optional<int> value = i + 1 < argc
            ? NumberIn(argv[i + 1], 0, option == "--port" ? 65535 : 1 << 20)
            : std::nullopt;
        if (!value)
            return std::nullopt;
        if (option == "--port")
            options.port = *value;
        else if (option == "--lease-fd" && fcntl(*value, F_GETFD) >= 0)
            options.firstLease = *value;
        else
            return std::nullopt;
        ++i;
    }
    if (options.firstLease >= 0 && options.port == 0)
        return std::nullopt;
    return options;
}

// The signals that stop the server, blocked in the calling thread and in every thread it starts
// later: they are taken by sigwait or by the lease holder alone.
sigset_t BlockStopSignals()
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    return stopSignals;
}

void LogRequest(std::string_view method, std::string_view target, int status)
{
    std::fprintf(stderr, "kinovra-sample-site: %.*s %.*s %d\n", static_cast<int>(method.size()),
        method.data(), static_cast<int>(target.size()), target.data(), status);
}

} // namespace

// kinovra-sample-site [--port N] [--log] [--lease-fd FD]: serves the sample catalogue on
// 127.0.0.1 until it is interrupted or terminated. Prints the port it listens on, alone on one
// line, once it listens. --log writes one line per request to standard error: method, target and
// status. --lease-fd FD serves only while leases are held: FD is the first one, more are handed
// out under LeaseName(N), and the server ends once the last is released; it fails at start
// when another server already hands out leases for that port.
int main(int argc, char** argv)
{
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
            "usage: %s [--port N] [--log] [--lease-fd FD]   (N from 0 to 65535, 0 for any free "
            "port; with --lease-fd, FD an open descriptor and N not 0)\n",
            argv[0]);
        return 2;
    }
    // A log reader that has gone away must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    // Before the server starts, so that its threads inherit the mask.
    const sigset_t stopSignals = BlockStopSignals();

    // Leases are handed out only once the catalogue answers, and the server stops answering
    // before the last lease is gone: whoever holds a lease finds the catalogue, and whoever finds
    // no lease to take finds the port free or held by a server that takes none.
    std::optional<kinovra::sample_site::LeaseListener> leases;
    if (options->firstLease >= 0) {
        leases.emplace(kinovra::sample_site::LeaseName(options->port));
        if (!leases->Listening()) {
            std::fprintf(stderr, "%s: another server hands out leases for port %d\n", argv[0],
                options->port);
            return 1;
        }
    }

    kinovra::sample_site::Server server(options->port);
    if (server.Port() == 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%d\n", argv[0], options->port);
        return 1;
    }
    if (options->log)
        server.SetRequestLog(LogRequest);
    std::printf("%d\n", server.Port());
    std::fflush(stdout);

    if (leases) {
        leases->HoldUntilReleased(
            kinovra::sample_site::Descriptor(options->firstLease), stopSignals);
    } else {
        int signal = 0;
        sigwait(&stopSignals, &signal);
    }
    server.Stop();
    return 0;
}
