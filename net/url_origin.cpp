/*
 * Compares the origins of two URLs by parsing each with libcurl's URL API and reading scheme,
 * host, IPv6 zone and port out of it. A failed parse or a failed read of any part makes the
 * comparison false.
 */
#include "net/url_origin.h"

#include "net/wire_url.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace kinovra {
namespace {

// Lets unique_ptr release the CURLU handle with curl_url_cleanup on every return path of
// ReadOrigin.
struct UrlCleanup
{
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct Origin
{
    std::string scheme;
    std::string host;
    std::string zone;
    std::string port;
};

// One part of a parsed URL; "" when the URL has none.
std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned int flags)
{
    char* value = nullptr;
    // libcurl allocates value, so it is copied into a std::string and released with curl_free.
    const CURLUcode code = curl_url_get(url, part, &value, flags);
    if (code == CURLUE_OK) {
        std::string copy(value);
        curl_free(value);
        return copy;
    }
    // An empty zone lets two zone-less hosts compare equal instead of making ReadOrigin fail.
    if (code == CURLUE_NO_ZONEID)
        return std::string();
    return std::nullopt;
}

std::optional<Origin> ReadOrigin(const Text& address)
{
    if (address.empty())
        return std::nullopt;
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    // The flags libcurl itself parses CURLOPT_URL with, as the request sets it.
    if (!url
        || curl_url_set(url.get(), CURLUPART_URL, WireUrl(address).c_str(),
               CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME)
            != CURLUE_OK)
        return std::nullopt;
    auto scheme = Part(url.get(), CURLUPART_SCHEME, 0);
    auto host = Part(url.get(), CURLUPART_HOST, 0);
    auto zone = Part(url.get(), CURLUPART_ZONEID, 0);
    auto port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !zone || !port)
        return std::nullopt;
    return Origin{ std::move(*scheme), std::move(*host), std::move(*zone), std::move(*port) };
}

bool EqualWithoutCase(const std::string& a, const std::string& b)
{
    // curl_strequal ignores ASCII case, so "HTTP" matches "http".
    return curl_strequal(a.c_str(), b.c_str()) != 0;
}

} // namespace

bool SameOrigin(const Text& address, const Text& base)
{
    const std::optional<Origin> a = ReadOrigin(address);
    const std::optional<Origin> b = ReadOrigin(base);
    return a && b && EqualWithoutCase(a->scheme, b->scheme) && EqualWithoutCase(a->host, b->host)
        && a->zone == b->zone && a->port == b->port;
}

} // namespace kinovra
