#pragma once

namespace kinovra {

// Makes the process-wide objects: a new, empty g_regex; the HTTP request object is made later,
// by the first request.
void InitGlobals();

// The only exit routine: destroys g_regex, then frees the request slots and releases the HTTP
// request object.
void ReleaseGlobals();

} // namespace kinovra
