#include "tools/sample-site/catalog.h"
#include "tools/sample-site/handle.h"
#include "tools/sample-site/pipe_lease.h"
#include "tools/sample-site/server.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <windows.h>

namespace {

// Set by Ctrl+C, Ctrl+Break or the closing of the console, which the system reports on a thread
// of its own.
kinovra::sample_site::Handle g_stop;

struct Options
{
    int port = kinovra::sample_site::kDefaultPort;
    bool log = false;
    void* firstLease = nullptr;
};

std::optional<unsigned long long> NumberIn(const char* text, unsigned long long high)
{
    try {
        std::size_t used = 0;
        const unsigned long long number = std::stoull(text, &used);
        if (text[0] != '-' && text[used] == '\0' && number <= high)
            return number;
    } catch (const std::exception&) { }
    return std::nullopt;
}

// A handle this process inherited, of a pipe: what a first lease is. Handles hold 32 significant
// bits, in 32- and 64-bit processes alike.
void* InheritedPipe(unsigned long long value)
{
    void* const handle = ULongToHandle(static_cast<unsigned long>(value));
    DWORD flags = 0;
    if (value == 0 || !GetHandleInformation(handle, &flags)
        || GetFileType(handle) != FILE_TYPE_PIPE)
        return nullptr;
    return handle;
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
        const std::optional<unsigned long long> value = i + 1 < argc
            ? NumberIn(argv[i + 1], option == "--port" ? 65535 : UINT32_MAX)
            : std::nullopt;
        if (!value)
            return std::nullopt;
        void* const lease = option == "--lease-handle" ? InheritedPipe(*value) : nullptr;
        if (option == "--port")
            options.port = static_cast<int>(*value);
        else if (lease)
            options.firstLease = lease;
        else
            return std::nullopt;
        ++i;
    }
    if (options.firstLease && options.port == 0)
        return std::nullopt;
    return options;
}

BOOL WINAPI OnConsoleControl(DWORD)
{
    SetEvent(g_stop.Get());
    return TRUE;
}

void LogRequest(std::string_view method, std::string_view target, int status)
{
    std::fprintf(stderr, "kinovra-sample-site: %.*s %.*s %d\n", static_cast<int>(method.size()),
        method.data(), static_cast<int>(target.size()), target.data(), status);
}

} // namespace

// kinovra-sample-site [--port N] [--log] [--lease-handle H]: serves the sample catalogue on
// 127.0.0.1 until Ctrl+C, Ctrl+Break or the closing of its console. Prints the port it listens
// on, alone on one line, once it listens. --log writes one line per request to standard error:
// method, target and status. --lease-handle H serves only while leases are held: H is an
// inherited handle of the first one (the server end of a pipe), more are taken on LeasePipe(N),
// and the server ends once the last is released; it fails at start when another server already
// hands out leases for that port.
int main(int argc, char** argv)
{
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
            "usage: %s [--port N] [--log] [--lease-handle H]   (N from 0 to 65535, 0 for any "
            "free port; with --lease-handle, H an inherited pipe handle and N not 0)\n",
            argv[0]);
        return 2;
    }
    g_stop.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!g_stop.Valid() || !SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
        std::fprintf(stderr, "%s: cannot wait for a stop: error %lu\n", argv[0], GetLastError());
        return 1;
    }

    // Leases are handed out only once the catalogue answers, and the server stops answering
    // before the last lease is gone: whoever holds a lease finds the catalogue, and whoever finds
    // no lease to take finds the port free or held by a server that takes none.
    std::optional<kinovra::sample_site::LeaseListener> leases;
    if (options->firstLease) {
        leases.emplace(kinovra::sample_site::LeasePipe(options->port));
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

    if (leases)
        leases->HoldUntilReleased(kinovra::sample_site::Handle(options->firstLease), g_stop.Get());
    else
        WaitForSingleObject(g_stop.Get(), INFINITE);
    server.Stop();
    return 0;
}
