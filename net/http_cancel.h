#pragma once

#include <cstdint>

namespace kinovra {

// Ends every request in flight at once as a failed one: each HttpRequest waiting for one returns
// the empty text as soon as its worker has left libcurl, and a worker its caller gave up on ends
// too. Requests started after the call are not affected. Safe from any thread.
void CancelHttpRequests();

// How CancelHttpRequests reaches the requests in flight. Requests are cancelled by generation:
// each call takes the current one as it starts, and CancelHttpRequests moves on to the next, which
// cancels every call of an earlier generation and none that starts later.
using HttpGeneration = std::uint64_t;

HttpGeneration CurrentHttpGeneration();
bool HttpCancelled(HttpGeneration generation);

// While it lives, CancelHttpRequests wakes the transfer waiting on multi (a libcurl multi handle,
// which must outlive this object) at once. A transfer registers before it first asks
// HttpCancelled, so no cancellation can fall between the question and the wait.
class HttpCancelWake
{
public:
    explicit HttpCancelWake(void* multi);
    ~HttpCancelWake();

    HttpCancelWake(const HttpCancelWake&) = delete;
    HttpCancelWake& operator=(const HttpCancelWake&) = delete;

private:
    void* multi_;
};

} // namespace kinovra
