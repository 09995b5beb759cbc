#include "tools/sample-site/catalog.h"
#include "tools/sample-site/descriptor.h"
#include "tools/sample-site/lease.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// kinovra [Qt options]: opens Kinovra on the sample catalogue installed with it, at the address
// built into Kinovra, 127.0.0.1 on the catalogue's default port. It takes a lease on the catalogue
// already serving there, or starts one that serves for as long as leases are held, and then
// becomes Kinovra (exec) with its lease open, so the lease is held exactly as long as Kinovra
// runs, however it ends. When a server that hands out no leases answers on the port, Kinovra
// opens on that one. Kinovra and the catalogue are found in KINOVRA_PRIVATE_DIR, relative to
// this program's own directory. Arguments go to Kinovra unchanged.

namespace {

using namespace std::chrono_literals;
using kinovra::sample_site::Descriptor;
using kinovra::sample_site::kDefaultPort;

constexpr auto kLeaseWait = 5s;
constexpr auto kStartWait = 10s;
// Each round ends in a lease unless another launcher's catalogue is starting or stopping at the
// same moment, which takes a round at most.
constexpr int kRounds = 3;

// Descriptors 0 to 2 are kept open, on /dev/null where the launcher got none, so that no socket
// or pipe of ours ever takes one of their numbers.
void KeepStandardStreamsOpen()
{
    for (;;) {
        Descriptor null(open("/dev/null", O_RDWR));
        if (!null.Valid() || null.Fd() > 2)
            return;
        // It stands in for a standard stream from now on.
        null.Release();
    }
}

// Whether anything accepts connections on 127.0.0.1:port. On the loopback a connection is
// accepted or refused at once; the wait only bounds a firewall that drops it.
bool Answers(int port)
{
    const Descriptor probe(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe.Valid())
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answers =
        connect(probe.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!answers && errno == EINPROGRESS) {
        pollfd slot{ probe.Fd(), POLLOUT, 0 };
        int error = 0;
        socklen_t size = sizeof error;
        answers = poll(&slot, 1, 2000) == 1
            && getsockopt(probe.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    return answers;
}

// The first line the catalogue prints, once it listens; empty when it ends first or says nothing
// within kStartWait.
std::string FirstLine(const Descriptor& output)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd slot{ output.Fd(), POLLIN, 0 };
        if (left.count() <= 0 || poll(&slot, 1, static_cast<int>(left.count())) != 1)
            return {};
        char c = 0;
        const ssize_t got = read(output.Fd(), &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

// In the child of the fork: runs the catalogue in a session of its own, its standard output
// going to output and its first lease on descriptor leaseFd. Never returns.
[[noreturn]] void RunCatalog(
    const std::string& server, const char* const* arguments, int output, int lease, int leaseFd)
{
    // A session of its own keeps the catalogue clear of the terminal's and Kinovra's signals, and
    // the second fork makes it nobody's child: Kinovra never has to reap it.
    setsid();
    if (fork() != 0)
        _exit(0);
    if (dup2(output, STDOUT_FILENO) < 0 || dup2(lease, leaseFd) < 0
        || fcntl(leaseFd, F_SETFD, 0) != 0)
        _exit(127);
    // Close-on-exec: only its copy on standard input goes on to the catalogue.
    const Descriptor null(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (null.Valid())
        dup2(null.Fd(), STDIN_FILENO);
    // It may outlive this Kinovra: it must not keep the directory Kinovra was opened in busy.
    if (chdir("/") != 0)
        _exit(127);
    execv(server.c_str(), const_cast<char* const*>(arguments));
    std::fprintf(stderr, "kinovra: cannot run %s: %s\n", server.c_str(), std::strerror(errno));
    _exit(127);
}

// Starts the catalogue on port, serving while leases are held, and returns the lease it was
// started with, or none when it did not start (the port or its lease name taken, among others).
Descriptor StartCatalog(const std::string& server, int port)
{
    constexpr int kLeaseFd = 3;
    const std::string portText = std::to_string(port);
    const std::string leaseText = std::to_string(kLeaseFd);
    const char* arguments[] = { server.c_str(), "--port", portText.c_str(), "--lease-fd",
        leaseText.c_str(), "--log", nullptr };

    Descriptor lease;
    Descriptor output;
    {
        // The catalogue's ends of the lease and of its output: closed here once it is forked, so
        // that the output ends when the catalogue does and the lease is released with it.
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return {};
        lease = Descriptor(ends[0]);
        const Descriptor leaseGiven(ends[1]);
        if (pipe2(ends, O_CLOEXEC) != 0)
            return {};
        output = Descriptor(ends[0]);
        const Descriptor outputGiven(ends[1]);

        const pid_t child = fork();
        if (child == 0)
            RunCatalog(server, arguments, outputGiven.Fd(), leaseGiven.Fd(), kLeaseFd);
        if (child < 0)
            return {};
        waitpid(child, nullptr, 0);
    }
    if (FirstLine(output) != portText)
        return {};
    return lease;
}

// A lease on the catalogue at the default port, starting one there when nothing answers; none
// when none could be had. answers tells whether a server that hands out no leases answers there.
Descriptor LeaseOnCatalog(const std::string& server, bool& answers)
{
    const std::string leaseName = kinovra::sample_site::LeaseName(kDefaultPort);
    const auto takeLease = [&leaseName] {
        return kinovra::sample_site::TakeLease(
            leaseName, std::chrono::duration_cast<std::chrono::milliseconds>(kLeaseWait));
    };
    Descriptor lease;
    answers = false;
    for (int round = 0; round < kRounds && !lease.Valid() && !answers; ++round) {
        if ((lease = takeLease()).Valid())
            break;
        if (!Answers(kDefaultPort)) {
            lease = StartCatalog(server, kDefaultPort);
            continue;
        }
        // Something answers but handed out no lease. A catalogue of ours that has just started
        // hands them out by now; one that is stopping stops answering before it drops its lease
        // socket. Whatever answers after both is a server that takes no leases.
        if (!(lease = takeLease()).Valid())
            answers = Answers(kDefaultPort);
    }
    return lease;
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardStreamsOpen();
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(
            stderr, "kinovra: cannot find where it is installed: %s\n", error.message().c_str());
        return 127;
    }
    const std::filesystem::path dir = self.parent_path() / KINOVRA_PRIVATE_DIR;
    const std::string program = (dir / "kinovra").lexically_normal();
    const std::string server = (dir / "kinovra-sample-site").lexically_normal();

    bool answers = false;
    // Kept open across the exec: Kinovra holds the lease from then on.
    const Descriptor lease = LeaseOnCatalog(server, answers);
    if (lease.Valid())
        fcntl(lease.Fd(), F_SETFD, 0);
    else if (!answers)
        std::fprintf(stderr,
            "kinovra: the sample catalogue did not start on 127.0.0.1:%d; lists stay empty\n",
            kDefaultPort);

    std::vector<char*> arguments(argv, argv + argc + 1);
    arguments[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), arguments.data());
    std::fprintf(stderr, "kinovra: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
