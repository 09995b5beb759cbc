#pragma once

// The workers' side of the library's lifetime. A worker is counted from before its thread starts
// until it can no longer call into libcurl, so that EndHttpLibrary ends libcurl only after the
// last one, whether its caller waited for it or gave up on it.
namespace kinovra {

// False once the library has been ended: the request must fail without starting a worker.
bool EnterHttpWorker();
void LeaveHttpWorker();

} // namespace kinovra
