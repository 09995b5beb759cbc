// check_site PORT MODE [ARGUMENT]: a catalogue site on 127.0.0.1:PORT for the scripted checks of
// the real program (scripts/check-hostile-input, scripts/check-memory). It answers as the sample
// catalogue does, except as MODE says:
//   held-rows MS      the second list page asked for is answered after MS ms with page 2's titles
//   held-no-rows MS   the same, with page 2 laid out so that no block gives a row (lone LFs)
//   held-never        the second list page asked for is never answered
//   big-list BYTES    every list page holds as many of the catalogue's titles as fit in BYTES
//   big-title BYTES   every title page is padded to BYTES, within its play address
//   page-count N      list page 1 says that the catalogue has N pages
// Every other list page is page 1. Once it listens it writes "listening PORT" to standard output,
// then a line per request as it arrives, "request N GET TARGET", and one once its answer has been
// sent, "answered N STATUS BYTES" (the bytes sent): that log is what the scripts read. Runs until
// it is killed.
#include "tools/sample-site/catalog.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace kinovra::sample_site;

constexpr const char* kHtml = "text/html; charset=utf-8";

enum class Mode
{
    kHeldRows,
    kHeldNoRows,
    kHeldNever,
    kBigList,
    kBigTitle,
    kPageCount,
};

struct Options
{
    int port = 0;
    Mode mode = Mode::kHeldRows;
    long argument = 0;
};

std::optional<Options> Parse(int argc, char** argv)
{
    if (argc < 3)
        return std::nullopt;
    Options options;
    options.port = std::atoi(argv[1]);
    const std::string_view mode = argv[2];
    const bool needsArgument = mode != "held-never";
    if (options.port <= 0 || argc != (needsArgument ? 4 : 3))
        return std::nullopt;
    if (needsArgument)
        options.argument = std::atol(argv[3]);
    if (mode == "held-rows")
        options.mode = Mode::kHeldRows;
    else if (mode == "held-no-rows")
        options.mode = Mode::kHeldNoRows;
    else if (mode == "held-never")
        options.mode = Mode::kHeldNever;
    else if (mode == "big-list")
        options.mode = Mode::kBigList;
    else if (mode == "big-title")
        options.mode = Mode::kBigTitle;
    else if (mode == "page-count")
        options.mode = Mode::kPageCount;
    else
        return std::nullopt;
    return options;
}

// Page 2 with every line ended by a lone LF: its page count still reads, its blocks match not.
std::string PageWithoutRows()
{
    std::string page;
    for (const char c : ListPageHtml(2)) {
        if (c != '\r')
            page += c;
    }
    return page;
}

// As many rows as fit in bytes. The catalogue's titles repeat, so a run of all of them gives the
// mean size of a row.
std::string BigListPage(std::size_t bytes)
{
    const std::size_t frame = ListPageHtmlOfRows(0).size();
    const std::size_t perRow = (ListPageHtmlOfRows(kTitleCount).size() - frame) / kTitleCount;
    int rows = static_cast<int>((bytes - frame) / perRow);
    std::string page = ListPageHtmlOfRows(rows);
    while (page.size() > bytes) {
        rows -= static_cast<int>((page.size() - bytes) / perRow) + 1;
        page = ListPageHtmlOfRows(rows);
    }
    return page;
}

// Title id's page with its play address padded until the page holds bytes.
std::string BigTitlePage(int id, std::size_t bytes)
{
    std::string page = TitlePageHtml(id);
    const std::string marker = "name=\"copy_sel\" value=\"";
    const std::size_t at = page.find(marker);
    if (at == std::string::npos || page.size() >= bytes)
        return page;
    const std::string piece = "播放地址play";
    std::string padding;
    padding.reserve(bytes - page.size());
    while (padding.size() + piece.size() <= bytes - page.size())
        padding += piece;
    page.insert(at + marker.size(), padding);
    return page;
}

// Page 1, saying that the catalogue has count pages.
std::string PageOneOf(long count)
{
    std::string page = ListPageHtml(1);
    const std::string said = "当前:1/" + std::to_string(kListPageCount) + "页";
    const std::size_t at = page.find(said);
    if (at != std::string::npos)
        page.replace(at, said.size(), "当前:1/" + std::to_string(count) + "页");
    return page;
}

std::optional<int> TitleIdOf(std::string_view m)
{
    constexpr std::string_view prefix = "vod-detail-id-";
    if (m.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return std::atoi(std::string(m.substr(prefix.size())).c_str());
}

// stdout is a pipe or a file: each line is flushed, so that the scripts read it at once.
void Log(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
            "usage: check_site PORT held-rows MS | held-no-rows MS | held-never | big-list BYTES "
            "| big-title BYTES | page-count N\n");
        return 2;
    }
    const std::string bigList = options->mode == Mode::kBigList
        ? BigListPage(static_cast<std::size_t>(options->argument))
        : std::string();
    const std::string withoutRows = PageWithoutRows();

    std::atomic<int> requests{ 0 };
    std::atomic<int> listRequests{ 0 };
    std::mutex mutex;
    std::condition_variable never;

    httplib::Server http;
    http.set_keep_alive_max_count(1);
    http.set_tcp_nodelay(true);
    http.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        const int number = ++requests;
        Log("request " + std::to_string(number) + " GET " + request.target + "\n");
        response.set_header("X-Request", std::to_string(number));
        const std::string m = request.path == "/" ? request.get_param_value("m") : "";
        if (const std::optional<int> id = TitleIdOf(m)) {
            std::string page = TitlePageHtml(*id);
            if (options->mode == Mode::kBigTitle && !page.empty())
                page = BigTitlePage(*id, static_cast<std::size_t>(options->argument));
            if (page.empty())
                response.status = 404;
            response.set_content(page.empty() ? NotFoundHtml() : page, kHtml);
            return;
        }
        if (m.substr(0, 12) != "vod-type-id-") {
            response.set_content(PageForQuery(m).value_or(NotFoundHtml()), kHtml);
            return;
        }
        const bool held = ++listRequests == 2;
        const auto delay = std::chrono::milliseconds(options->argument);
        switch (options->mode) {
        case Mode::kHeldRows:
            if (held) {
                std::this_thread::sleep_for(delay);
                response.set_content(ListPageHtml(2), kHtml);
                return;
            }
            break;
        case Mode::kHeldNoRows:
            if (held) {
                std::this_thread::sleep_for(delay);
                response.set_content(withoutRows, kHtml);
                return;
            }
            break;
        case Mode::kHeldNever:
            if (held) {
                std::unique_lock lock(mutex);
                never.wait(lock, [] { return false; });
            }
            break;
        case Mode::kBigList:
            response.set_content(bigList, kHtml);
            return;
        case Mode::kBigTitle:
            break;
        case Mode::kPageCount:
            response.set_content(PageOneOf(options->argument), kHtml);
            return;
        }
        response.set_content(ListPageHtml(1), kHtml);
    });
    http.set_logger([](const httplib::Request&, const httplib::Response& response) {
        Log("answered " + response.get_header_value("X-Request") + " "
            + std::to_string(response.status) + " " + std::to_string(response.body.size()) + "\n");
    });
    if (!http.bind_to_port("127.0.0.1", options->port)) {
        std::fprintf(stderr, "check_site: cannot listen on 127.0.0.1:%d\n", options->port);
        return 1;
    }
    Log("listening " + std::to_string(options->port) + "\n");
    return http.listen_after_bind() ? 0 : 1;
}
