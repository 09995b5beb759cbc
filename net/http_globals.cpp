#include "net/http_globals.h"

#include "net/http_service.h"

#include <mutex>
#include <utility>

namespace kinovra {

Text g_http_url;
Text g_http_method;
Text g_http_body;
std::uint32_t g_http_wait = 0;
std::thread::id g_http_thread;
Text g_http_result;
std::shared_ptr<HttpService> g_http;

namespace {

// A worker that outlives a finite wait may still be making g_http while a newer one looks at it,
// or while the shutdown releases it.
std::mutex g_http_mutex;

} // namespace

std::shared_ptr<HttpService> RequestObject()
{
    std::lock_guard lock(g_http_mutex);
    if (!g_http)
        g_http = HttpService::Make();
    return g_http;
}

void ReleaseRequestObject()
{
    // Released outside the lock: a late worker that wants the lock is not held up by libcurl's
    // clean-up, and a failure inside that clean-up cannot find the lock taken.
    std::shared_ptr<HttpService> service;
    {
        std::lock_guard lock(g_http_mutex);
        service = std::move(g_http);
    }
    service.reset();
}

void ReleaseHttpGlobals()
{
    g_http_url = Text();
    g_http_method = Text();
    g_http_body = Text();
    g_http_result = Text();
    ReleaseRequestObject();
}

} // namespace kinovra
