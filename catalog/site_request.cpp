/*
 * Compares the address's origin with the base address before any download, and hands only matching
 * addresses to HttpRequest.
 */
#include "catalog/site_request.h"

#include "net/http_request.h"
#include "net/url_origin.h"

namespace kinovra {

Text FetchOnSite(const Text& address, const Text& baseAddress)
{
    if (!SameOrigin(address, baseAddress))
        return {};
    return HttpRequest(address);
}

} // namespace kinovra
