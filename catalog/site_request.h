#pragma once

#include "text/text.h"

namespace kinovra {

// The body of the page at address, as HttpRequest gives it; the empty text, without any request,
// when address does not have the scheme, host and port of baseAddress. Addresses are built by
// appending a path or a page's link to the base address, and a link such as
// "@other-host:8080/x" would turn the site's own host into a user name and send the request
// elsewhere.
Text FetchOnSite(const Text& address, const Text& baseAddress);

} // namespace kinovra
