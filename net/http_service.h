#pragma once

#include "net/http_cancel.h"
#include "text/text.h"

#include <memory>
#include <mutex>
#include <string>

namespace kinovra {

// The HTTP request service: one connection-keeping, cookie-keeping client that sends one request
// at a time, following up to 5 redirects over http and https, each of its connections held to the
// rule of connection_rule.h. A request is Open, any number of SetRequestHeader, Send, then
// TakeResponseBody. Hold Lock() across the whole sequence; the object is shared by every worker.
class HttpService
{
public:
    // Empty when the client cannot be made.
    static std::shared_ptr<HttpService> Make();
    ~HttpService();

    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // Starts a request: a POST when method is exactly "POST", else a GET. Drops the previous
    // request's headers and body. The limits, and the test seam of connection_guard.h, in force
    // now apply to this request.
    void Open(const Text& method, const Text& url);
    void SetRequestHeader(const Text& name, const Text& value);
    // Performs the request, posting body when it was opened as a POST (a GET sends none). Returns
    // once the response has arrived or the request has failed, and at once, failed, when the
    // requests of generation are cancelled, before or during the transfer.
    void Send(const Text& body, HttpGeneration generation);
    // The response body's bytes, handed over without a copy; empty when the request failed in
    // any way, and on a second call.
    std::string TakeResponseBody();

private:
    struct Client;
    explicit HttpService(std::unique_ptr<Client> client);

    std::unique_ptr<Client> client_;
    std::mutex mutex_;
};

} // namespace kinovra
