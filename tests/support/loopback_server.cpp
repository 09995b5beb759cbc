/*
 * Runs an httplib server on a thread of its own and sends every GET and POST through
 * State::Answer, which records the request and then picks an answer. State owns the server, its
 * thread, the Gate that holds back the slow built-in routes, and the pages, routes and record
 * guarded by one mutex, which the test's thread changes while the server's threads read them. The
 * constructor binds a port first and starts the listening thread only when one was bound. Stop
 * opens the gate before stopping the server, so that no held answer keeps the join waiting.
 */
#include "tests/support/loopback_server.h"

#include "tools/sample-site/catalog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>

namespace kinovra {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kBytes = "application/octet-stream";

// Holds the slow routes back until it opens. The long bound only keeps a broken test from
// hanging; no passing run comes near it.
class Gate
{
public:
    // Sets the flag under the lock but notifies after it, so a woken waiter need not block again
    // on the mutex; each waiter, present or later, sees the gate open.
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    // Only resets the flag; waiters already released by Open have returned, and later waits block
    // again.
    void Close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

    // Waits until the gate opens or for at most wait; true when it is open.
    bool WaitFor(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked before any sleep, so an open gate returns true at once; after
        // the whole wait with the gate still closed the result is false.
        return opened_.wait_for(lock, wait, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    // Starts closed, so /held, /stall and /drip hold back until the first Release.
    bool open_ = false;
};

// Copied out of the list in Answer, regex and handler included, so that the handler runs without
// the list's lock held.
struct Route
{
    std::string method;
    std::regex pattern;
    httplib::Server::Handler handler;
};

} // namespace

std::string SeenRequest::Header(const std::string& name) const
{
    const auto it = headers.find(name);
    // httplib::Headers can hold several values under one name; find gives one of them.
    return it == headers.end() ? std::string("(absent)") : it->second;
}

struct LoopbackServer::State
{
    httplib::Server http;
    std::thread thread;
    std::string host;
    int port = 0;
    Gate release;

    // Guards pages, routes and seen, which test code changes while the server's threads answer;
    // host, port and the thread are set in the constructor only.
    mutable std::mutex mutex;
    std::map<std::string, std::string> pages;
    std::vector<Route> routes;
    std::vector<SeenRequest> seen;

    void Answer(const httplib::Request& request, httplib::Response& response);
    bool AnswerBuiltIn(const std::string& path, httplib::Response& response);
};

void LoopbackServer::State::Answer(const httplib::Request& request, httplib::Response& response)
{
    std::optional<std::string> page;
    std::optional<Route> route;
    {
        std::lock_guard lock(mutex);
        // Recorded before any answer is chosen, so a request held by /held already shows in Seen
        // while it waits.
        seen.push_back(
            { request.method, request.target, request.headers, request.body, request.remote_port });
        // Pages are looked up by the raw target, query included: a page set for "/?m=1" answers
        // "/?m=1" but not "/?m=1&x=2", while routes match the path alone.
        if (const auto found = pages.find(request.target); found != pages.end())
            page = found->second;
        const auto matches = [&request](const Route& candidate) {
            return candidate.method == request.method
                && std::regex_match(request.path, candidate.pattern);
        };
        // The first matching route in order of adding wins, so a later Get with an overlapping
        // pattern never answers a path an earlier one matches.
        if (const auto found = std::find_if(routes.begin(), routes.end(), matches);
            found != routes.end())
            route = *found;
    }
    if (page) {
        response.set_content(*page, kHtml);
        return;
    }
    if (route) {
        httplib::Request matched = request;
        // Matching again on a copy fills matches with the pattern's groups, which the shared
        // request cannot take since it is const.
        std::regex_match(matched.path, matched.matches, route->pattern);
        route->handler(matched, response);
        return;
    }
    // Built-ins ignore the method, but only GET and POST ever reach Answer.
    if (AnswerBuiltIn(request.path, response))
        return;
    if (request.path == "/") {
        if (const auto catalogPage = sample_site::PageForQuery(request.get_param_value("m"))) {
            response.set_content(*catalogPage, kHtml);
            return;
        }
    }
    response.status = 404;
    response.set_content(sample_site::NotFoundHtml(), kHtml);
}

bool LoopbackServer::State::AnswerBuiltIn(const std::string& path, httplib::Response& response)
{
    using std::chrono::milliseconds;
    if (path == "/echo") {
        response.set_content("echo", "text/plain");
    } else if (path == "/held") {
        // The result is ignored: after the two-minute bound the answer is "held" even with the
        // gate still closed.
        release.WaitFor(std::chrono::minutes(2));
        response.set_content("held", "text/plain");
    } else if (path == "/stall") {
        // curl averages the speed over the last few seconds, so any body byte sent before the
        // stall would only delay its end.
        response.set_content_provider(
            kStallBytes, kBytes, [this](std::size_t, std::size_t, httplib::DataSink&) {
                release.WaitFor(std::chrono::minutes(2));
                // The headers have announced kStallBytes, yet returning false ends the response
                // without writing any of its body.
                return false;
            });
    } else if (path == "/drip") {
        response.set_content_provider(
            kDripBytes, kBytes, [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                // Each call waits up to 100 ms and writes one byte while the gate stays closed, so
                // 600 bytes take about 60 s; once the gate opens, WaitFor returns true and the
                // provider returns false, cutting the body short.
                return !release.WaitFor(milliseconds(100)) && sink.write("x", 1);
            });
    } else {
        return false;
    }
    return true;
}

LoopbackServer::LoopbackServer(LoopbackOptions options)
    : state_(std::make_unique<State>())
{
    State& state = *state_;
    state.host = std::move(options.host);
    // Captures the State, not the server object; State lives behind a unique_ptr that the server
    // keeps until it is destroyed.
    const auto answer = [&state](const httplib::Request& request, httplib::Response& response) {
        state.Answer(request, response);
    };
    // The ".*" patterns hand every GET and POST to Answer, which does all routing itself.
    state.http.Get(".*", answer);
    state.http.Post(".*", answer);
    if (options.keepConnections) {
        state.http.set_keep_alive_max_count(1000);
        state.http.set_keep_alive_timeout(120);
    } else {
        // One request per connection, so that stopping never waits for an idle client to go away.
        state.http.set_keep_alive_max_count(1);
    }
    // Otherwise each small answer waits on the client's delayed acknowledgement (~40 ms).
    state.http.set_tcp_nodelay(true);
    // bind_to_any_port returns a negative number on failure; clamping it to 0 makes Bound false.
    state.port = std::max(state.http.bind_to_any_port(state.host), 0);
    // Once bound, the socket listens: connections wait in its backlog until the loop runs.
    if (Bound())
        state.thread = std::thread([&state] { state.http.listen_after_bind(); });
}

LoopbackServer::~LoopbackServer()
{
    // Stop does nothing more when it has already run, since the joined thread is no longer
    // joinable.
    Stop();
}

bool LoopbackServer::Bound() const
{
    return state_->port != 0;
}

int LoopbackServer::Port() const
{
    return state_->port;
}

std::string LoopbackServer::BaseAddress() const
{
    return "http://" + state_->host + ":" + std::to_string(state_->port);
}

std::string LoopbackServer::Url(const std::string& target) const
{
    return BaseAddress() + target;
}

void LoopbackServer::SetPage(const std::string& target, std::string body)
{
    std::lock_guard lock(state_->mutex);
    state_->pages[target] = std::move(body);
}

void LoopbackServer::Get(const std::string& pattern, httplib::Server::Handler handler)
{
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back({ "GET", std::regex(pattern), std::move(handler) });
}

void LoopbackServer::Post(const std::string& pattern, httplib::Server::Handler handler)
{
    std::lock_guard lock(state_->mutex);
    state_->routes.push_back({ "POST", std::regex(pattern), std::move(handler) });
}

void LoopbackServer::Hold()
{
    state_->release.Close();
}

void LoopbackServer::Release()
{
    state_->release.Open();
}

std::vector<SeenRequest> LoopbackServer::Seen() const
{
    std::lock_guard lock(state_->mutex);
    // Returns a copy taken under the lock, so the caller can read it while requests keep arriving.
    return state_->seen;
}

std::vector<std::string> LoopbackServer::Requests() const
{
    std::vector<std::string> targets;
    for (const SeenRequest& request : Seen())
        targets.push_back(request.target);
    return targets;
}

void LoopbackServer::ClearRequests()
{
    std::lock_guard lock(state_->mutex);
    state_->seen.clear();
}

void LoopbackServer::Stop()
{
    // Released first so that handlers waiting on the gate return; otherwise join would wait out
    // their two-minute bound.
    Release();
    // An unbound server never started a thread, and a stopped one was already joined.
    if (!state_->thread.joinable())
        return;
    // stop() does nothing before the accepting loop has started.
    while (!state_->http.is_running())
        std::this_thread::yield();
    state_->http.stop();
    state_->thread.join();
}

} // namespace kinovra
