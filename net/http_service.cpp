#include "net/http_service.h"

#include "net/connection_guard.h"
#include "net/http_limits.h"
#include "net/ip_address.h"
#include "net/wire_url.h"
#include "text/allocation_failure.h"

#include <curl/curl.h>

#include <algorithm>
#include <new>
#include <optional>

namespace kinovra {
namespace {

// How long one wait for the transfer may last when neither a socket nor a cancellation wakes it;
// libcurl shortens it to its own next deadline (the limits, the speed check).
constexpr int kPollMilliseconds = 1000;

struct MultiCleanup
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

struct EasyCleanup
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

struct HttpService::Client
{
    // The multi handle keeps the connections, so it goes last; the header list outlives the easy
    // handle that points to it.
    std::unique_ptr<CURLM, MultiCleanup> multi;
    std::unique_ptr<curl_slist, SlistFree> headers;
    std::unique_ptr<CURL, EasyCleanup> easy;
    std::string body;
    std::size_t maxBody = kHttpMaxBodyBytes;
    ConnectionGuard guard;
    bool post = false;
    // An option the request needs could not be set: Send fails without sending.
    bool broken = false;

    template <typename Value> void Set(CURLoption option, Value value)
    {
        if (curl_easy_setopt(easy.get(), option, value) != CURLE_OK)
            broken = true;
    }

    void AddHeader(const std::string& line)
    {
        curl_slist* list = curl_slist_append(headers.get(), line.c_str());
        if (!list)
            broken = true;
        else if (!headers)
            headers.reset(list); // only the first line starts a list; later ones keep its head
    }

    // Room for the whole body at its first bytes, so that a large body is not grown by doubling,
    // which holds the old and the new buffer at once. The declared length may be false or absent,
    // or count compressed bytes: it is only a first guess, never beyond the cap.
    void ReserveDeclaredLength()
    {
        curl_off_t declared = -1;
        if (curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) == CURLE_OK
            && declared > 0)
            body.reserve(std::min(static_cast<std::size_t>(declared), maxBody));
    }

    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) noexcept
    {
        auto& client = *static_cast<Client*>(user);
        const std::size_t bytes = size * count;
        // The body is capped here because the declared length may be absent or false, and
        // because a compressed body is counted as it decodes.
        if (bytes > client.maxBody - client.body.size())
            return 0;
        // No exception may cross libcurl's C frames.
        try {
            if (client.body.empty())
                client.ReserveDeclaredLength();
            client.body.append(data, bytes);
        } catch (const std::bad_alloc&) {
            AllocationFailure(client.body.size() + bytes);
        }
        return bytes;
    }

    // Every new connection of a request, those of its redirects included, is judged before its
    // socket exists: a refused one is never made, and the transfer fails as if it could not
    // connect.
    static curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) noexcept
    {
        auto& client = *static_cast<Client*>(user);
        const std::optional<IpAddress> ip = SocketIpAddress(&address->addr, address->addrlen);
        if (!ip || !client.guard.MayOpen(*ip))
            return CURL_SOCKET_BAD;
        // curl.h brings the platform's socket declarations along with the types of this callback.
        return socket(address->family, address->socktype, address->protocol);
    }

    // Called before each exchange of the request on the connection that will carry it, new or
    // kept from an earlier request, which OpenSocket never sees: the first one tells where the
    // site is, and a kept connection is held to the same rule as a new one.
    static int BeforeExchange(void* user, char* primaryIp, char*, int, int) noexcept
    {
        auto& client = *static_cast<Client*>(user);
        const std::optional<IpAddress> ip = ParseIpAddress(primaryIp);
        return ip && client.guard.MayUse(*ip) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    }

    CURLcode Outcome()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get())
                return message->data.result;
        }
        return CURLE_RECV_ERROR;
    }

    // The transfer runs on the multi interface, whose wait a cancellation can wake at once; the
    // easy interface would only notice it at its next progress call, up to a second later.
    bool Perform(HttpGeneration generation)
    {
        const HttpCancelWake wake(multi.get());
        if (HttpCancelled(generation) || curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
            return false;
        bool done = false;
        while (!HttpCancelled(generation)) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
                break;
            if (running == 0) {
                done = Outcome() == CURLE_OK;
                break;
            }
            if (curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK)
                break;
        }
        // Removing a transfer that has not ended closes its connection.
        curl_multi_remove_handle(multi.get(), easy.get());
        // A request cancelled while it was ending is still a cancelled one.
        return done && !HttpCancelled(generation);
    }
};

std::shared_ptr<HttpService> HttpService::Make()
{
    auto client = std::make_unique<Client>();
    client->multi.reset(curl_multi_init());
    client->easy.reset(curl_easy_init());
    if (!client->multi || !client->easy)
        return {};
    // Options shared by every request; Open sets all the others each time. The handle is never
    // reset between requests: a reset would drop the cookie engine's file list without freeing it.
    Client& c = *client;
    c.Set(CURLOPT_PROTOCOLS_STR, "http,https");
    c.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed, a few at most, so that a redirect loop fails instead of running on.
    c.Set(CURLOPT_FOLLOWLOCATION, 1L);
    c.Set(CURLOPT_MAXREDIRS, 5L);
    // "" offers every content encoding libcurl can undo; the body is handed on decoded.
    c.Set(CURLOPT_ACCEPT_ENCODING, "");
    c.Set(CURLOPT_SSL_VERIFYPEER, 1L);
    c.Set(CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty file name starts the cookie engine without reading any file.
    c.Set(CURLOPT_COOKIEFILE, "");
    c.Set(CURLOPT_USERAGENT, "Kinovra/" KINOVRA_VERSION);
    // The program reads no environment, so no proxy comes from http_proxy and its kin.
    c.Set(CURLOPT_PROXY, "");
    // libcurl would otherwise time name lookups out with SIGALRM, which threads make unsafe.
    c.Set(CURLOPT_NOSIGNAL, 1L);
    // With LOW_SPEED_TIME, set per request: slower than 1 byte/s for that long is a stall.
    c.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    c.Set(CURLOPT_WRITEFUNCTION, &Client::Collect);
    c.Set(CURLOPT_WRITEDATA, static_cast<void*>(&c));
    c.Set(CURLOPT_OPENSOCKETFUNCTION, &Client::OpenSocket);
    c.Set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&c));
    c.Set(CURLOPT_PREREQFUNCTION, &Client::BeforeExchange);
    c.Set(CURLOPT_PREREQDATA, static_cast<void*>(&c));
    if (c.broken)
        return {};
    return std::shared_ptr<HttpService>(new HttpService(std::move(client)));
}

HttpService::HttpService(std::unique_ptr<Client> client)
    : client_(std::move(client))
{ }

HttpService::~HttpService() = default;

void HttpService::Open(const Text& method, const Text& url)
{
    Client& c = *client_;
    c.broken = false;
    // The handle lets go of the header list before the list is freed.
    c.Set(CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    c.headers.reset();
    // A new string, not clear(): the last body's memory goes now, not at the next body.
    c.body = std::string();
    c.post = method.str() == "POST";
    c.guard.Start();

    const detail::HttpLimits limits = detail::CurrentHttpLimits();
    c.maxBody = limits.maxBodyBytes;
    c.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    c.Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stall.count()));
    c.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.request.count()));

    c.Set(CURLOPT_URL, WireUrl(url).c_str());
    if (c.post)
        c.Set(CURLOPT_POST, 1L);
    else
        c.Set(CURLOPT_HTTPGET, 1L);
}

void HttpService::SetRequestHeader(const Text& name, const Text& value)
{
    // "Name:" would tell curl to drop the header; "Name;" sends it with an empty value.
    client_->AddHeader(value.empty() ? name.str() + ';' : name.str() + ": " + value.str());
}

void HttpService::Send(const Text& body, HttpGeneration generation)
{
    Client& c = *client_;
    if (c.post) {
        c.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.str().size()));
        c.Set(CURLOPT_COPYPOSTFIELDS, body.str().c_str());
        // Sends the body at once instead of waiting for a "100 Continue" first.
        c.AddHeader("Expect:");
    }
    c.Set(CURLOPT_HTTPHEADER, c.headers.get());
    c.body = std::string();
    if (c.broken || !c.Perform(generation))
        c.body = std::string();
}

std::string HttpService::TakeResponseBody()
{
    return std::exchange(client_->body, std::string());
}

} // namespace kinovra
