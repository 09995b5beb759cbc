#include "tools/sample-site/catalog.h"
#include "tools/sample-site/child_process.h"
#include "tools/sample-site/handle.h"
#include "tools/sample-site/pipe_lease.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
// Winsock's own header comes first: the others use its types.
// clang-format off
#include <winsock2.h>
#include <mstcpip.h>
#include <windows.h>
// clang-format on

// kinovra-launcher.exe, what the Start menu's Kinovra runs: opens Kinovra (kinovra.exe, beside
// it) on the sample catalogue installed with it (kinovra-sample-site.exe, beside it), at the
// address built into Kinovra, 127.0.0.1 on the catalogue's default port. It takes a lease on the
// catalogue already serving there, or starts one that serves for as long as leases are held, and
// runs Kinovra with the lease inherited, so the lease is held exactly as long as Kinovra runs,
// however it ends. When a server that hands out no leases answers on the port, Kinovra opens on
// that one. It stands for Kinovra to whoever started it: it ends when Kinovra ends, with its exit
// code, and ending it first ends Kinovra. Neither reads a command line.

namespace {

using namespace std::chrono_literals;
using kinovra::sample_site::Handle;
using kinovra::sample_site::kDefaultPort;

constexpr auto kLeaseWait = 5s;
constexpr auto kStartWait = 10s;
// Each round ends in a lease unless another launcher's catalogue is starting or stopping at the
// same moment, which takes a round at most.
constexpr int kRounds = 3;
constexpr DWORD kCannotRun = 127;

// Writes message, in UTF-8, to the standard error the launcher was given: a terminal's or a
// file's, none from the Start menu.
void Complain(const std::wstring& message)
{
    void* const error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE)
        return;
    const std::wstring line = L"kinovra: " + message + L"\n";
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size,
        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The system's description of error, without its line break.
std::wstring Describe(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring description =
        length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!description.empty() && (description.back() == L'\n' || description.back() == L'\r'))
        description.pop_back();
    return description;
}

// The directory this program was started from; empty when it cannot be told.
std::wstring OwnDirectory()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\'));
}

class WinsockSession
{
public:
    WinsockSession()
    {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockSession()
    {
        if (started_)
            WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;

    bool Started() const { return started_; }

private:
    bool started_ = false;
};

class Socket
{
public:
    explicit Socket(SOCKET socket)
        : socket_(socket)
    { }
    ~Socket()
    {
        if (socket_ != INVALID_SOCKET)
            closesocket(socket_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SOCKET Get() const { return socket_; }

private:
    SOCKET socket_;
};

// Whether anything accepts connections on 127.0.0.1:port. On the loopback a connection is
// accepted or refused at once, once the system is told not to retry a refused one as it does for
// some two seconds; the wait only bounds a firewall that drops it.
bool Answers(int port)
{
    const WinsockSession winsock;
    if (!winsock.Started())
        return false;
    const Socket probe(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (probe.Get() == INVALID_SOCKET)
        return false;
    TCP_INITIAL_RTO_PARAMETERS noRetry{ TCP_INITIAL_RTO_UNSPECIFIED_RTT,
        TCP_INITIAL_RTO_NO_SYN_RETRANSMISSIONS };
    DWORD ignored = 0;
    WSAIoctl(probe.Get(), SIO_TCP_INITIAL_RTO, &noRetry, sizeof noRetry, nullptr, 0, &ignored,
        nullptr, nullptr);
    u_long nonBlocking = 1;
    if (ioctlsocket(probe.Get(), FIONBIO, &nonBlocking) != 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK)
        return false;
    // A connection made shows as writable, a refused one as failed.
    fd_set connected;
    fd_set failed;
    FD_ZERO(&connected);
    FD_ZERO(&failed);
    FD_SET(probe.Get(), &connected);
    FD_SET(probe.Get(), &failed);
    timeval wait{ 2, 0 };
    return select(0, nullptr, &connected, &failed, &wait) > 0 && FD_ISSET(probe.Get(), &connected);
}

// The first line the catalogue prints, once it listens; empty when it ends first or says nothing
// within kStartWait.
std::string FirstLine(const Handle& output)
{
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    std::string line;
    for (;;) {
        const std::optional<char> c = kinovra::sample_site::ReadByte(output, deadline);
        if (!c)
            return {};
        // The C library's standard output is in text mode on Windows: its lines end in CR LF.
        if (*c == '\n')
            return line;
        if (*c != '\r')
            line += *c;
    }
}

// A handle of the NUL device, for what a process started without one takes as a standard stream.
Handle OpenNul()
{
    SECURITY_ATTRIBUTES noInheritance{ sizeof noInheritance, nullptr, FALSE };
    return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, &noInheritance, OPEN_EXISTING, 0, nullptr));
}

// A copy of the launcher's own standard error, for the catalogue; none when it has none.
Handle OwnStandardError()
{
    void* const error = GetStdHandle(STD_ERROR_HANDLE);
    void* copy = nullptr;
    if (!error || error == INVALID_HANDLE_VALUE
        || !DuplicateHandle(GetCurrentProcess(), error, GetCurrentProcess(), &copy, 0, FALSE,
            DUPLICATE_SAME_ACCESS))
        return {};
    return Handle(copy);
}

// Starts the catalogue on port, serving while leases are held, and returns the lease it was
// started with, or none when it did not start (the port or its lease pipe taken, among others).
// The catalogue logs its requests to the launcher's standard error.
Handle StartCatalog(const std::wstring& server, const std::wstring& directory, int port)
{
    kinovra::sample_site::PipeEnds lease = kinovra::sample_site::PrivatePipe(false);
    kinovra::sample_site::PipeEnds output = kinovra::sample_site::PrivatePipe(true);
    const Handle nul = OpenNul();
    const Handle error = OwnStandardError();
    if (!lease.server.Valid() || !output.server.Valid() || !nul.Valid())
        return {};

    kinovra::sample_site::ProcessStart start;
    start.program = server;
    start.arguments = L"--port " + std::to_wstring(port) + L" --lease-handle "
        + std::to_wstring(HandleToULong(lease.server.Get())) + L" --log";
    start.inherited = { lease.server.Get(), output.client.Get(), nul.Get() };
    if (error.Valid())
        start.inherited.push_back(error.Get());
    start.input = nul.Get();
    start.output = output.client.Get();
    start.error = error.Valid() ? error.Get() : nul.Get();
    // No console, nor the launcher's console group or job: the catalogue is nobody's child, and
    // may serve on after this Kinovra ends.
    start.flags = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_BREAKAWAY_FROM_JOB;
    // Its own directory: it must not keep the one Kinovra was opened in busy.
    start.directory = directory;
    kinovra::sample_site::StartedProcess started = kinovra::sample_site::StartProcess(start);
    if (!started.process.Valid() && GetLastError() == ERROR_ACCESS_DENIED) {
        // A job that lets nothing break away keeps the catalogue, which then ends with that job.
        start.flags &= ~static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB);
        started = kinovra::sample_site::StartProcess(start);
    }
    if (!started.process.Valid())
        return {};
    // The catalogue's ends close here: its output ends when it does, and its first lease is
    // released with it.
    lease.server.Reset();
    output.client.Reset();
    if (FirstLine(output.server) != std::to_string(port))
        return {};
    return std::move(lease.client);
}

// A lease on the catalogue at the default port, starting one there when nothing answers; none
// when none could be had. answers tells whether a server that hands out no leases answers there.
Handle LeaseOnCatalog(const std::wstring& server, const std::wstring& directory, bool& answers)
{
    const std::wstring pipe = kinovra::sample_site::LeasePipe(kDefaultPort);
    const auto takeLease = [&pipe] {
        return kinovra::sample_site::TakeLease(
            pipe, std::chrono::duration_cast<std::chrono::milliseconds>(kLeaseWait));
    };
    Handle lease;
    answers = false;
    for (int round = 0; round < kRounds && !lease.Valid() && !answers; ++round) {
        if ((lease = takeLease()).Valid())
            break;
        if (!Answers(kDefaultPort)) {
            lease = StartCatalog(server, directory, kDefaultPort);
            continue;
        }
        // Something answers but handed out no lease. A catalogue of ours that has just started
        // hands them out by now; one that is stopping stops answering before it closes its lease
        // pipe. Whatever answers after both is a server that takes no leases.
        if (!(lease = takeLease()).Valid())
            answers = Answers(kDefaultPort);
    }
    return lease;
}

// Runs Kinovra with lease inherited and returns its exit code once it has ended; kCannotRun when
// it did not start.
DWORD RunKinovra(const std::wstring& program, Handle lease)
{
    // Kinovra is ended when the job's last handle closes, which is the launcher's: whoever ends
    // the launcher ends Kinovra. Where the system cannot put it in a job, it runs on its own.
    const Handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    const bool jobReady = job.Valid()
        && SetInformationJobObject(
            job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    kinovra::sample_site::ProcessStart start;
    start.program = program;
    if (lease.Valid())
        start.inherited = { lease.Get() };
    // Suspended until it is in the job.
    start.flags = CREATE_SUSPENDED;
    const kinovra::sample_site::StartedProcess kinovra = kinovra::sample_site::StartProcess(start);
    if (!kinovra.process.Valid()) {
        // From the Start menu the box is all the user sees.
        const std::wstring error = Describe(GetLastError());
        Complain(L"cannot run " + program + L": " + error);
        const std::wstring message = L"无法运行 " + program + L"：\n" + error;
        MessageBoxW(nullptr, message.c_str(), L"Kinovra", MB_OK | MB_ICONERROR);
        return kCannotRun;
    }
    // Kinovra holds it from now on.
    lease.Reset();
    if (jobReady)
        AssignProcessToJobObject(job.Get(), kinovra.process.Get());
    // Opened from the Start menu, the launcher may bring a window to the front, and has none:
    // Kinovra's window opens in front, not behind the window that was.
    AllowSetForegroundWindow(GetProcessId(kinovra.process.Get()));
    ResumeThread(kinovra.thread.Get());
    DWORD code = kCannotRun;
    if (WaitForSingleObject(kinovra.process.Get(), INFINITE) != WAIT_OBJECT_0
        || !GetExitCodeProcess(kinovra.process.Get(), &code))
        code = kCannotRun;
    return code;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring directory = OwnDirectory();
    if (directory.empty()) {
        Complain(L"cannot find where it is installed: " + Describe(GetLastError()));
        return static_cast<int>(kCannotRun);
    }
    bool answers = false;
    Handle lease = LeaseOnCatalog(directory + L"\\kinovra-sample-site.exe", directory, answers);
    if (!lease.Valid() && !answers)
        Complain(L"the sample catalogue did not start on 127.0.0.1:" + std::to_wstring(kDefaultPort)
            + L"; lists stay empty");
    // An exit code is a DWORD, handed on bit for bit: Kinovra's -1 stays -1.
    return static_cast<int>(RunKinovra(directory + L"\\kinovra.exe", std::move(lease)));
}
