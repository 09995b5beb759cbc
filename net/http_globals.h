#pragma once

#include "text/text.h"

#include <cstdint>
#include <memory>
#include <thread>

// The process-wide request slots and the request object. HttpRequest writes the slots on the
// calling thread; workers never touch them, they work on a copy of their own call.
namespace kinovra {

class HttpService;

inline constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFF;

// The last call's URL, method and body, as the caller gave them.
extern Text g_http_url;
extern Text g_http_method;
extern Text g_http_body;
// Milliseconds the caller waits for the worker; kInfiniteWait for no limit.
extern std::uint32_t g_http_wait;
// The worker of the call in progress (or of the last call); the default id when no worker could
// be started.
extern std::thread::id g_http_thread;
// The result of the call in progress: its body, or the empty text when it failed or its wait ran
// out. It holds the body only from the moment the worker has handed it over until HttpRequest
// moves it into its return value, so that a page is never held twice; between calls it is empty.
extern Text g_http_result;
// The request object: made by the first worker that finds it empty, released at shutdown. Read it
// only while no worker runs.
extern std::shared_ptr<HttpService> g_http;

// g_http, made first when it is empty; empty when it cannot be made. Safe from any thread: a
// worker that outlives a finite wait may still be making it while a newer one asks for it.
std::shared_ptr<HttpService> RequestObject();
// Drops g_http's reference to the request object. The object itself goes with the last worker
// that still holds it, or at once when none does.
void ReleaseRequestObject();

// Shutdown: frees the request slots, then releases the request object.
void ReleaseHttpGlobals();

} // namespace kinovra
