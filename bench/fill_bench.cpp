// The list filling through the real window: MainWindow and LoadListPage against the sample
// catalogue's server on loopback, beside the naive Qt loop. Run it on a real X display (Xvfb):
// the rows are drawn as they arrive. --ping-probe=PATH (x11_probe) adds a run that pings the
// window all through a 100,000-row load; --shots=DIR keeps a screenshot of the window half-way
// through each fill.
#include "bench/ping_probe.h"
#include "bench/process_memory.h"
#include "bench/site_process.h"
#include "catalog/list_page.h"
#include "program/lifetime.h"
#include "qt/main_window.h"
#include "qt/qt_front_end.h"
#include "regex/regex_matcher.h"
#include "text/codepage.h"
#include "text/decipher.h"
#include "text/primitives.h"
#include "tools/sample-site/catalog.h"
#include "wait/waiter.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kinovra {
namespace {

using Clock = std::chrono::steady_clock;

// The x11_probe executable, and the folder for the screenshots taken half-way through the fills,
// when given.
std::string g_probe;
std::string g_shots;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double Mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024 * 1024);
}

// The row counts of the pages the fills load.
constexpr int kFillRows[] = { 2000, 20000, 100000 };
// The largest page of valid rows under the 64 MiB limit of a response.
constexpr int kLargestPageRows = 277000;

SiteProcess* g_site = nullptr;
// The program's own front end, whose wait every load goes through.
Waiter* g_front_end = nullptr;

// The share of an area of a screenshot that is not the white of an empty list: rows that were
// drawn show as a share well above 0.
double DrawnShare(const QImage& shot, const QRect& area)
{
    int marked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixelColor(x, y).lightness() < 200)
                ++marked;
        }
    }
    return area.isEmpty() ? 0 : static_cast<double>(marked) / (area.width() * area.height());
}

// A new window without handlers, shown; null when the window system does not show it.
std::unique_ptr<MainWindow> ShownWindow()
{
    auto window = std::make_unique<MainWindow>(nullptr, nullptr);
    window->Load();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// What a shown window without rows holds.
std::size_t EmptyWindowBytes()
{
    static const std::size_t bytes = [] {
        std::unique_ptr<MainWindow> window = ShownWindow();
        if (!window)
            return std::size_t{ 0 };
        window->close();
        QCoreApplication::processEvents();
        const std::size_t shown = HeapInUse();
        window.reset();
        QCoreApplication::processEvents();
        return shown - HeapInUse();
    }();
    return bytes;
}

// When each step of one load ended.
struct Load
{
    Clock::time_point click;
    Clock::time_point downloaded;
    // The page converted and the regex run over it.
    Clock::time_point matched;
    Clock::time_point firstRow;
    Clock::time_point end;
    std::size_t heapAtClick = 0;
    std::size_t heapAtEnd = 0;
    // What the window held once its rows were filled, freed with it.
    std::size_t windowBytes = 0;
    std::size_t idleResident = 0;
    std::size_t peakResident = 0;
    int rows = 0;
    // The screenshots taken during the fill: the largest share of the rows area drawn, and how
    // often the scroll bar's range had grown since the shot before.
    double drawnShare = 0;
    int scrollBarGrew = 0;
};

// The front end's wait, with the end of each wait of a load noted: a load waits twice, for the
// download, then for the conversion and the regex run.
class TimedWait final : public Waiter
{
public:
    explicit TimedWait(Load& load)
        : load_(load)
    {
        SetWaiter(this);
    }
    ~TimedWait() override { SetWaiter(g_front_end); }

    TimedWait(const TimedWait&) = delete;
    TimedWait& operator=(const TimedWait&) = delete;

    bool WaitsOnThisThread() const override { return g_front_end->WaitsOnThisThread(); }
    void Wait(const WorkDone& done, WaitDeadline deadline) override
    {
        g_front_end->Wait(done, deadline);
        (load_.downloaded == Clock::time_point() ? load_.downloaded : load_.matched) = Clock::now();
    }
    void Wake() override { g_front_end->Wake(); }

private:
    Load& load_;
};

// One click on the page button of a new window, to its last row. With a ping report to fill,
// the window is pinged from before the click until its last row, and no screenshots are taken:
// taking one holds the window up.
std::optional<Load> LoadOnce(const Text& cipher, int rows, PingReport* ping)
{
    Load load;
    const bool screenshots = !ping;
    const TimedWait timedWait(load);
    auto window = std::make_unique<MainWindow>(
        [cipher](WindowControls& controls) { LoadListPage(controls, cipher); }, nullptr);
    window->Load();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return std::nullopt;
    auto* list = window->findChild<QAbstractItemView*>(QString::fromUtf8("超级列表框1"));
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8("按钮5"));
    QScrollBar* bar = list->verticalScrollBar();
    int lastMaximum = 0;
    QObject::connect(list->model(), &QAbstractItemModel::rowsAboutToBeInserted, window.get(),
        [&](const QModelIndex&, int first, int) {
            if (first == 0)
                load.firstRow = Clock::now();
            // At a quarter, a half and three quarters of the rows: the window's pixels as the X
            // server holds them, and the scroll bar's range.
            if (!screenshots || rows < 100 || first == 0 || first % (rows / 4) != 0)
                return;
            if (bar->maximum() > lastMaximum)
                ++load.scrollBarGrew;
            lastMaximum = bar->maximum();
            const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
            if (!g_shots.empty() && first == rows / 4 * 2)
                shot.save(
                    QString::fromStdString(g_shots + "/fill-" + std::to_string(rows) + ".png"));
            const QWidget* area = list->viewport();
            load.drawnShare = std::max(load.drawnShare,
                DrawnShare(shot.convertToFormat(QImage::Format_RGB32),
                    QRect(area->mapTo(window.get(), QPoint(0, 0)), area->size())
                        .intersected(shot.rect())));
        });
    QCoreApplication::processEvents();
    std::optional<PingProbe> probe;
    if (ping)
        probe.emplace(g_probe, window->winId());
    load.idleResident = StatusBytes("VmRSS");
    ResetResidentPeak();
    load.heapAtClick = HeapInUse();
    load.click = Clock::now();
    button->click();
    load.end = Clock::now();
    if (probe)
        *ping = probe->Stop();
    load.heapAtEnd = HeapInUse();
    load.peakResident = StatusBytes("VmHWM");
    load.rows = list->model()->rowCount();
    window->close();
    QCoreApplication::processEvents();
    const std::size_t withRows = HeapInUse();
    window.reset();
    QCoreApplication::processEvents();
    load.windowBytes = withRows - HeapInUse();
    return load;
}

// The real window and LoadListPage, from a click on the page button to the last row: the whole
// load, the row loop alone from the first InsertRow on, what the rows cost, and the peak
// resident memory.
void ListFill(benchmark::State& state, bool pinged)
{
    const int rows = static_cast<int>(state.range(0));
    const std::size_t pageBytes = SiteProcess::PageBytes(rows);
    const Text cipher = EncipherText(Text(g_site->BaseAddress(rows)));
    Load load;
    PingReport ping;
    for (auto _ : state) {
        const std::optional<Load> done = LoadOnce(cipher, rows, pinged ? &ping : nullptr);
        if (!done) {
            state.SkipWithError("the window was not shown");
            return;
        }
        load = *done;
        state.SetIterationTime(Seconds(load.end - load.click));
    }
    state.counters["rows"] = rows;
    state.counters["listed_rows"] = load.rows;
    state.counters["page_mib"] = Mib(pageBytes);
    state.counters["load_ms_per_row"] = Seconds(load.end - load.click) * 1e3 / rows;
    state.counters["loop_ms_per_row"] = Seconds(load.end - load.firstRow) * 1e3 / rows;
    state.counters["download_ms"] = Seconds(load.downloaded - load.click) * 1e3;
    state.counters["match_ms"] = Seconds(load.matched - load.downloaded) * 1e3;
    state.counters["before_loop_ms"] = Seconds(load.firstRow - load.matched) * 1e3;
    state.counters["list_bytes_per_row"] =
        (static_cast<double>(load.windowBytes) - static_cast<double>(EmptyWindowBytes())) / rows;
    state.counters["load_bytes_per_row"] =
        static_cast<double>(load.heapAtEnd - load.heapAtClick) / rows;
    state.counters["idle_rss_mib"] = Mib(load.idleResident);
    state.counters["peak_rss_mib"] = Mib(load.peakResident);
    state.counters["peak_over_idle_pages"] =
        static_cast<double>(load.peakResident - load.idleResident) / static_cast<double>(pageBytes);
    if (rows >= 100 && !pinged) {
        state.counters["shot_drawn_share"] = load.drawnShare;
        state.counters["scroll_bar_grew"] = load.scrollBarGrew;
    }
    if (pinged) {
        state.counters["pings"] = ping.pings;
        state.counters["ping_max_ms"] = ping.maxMs;
        state.counters["ping_p99_ms"] = ping.p99Ms;
        double loopMax = 0;
        for (const auto& [sent, ms] : ping.answers) {
            if (sent >= load.firstRow)
                loopMax = std::max(loopMax, ms);
        }
        state.counters["ping_max_loop_ms"] = loopMax;
    }
}

// Each of the fills' row counts, once, timed by the fill itself.
void OneFillOfEachSize(benchmark::internal::Benchmark* family)
{
    for (const int rows : kFillRows)
        family->Arg(rows);
    family->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

void BM_ListFill(benchmark::State& state)
{
    ListFill(state, false);
}
BENCHMARK(BM_ListFill)->Apply(OneFillOfEachSize);

void BM_ListFillLargestPage(benchmark::State& state)
{
    ListFill(state, false);
}
BENCHMARK(BM_ListFillLargestPage)
    ->Arg(kLargestPageRows)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_ListFillPinged(benchmark::State& state)
{
    if (g_probe.empty()) {
        state.SkipWithError("no --ping-probe given");
        return;
    }
    ListFill(state, true);
}
BENCHMARK(BM_ListFillPinged)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Each iteration times `timed` on a new shown window, once `untimed` has prepared it; the window
// is made, prepared and destroyed while the clock is stopped.
template <typename Untimed, typename Timed>
void TimeOnNewWindows(benchmark::State& state, Untimed untimed, Timed timed)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MainWindow> window = ShownWindow();
        if (!window) {
            state.SkipWithError("the window was not shown");
            return;
        }
        untimed(*window);
        state.ResumeTiming();
        timed(*window);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The page selector receiving the page numbers of one load, one by one with no events processed
// in between: as many as it can ever hold.
void BM_AddComboItems(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    std::vector<Text> numbers;
    for (int page = 1; page <= items; ++page)
        numbers.push_back(IntToText(page));
    TimeOnNewWindows(
        state, [](MainWindow&) {},
        [&numbers](MainWindow& window) {
            for (const Text& number : numbers)
                window.AddComboItem(ComboBoxId::组合框2, number);
        });
}
BENCHMARK(BM_AddComboItems)->Arg(kMaxPageCount)->Iterations(3)->Unit(benchmark::kMillisecond);

// Emptying a list of as many rows as the largest fill, as a second load does first.
void BM_DeleteAllRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const Text name = Gbk("长夜追击");
    TimeOnNewWindows(
        state,
        [rows, &name](MainWindow& window) {
            for (int i = 0; i < rows; ++i)
                window.SetCellText(window.InsertRow(), 2, name);
            QCoreApplication::processEvents();
        },
        [](MainWindow& window) {
            window.DeleteAllRows();
            QCoreApplication::processEvents();
        });
}
BENCHMARK(BM_DeleteAllRows)->Arg(kFillRows[2])->Iterations(3)->Unit(benchmark::kMillisecond);

// The naive Qt loop beside it: an item-based table of the list's size and font, shown, one row at
// a time with four items and the pending events processed after each row.
void BM_NaiveQtLoop(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    std::vector<std::array<QString, 4>> cells;
    {
        RegexMatcher matcher;
        matcher.Create(kListRowPattern, Utf8ToGbk(Text(sample_site::ListPageHtmlOfRows(rows))));
        for (int match = 1; match <= matcher.MatchCount(); ++match) {
            auto& row = cells.emplace_back();
            for (int column = 1; column <= 4; ++column)
                row[column - 1] =
                    QString::fromStdU16String(GbkToUtf16(matcher.SubMatchText(match, column)));
        }
    }
    double loop = 0;
    for (auto _ : state) {
        QTableWidget table(0, 5);
        table.resize(576, 280);
        QFont font = QApplication::font();
        font.setPixelSize(14);
        table.setFont(font);
        const int widths[] = { 0, 10, 300, 100, 100 };
        table.horizontalHeader()->setMinimumSectionSize(0);
        for (int column = 0; column < 5; ++column)
            table.horizontalHeader()->resizeSection(column, widths[column]);
        table.show();
        if (!QTest::qWaitForWindowExposed(&table)) {
            state.SkipWithError("the table was not shown");
            return;
        }
        const Clock::time_point start = Clock::now();
        for (const auto& texts : cells) {
            const int row = table.rowCount();
            table.insertRow(row);
            for (int column = 1; column <= 4; ++column)
                table.setItem(row, column, new QTableWidgetItem(texts[column - 1]));
            QCoreApplication::processEvents();
        }
        const double seconds = Seconds(Clock::now() - start);
        state.SetIterationTime(seconds);
        loop += seconds;
    }
    state.counters["rows"] = rows;
    state.counters["loop_ms_per_row"] = loop / static_cast<double>(state.iterations()) / rows * 1e3;
}
BENCHMARK(BM_NaiveQtLoop)->Apply(OneFillOfEachSize);

} // namespace
} // namespace kinovra

int main(int argc, char** argv)
{
    // Our own flag goes before Google Benchmark reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ping-probe=", 13) == 0)
            kinovra::g_probe = argv[i] + 13;
        else if (std::strncmp(argv[i], "--shots=", 8) == 0)
            kinovra::g_shots = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (!kinovra::DisplayAvailable(argc, argv))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Before any thread of Qt or of the HTTP library exists.
    kinovra::SiteProcess site({ kinovra::kFillRows[0], kinovra::kFillRows[1], kinovra::kFillRows[2],
        kinovra::kLargestPageRows });
    kinovra::g_site = &site;
    // The program's own start-up, and its shutdown once the benchmarks have run.
    kinovra::QtFrontEnd frontEnd(argc, argv);
    const kinovra::Lifetime lifetime(frontEnd);
    kinovra::g_front_end = &frontEnd;
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
