// The Win32 front end's speed, under Wine or on Windows: the real window filling its list through
// LoadListPage from the sample catalogue's server on loopback, the longest the window takes to
// answer another program meanwhile, and kinovra.exe from its start to its window shown. Prints a
// table and ends with exit status 1 when a goal is not met; scripts/bench-windows runs it.
//
//   win32_bench --kinovra=PATH       every figure; PATH is kinovra.exe
//   win32_bench --probe WINDOW READY STOP
//                                    the probe the bench starts: pings WINDOW, sets READY once
//                                    answered, stops when STOP is set
//   win32_bench --bare-window        a bare window, for the start-up beside kinovra.exe
#include "catalog/list_page.h"
#include "program/lifetime.h"
#include "program/window_definition.h"
#include "tests/support/forwarding_controls.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "text/primitives.h"
#include "tools/sample-site/catalog.h"
#include "tools/sample-site/server.h"
#include "win32/handles.h"
#include "win32/main_window.h"
#include "win32/win32_front_end.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinovra {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFillRows[] = { 20000, 100000 };
constexpr int kPingedRows = 100000;
constexpr int kStarts = 10;
constexpr double kGoalMsPerRow = 0.05;
constexpr double kGoalAnswerMs = 50;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// When each step of one load ended.
struct Load
{
    Clock::time_point click;
    Clock::time_point firstRow;
    Clock::time_point end;
    int rows = 0;
};

// The window's controls as LoadListPage uses them, with the first row's insertion noted.
class TimedControls final : public ForwardingControls
{
public:
    TimedControls(WindowControls& controls, Load& load)
        : ForwardingControls(controls)
        , load_(load)
    { }

    int InsertRow() override
    {
        const int row = ForwardingControls::InsertRow();
        if (row == 0)
            load_.firstRow = Clock::now();
        load_.rows = row + 1;
        return row;
    }

private:
    Load& load_;
};

std::wstring ThisExecutable()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A process of ours started with commandLine, its output read through a pipe.
class ChildProcess
{
public:
    explicit ChildProcess(std::wstring commandLine)
    {
        SECURITY_ATTRIBUTES inherited{ sizeof inherited, nullptr, TRUE };
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!CreatePipe(&read, &write, &inherited, 0))
            return;
        output_.reset(read);
        const UniqueKernelHandle childEnd(write);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                nullptr, &startup, &process))
            return;
        CloseHandle(process.hThread);
        process_.reset(process.hProcess);
        id_ = process.dwProcessId;
    }

    bool Started() const { return process_ != nullptr; }
    HANDLE Handle() const { return process_.get(); }
    DWORD Id() const { return id_; }

    // Everything it wrote, once it has ended; its exit code.
    std::pair<std::string, DWORD> Finish()
    {
        std::string text;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(output_.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            text.append(buffer, read);
        WaitForSingleObject(process_.get(), INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess(process_.get(), &exitCode);
        return { text, exitCode };
    }

private:
    UniqueKernelHandle process_;
    UniqueKernelHandle output_;
    DWORD id_ = 0;
};

// What the probe saw: the pings answered and the longest answer, in milliseconds.
struct PingReport
{
    int pings = 0;
    double maxMs = 0;
};

// Dispatches this thread's messages until one of handles is signalled: the window keeps
// answering.
void PumpUntilSignalled(std::initializer_list<HANDLE> handles)
{
    const auto count = static_cast<DWORD>(handles.size());
    while (MsgWaitForMultipleObjectsEx(count, handles.begin(), INFINITE, QS_ALLINPUT, 0)
        == WAIT_OBJECT_0 + count) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

HANDLE Inheritable(HANDLE handle)
{
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

std::wstring HandleArgument(const void* handle)
{
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
}

// Another process that sends the window WM_NULL over and over, from construction until Stop,
// and times each answer: what a program that asks the window something meets. Made, it has had
// its first answer.
class Probe
{
public:
    explicit Probe(HWND window)
        : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , process_(L"\"" + ThisExecutable() + L"\" --probe " + HandleArgument(window) + L" "
              + HandleArgument(Inheritable(ready_.get())) + L" "
              + HandleArgument(Inheritable(stop_.get())))
    {
        if (process_.Started())
            PumpUntilSignalled({ ready_.get(), process_.Handle() });
    }

    PingReport Stop()
    {
        SetEvent(stop_.get());
        // Its last ping may be on its way: the window answers it while the probe ends.
        PumpUntilSignalled({ process_.Handle() });
        const auto [text, exitCode] = process_.Finish();
        PingReport report;
        if (exitCode != 0 || std::sscanf(text.c_str(), "%d %lf", &report.pings, &report.maxMs) != 2)
            std::fprintf(stderr, "win32_bench: the probe failed: %s\n", text.c_str());
        return report;
    }

private:
    UniqueKernelHandle ready_;
    UniqueKernelHandle stop_;
    ChildProcess process_;
};

int RunProbe(HWND window, HANDLE ready, HANDLE stop)
{
    int pings = 0;
    double longest = 0;
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        const Clock::time_point sent = Clock::now();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) {
            std::printf("no answer from the window (error %lu)\n", GetLastError());
            return 1;
        }
        longest = std::max(longest, Milliseconds(Clock::now() - sent));
        if (++pings == 1)
            SetEvent(ready);
        // A ping a millisecond or so: the probe's own work stays small beside the window's.
        Sleep(1);
    }
    std::printf("%d %.3f\n", pings, longest);
    return 0;
}

// The window pumped until nothing waits for it.
void Settle()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int ControlId(std::string_view name)
{
    return MainWindow::kFirstControlId
        + static_cast<int>(window::FindControl(name) - window::kControls.data());
}

// One click on the page button of a new window, to its last row shown; the window pinged
// meanwhile when ping is given.
Load LoadOnce(Win32FrontEnd& frontEnd, const Text& cipher, PingReport* ping)
{
    Load load;
    frontEnd.CreateMainWindow(
        [&load, &cipher](WindowControls& controls) {
            TimedControls timed(controls, load);
            LoadListPage(timed, cipher);
        },
        nullptr);
    frontEnd.EnableWindowTheme(window::kWindowThemeStyle);
    frontEnd.ShowMainWindow();
    Settle();
    HWND window = frontEnd.Window()->Handle();
    HWND button = GetDlgItem(window, ControlId("按钮5"));
    std::optional<Probe> probe;
    if (ping)
        probe.emplace(window);
    load.click = Clock::now();
    SendMessageW(button, BM_CLICK, 0, 0);
    // The rows past the last one in sight are counted in by the list view a little later.
    HWND list = GetDlgItem(window, ControlId("超级列表框1"));
    while (ListView_GetItemCount(list) < load.rows) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, 0);
        Settle();
    }
    load.end = Clock::now();
    if (probe)
        *ping = probe->Stop();
    return load;
}

struct Figure
{
    std::string name;
    std::string goal;
    std::string value;
    std::optional<bool> met;
};

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median time from the start of executable to its window waiting for input, shown, over
// kStarts starts; each is closed and must end with exit code 0.
std::optional<double> StartToWindowShown(const std::wstring& commandLine)
{
    std::vector<double> times;
    for (int start = 0; start < kStarts; ++start) {
        const Clock::time_point started = Clock::now();
        ChildProcess process(commandLine);
        if (!process.Started() || WaitForInputIdle(process.Handle(), 60000) != 0)
            return std::nullopt;
        times.push_back(Milliseconds(Clock::now() - started));
        std::pair<DWORD, HWND> shown{ process.Id(), nullptr };
        EnumWindows(
            [](HWND window, LPARAM found) -> BOOL {
                // The API hands the pointer through an integer.
                // NOLINTNEXTLINE(performance-no-int-to-ptr)
                auto& wanted = *reinterpret_cast<std::pair<DWORD, HWND>*>(found);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != wanted.first || !IsWindowVisible(window))
                    return TRUE;
                wanted.second = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&shown));
        if (!shown.second)
            return std::nullopt;
        PostMessageW(shown.second, WM_CLOSE, 0, 0);
        if (process.Finish().second != 0)
            return std::nullopt;
    }
    return Median(times);
}

int RunBareWindow()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"Kinovra.Bench.Bare";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"bare",
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, 580, 508, nullptr,
        nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

std::vector<Figure> Fills(Win32FrontEnd& frontEnd, sample_site::Server& site)
{
    std::vector<Figure> figures;
    for (const int rows : kFillRows) {
        const Text cipher =
            EncipherText(Text(site.BaseAddress() + "/rows-" + std::to_string(rows)));
        const Load load = LoadOnce(frontEnd, cipher, nullptr);
        const double whole = Milliseconds(load.end - load.click) / rows;
        const double loop = Milliseconds(load.end - load.firstRow) / rows;
        const std::string size = std::to_string(rows / 1000) + ",000";
        if (load.rows != rows)
            std::fprintf(stderr, "win32_bench: %d rows listed of %d\n", load.rows, rows);
        figures.push_back(
            { "Fill " + size + " rows: row loop (first row to last row shown), ms per row",
                "≤ 0.05", Format("%.4f", loop), loop <= kGoalMsPerRow && load.rows == rows });
        figures.push_back(
            { "Fill " + size + " rows: whole load (click to last row shown), ms per row", "≤ 0.05",
                Format("%.4f", whole), whole <= kGoalMsPerRow && load.rows == rows });
        figures.push_back({ "Fill " + size
                + " rows: before the first row (download, conversion, "
                  "regex run), ms",
            "", Format("%.0f", Milliseconds(load.firstRow - load.click)), std::nullopt });
    }
    const Text cipher =
        EncipherText(Text(site.BaseAddress() + "/rows-" + std::to_string(kPingedRows)));
    PingReport ping;
    LoadOnce(frontEnd, cipher, &ping);
    figures.push_back({ "Longest answer to another program during a 100,000-row load, ms", "≤ 50",
        Format("%.1f", ping.maxMs) + " (" + std::to_string(ping.pings) + " pings)",
        ping.pings > 0 && ping.maxMs <= kGoalAnswerMs });
    return figures;
}

std::vector<Figure> Selector(Win32FrontEnd& frontEnd)
{
    frontEnd.CreateMainWindow(nullptr, nullptr);
    frontEnd.ShowMainWindow();
    Settle();
    MainWindow& window = *frontEnd.Window();
    std::vector<Text> numbers;
    for (int page = 1; page <= kMaxPageCount; ++page)
        numbers.push_back(IntToText(page));
    Clock::time_point start = Clock::now();
    for (const Text& number : numbers)
        window.AddComboItem(ComboBoxId::组合框2, number);
    const double adding = Milliseconds(Clock::now() - start);

    const Text name = Gbk("长夜追击");
    for (int row = 0; row < kFillRows[1]; ++row)
        window.SetCellText(window.InsertRow(), kNameColumn, name);
    Settle();
    start = Clock::now();
    window.DeleteAllRows();
    Settle();
    const double deleting = Milliseconds(Clock::now() - start);
    return {
        { "100,000 AddComboItem calls, ms", "< 1000", Format("%.0f", adding), adding < 1000 },
        { "DeleteAllRows of 100,000 rows, ms", "", Format("%.1f", deleting), std::nullopt },
    };
}

int RunBench(const std::wstring& kinovra)
{
    sample_site::Server site;
    for (const int rows : { kFillRows[0], kFillRows[1] }) {
        site.SetPage("/rows-" + std::to_string(rows) + sample_site::ListPageTarget(1),
            sample_site::ListPageHtmlOfRows(rows));
    }
    std::vector<Figure> figures;
    {
        // The program's own start-up, and its shutdown once the figures are taken.
        Win32FrontEnd frontEnd;
        const Lifetime lifetime(frontEnd);
        figures = Fills(frontEnd, site);
        const std::vector<Figure> selector = Selector(frontEnd);
        figures.insert(figures.end(), selector.begin(), selector.end());
    }
    if (!kinovra.empty()) {
        const std::optional<double> program = StartToWindowShown(L"\"" + kinovra + L"\"");
        const std::optional<double> bare =
            StartToWindowShown(L"\"" + ThisExecutable() + L"\" --bare-window");
        figures.push_back({ "Start to window shown, ms (median of 10)", "",
            program ? Format("%.0f", *program)
                    + (bare ? " (bare window " + Format("%.0f", *bare) + ")" : "")
                    : "failed",
            program ? std::nullopt : std::optional<bool>(false) });
    }

    std::printf("| Figure (Win32, under Wine) | Goal | Kinovra | Met |\n|---|---|---|---|\n");
    int notMet = 0;
    for (const Figure& figure : figures) {
        const char* met = !figure.met ? "" : *figure.met ? "yes" : "**no**";
        notMet += figure.met && !*figure.met ? 1 : 0;
        std::printf("| %s | %s | %s | %s |\n", figure.name.c_str(), figure.goal.c_str(),
            figure.value.c_str(), met);
    }
    std::printf("\n%d goal(s) not met.\n", notMet);
    return notMet == 0 ? 0 : 1;
}

} // namespace
} // namespace kinovra

int wmain(int argc, wchar_t** argv)
{
    std::wstring kinovra;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        if (argument == L"--probe" && i + 3 < argc) {
            const auto handle = [&argv](int index) {
                // A handle written on the command line as a number.
                // NOLINTNEXTLINE(performance-no-int-to-ptr)
                return reinterpret_cast<void*>(
                    static_cast<std::uintptr_t>(std::wcstoull(argv[index], nullptr, 10)));
            };
            return kinovra::RunProbe(
                static_cast<HWND>(handle(i + 1)), handle(i + 2), handle(i + 3));
        }
        if (argument == L"--bare-window")
            return kinovra::RunBareWindow();
        if (argument.starts_with(L"--kinovra="))
            kinovra = argument.substr(10);
    }
    return kinovra::RunBench(kinovra);
}
