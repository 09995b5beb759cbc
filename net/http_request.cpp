#include "net/http_request.h"

#include "net/http_cancel.h"
#include "net/http_globals.h"
#include "net/http_library.h"
#include "net/http_service.h"
#include "text/allocation_failure.h"
#include "text/codepage.h"
#include "text/primitives.h"
#include "wait/waiter.h"
#include "wait/work_done.h"

#include <chrono>
#include <new>
#include <string>
#include <system_error>
#include <utility>

namespace kinovra {

namespace {

// One call's own copy of its request and its result, shared by the caller and the worker, so a
// worker that outlives its caller's wait never touches a newer call.
struct HttpCall
{
    // Filled in before the worker starts; only read after that.
    Text url;
    Text method;
    Text body;
    HttpGeneration generation = 0;

    // Set by the worker once result holds its body.
    WorkDone done;
    // Written by the worker before it sets done; read by the caller once it is set.
    Text result;
};

// The body as a text without copying it, except when it is cut short by a zero byte: then the
// short text is copied out, so that g_http_result does not keep the whole buffer alive.
Text BodyText(std::string bytes)
{
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        return Text(std::string_view(bytes).substr(0, zero));
    // A body that arrived much shorter than its declared length leaves most of its buffer unused.
    if (bytes.capacity() / 2 > bytes.size())
        bytes.shrink_to_fit();
    return Text(std::move(bytes));
}

// The service reference is a local of this function, so the worker has dropped it, and with it
// any chance of calling into libcurl, by the time this returns.
Text Fetch(const HttpCall& call)
{
    const std::shared_ptr<HttpService> service = RequestObject();
    if (!service)
        return {};
    const auto lock = service->Lock();
    if (CompareText(UpperText(call.method), Gbk("POST")) == 0) {
        service->Open(Gbk("POST"), call.url);
        service->SetRequestHeader(Gbk("Content-Type"), Gbk("application/x-www-form-urlencoded"));
        service->SetRequestHeader(Gbk("Content-Length"), IntToText(TextLength(call.body)));
    } else {
        service->Open(Gbk("GET"), call.url);
        service->SetRequestHeader(Gbk("Content-Type"), Gbk("text/XML"));
    }
    service->SetRequestHeader(Gbk("Accept-Language"), Gbk("zh-cn"));
    service->Send(call.body, call.generation);
    return BodyText(service->TakeResponseBody());
}

// No exception may leave the thread: that would end the process through std::terminate.
void HttpWorker(const std::shared_ptr<HttpCall>& call) noexcept
{
    MarkWorkerThread();
    Text result;
    try {
        result = Fetch(*call);
    } catch (const std::bad_alloc&) {
        // The size asked for is not known here.
        AllocationFailure(0);
    } catch (...) {
        // Any other failure of the request is a failed request.
        result = Text();
    }
    call->result = std::move(result);
    call->done.Set();
    LeaveHttpWorker();
}

// The worker of call, counted as one until it has left libcurl; a thread that is not joinable
// when the library has been ended or no thread can be started.
std::thread StartWorker(const std::shared_ptr<HttpCall>& call)
{
    if (!EnterHttpWorker())
        return {};
    try {
        return std::thread(HttpWorker, call);
    } catch (const std::system_error&) {
        LeaveHttpWorker();
        return {};
    }
}

// Waits for the worker as the caller's wait allows; its body, or the empty text when the wait
// runs out first.
Text AwaitResult(std::thread& worker, HttpCall& call)
{
    WaitDeadline deadline;
    if (g_http_wait != kInfiniteWait)
        deadline = WaitClock::now() + std::chrono::milliseconds(g_http_wait);
    if (!WaitFor(call.done, deadline)) {
        // A late worker ends by itself, still counted until it has left libcurl; its body
        // belongs to a call that has already given up.
        worker.detach();
        return {};
    }
    worker.join();
    // The worker has ended, so nothing else holds the result any more.
    return std::move(call.result);
}

} // namespace

Text HttpRequest(const Text& url, const Text& method, const Text& body, int timeout)
{
    g_http_url = url;
    g_http_method = method;
    g_http_body = body;
    g_http_wait = timeout == 0 ? kInfiniteWait : static_cast<std::uint32_t>(timeout);

    auto call = std::make_shared<HttpCall>();
    call->url = g_http_url;
    call->method = g_http_method;
    call->body = g_http_body;
    // Taken before the worker is counted, so that an end of the library that lets this call
    // start also cancels it.
    call->generation = CurrentHttpGeneration();

    std::thread worker = StartWorker(call);
    g_http_thread = worker.get_id();
    g_http_result = worker.joinable() ? AwaitResult(worker, *call) : Text();
    // Moved out, not copied: a page of many megabytes stays in one buffer, the caller's.
    return std::exchange(g_http_result, Text());
}

} // namespace kinovra
