#pragma once

namespace kinovra {

// The process-wide start and end of the HTTP library: before the first request, and last of all.
// EndHttpLibrary cancels the requests in flight, waits until no worker can still be inside the
// library (those given up on included), releases the request object if the shutdown has not, and
// only then ends the library. It returns at once when the library has already been ended; a
// request made after it gives the empty text without touching the library. StartHttpLibrary
// starts the library again after an end.
void StartHttpLibrary();
void EndHttpLibrary();

// The workers' side of the library's lifetime. A worker is counted from before its thread starts
// until it can no longer call into libcurl, so that EndHttpLibrary ends libcurl only after the
// last one, whether its caller waited for it or gave up on it. EnterHttpWorker is false once the
// library has been ended: the request must then fail without starting a worker.
bool EnterHttpWorker();
void LeaveHttpWorker();

} // namespace kinovra
