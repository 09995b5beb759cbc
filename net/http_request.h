#pragma once

#include "text/text.h"

namespace kinovra {

// One HTTP request on a worker thread of its own while the caller waits; the response body up to
// its first zero byte, or the empty text when the request fails (the limits of http_limits.h, a
// redirect that connection_rule.h holds back, a cancellation, or a library already ended count as
// failures). An HTTP error status is no failure: the body of a 404 page comes back like any other.
// The body is handed back by move, not copied: once the call has returned, the caller holds the
// only copy of the page and g_http_result is empty again. The other request slots of
// http_globals.h keep this call's values afterwards.
// A method of "POST" in any case posts body as a form (with its Content-Length); any other
// method, the empty one included, is a GET and sends no body, whatever body holds. Every request
// asks for Accept-Language zh-cn.
// timeout is the caller's wait in milliseconds: 0 waits until the worker ends; any other value is
// taken unchanged as an unsigned wait, so -1 is the unlimited wait too and any other negative
// value -n is a wait of 2^32 - n ms, some 49 days. A finite wait that runs out gives the empty
// text, never an earlier body; its worker goes on by itself and its body is dropped.
Text HttpRequest(const Text& url, const Text& method = {}, const Text& body = {}, int timeout = 0);

} // namespace kinovra
