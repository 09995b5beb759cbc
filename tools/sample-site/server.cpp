#include "tools/sample-site/server.h"

#include "tools/sample-site/catalog.h"

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace kinovra::sample_site {

struct Server::State
{
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> finished{ false };
    int port = 0;

    mutable std::mutex mutex;
    std::map<std::string, std::string> pages;
    std::vector<std::string> requests;
    RequestLog log;
};

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

void Answer(const httplib::Request& request, httplib::Response& response,
    const std::optional<std::string>& custom)
{
    if (custom) {
        response.set_content(*custom, kHtml);
        return;
    }
    std::optional<std::string> page;
    if (request.path == "/")
        page = PageForQuery(request.get_param_value("m"));
    if (page) {
        response.set_content(*page, kHtml);
    } else {
        response.status = 404;
        response.set_content(NotFoundHtml(), kHtml);
    }
}

// Settings of the connections the server accepts.
void ConfigureConnections(httplib::Server& http)
{
    // Reuse an address left in TIME_WAIT, but never share a port another server listens on, as
    // the library's default (SO_REUSEPORT) would. Windows reuses such an address unasked, and its
    // SO_REUSEADDR would let a later socket take the port over: there the port is claimed whole.
    // The socket calls come from the library's header, which includes each system's own.
    http.set_socket_options([](socket_t socket) {
        const int yes = 1;
#ifdef _WIN32
        setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
            sizeof yes);
#else
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
    });
    // One request per connection, so that stopping never waits for an idle client to go away.
    http.set_keep_alive_max_count(1);
    // Without it the last piece of an answer written in pieces waits for the client's delayed
    // acknowledgement of the one before.
    http.set_tcp_nodelay(true);
}

} // namespace

Server::Server(int port)
    : state_(std::make_unique<State>())
{
    State& state = *state_;
    state.http.Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
        std::optional<std::string> custom;
        {
            std::lock_guard lock(state.mutex);
            state.requests.push_back(request.target);
            if (const auto found = state.pages.find(request.target); found != state.pages.end())
                custom = found->second;
        }
        Answer(request, response, custom);
    });
    state.http.set_logger(
        [&state](const httplib::Request& request, const httplib::Response& response) {
            std::lock_guard lock(state.mutex);
            if (state.log)
                state.log(request.method, request.target, response.status);
        });
    ConfigureConnections(state.http);
    if (port == 0) {
        state.port = state.http.bind_to_any_port("127.0.0.1");
    } else if (state.http.bind_to_port("127.0.0.1", port)) {
        state.port = port;
    }
    if (state.port <= 0) {
        state.port = 0;
        return;
    }
    state.thread = std::thread([&state] {
        state.http.listen_after_bind();
        state.finished = true;
    });
    // stop() only takes effect once the loop runs; wait for it so that Stop can never be lost.
    while (!state.http.is_running() && !state.finished)
        std::this_thread::yield();
}

Server::~Server()
{
    Stop();
}

int Server::Port() const
{
    return state_->port;
}

std::string Server::BaseAddress() const
{
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

void Server::SetPage(const std::string& target, std::string body)
{
    std::lock_guard lock(state_->mutex);
    state_->pages[target] = std::move(body);
}

std::vector<std::string> Server::Requests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

void Server::ClearRequests()
{
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
}

void Server::SetRequestLog(RequestLog log)
{
    std::lock_guard lock(state_->mutex);
    state_->log = std::move(log);
}

void Server::Stop()
{
    if (!state_->thread.joinable())
        return;
    state_->http.stop();
    state_->thread.join();
}

} // namespace kinovra::sample_site
