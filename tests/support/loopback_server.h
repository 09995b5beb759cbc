#pragma once

#include <httplib.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kinovra {

// What a LoopbackServer saw of one request.
struct SeenRequest
{
    std::string method;
    std::string target; // as sent, before any decoding
    httplib::Headers headers;
    std::string body;
    // The client's end of the connection that carried the request: one port for every request of
    // a kept connection.
    int clientPort = 0;

    // The header's value; "(absent)" when the request did not send it.
    std::string Header(const std::string& name) const;
};

// Where a LoopbackServer listens, and how it treats its connections.
struct LoopbackOptions
{
    // A loopback address: any of 127.0.0.0/8 serves.
    std::string host = "127.0.0.1";
    // false: one request per connection. true: a connection serves every request the client sends
    // on it until the client closes it (2 minutes at most), so that a test can see a connection
    // kept; Stop then waits for the client to close its connections, so release the client first.
    bool keepConnections = false;
};

// An HTTP server on a loopback address at an ephemeral port, answering from threads of its own
// from its construction until Stop or its destruction. It records every request before it answers
// it, and answers with the first of these that fits:
//   1. the page set with SetPage for exactly the request's target, whatever the method;
//   2. a route added with Get or Post whose pattern matches the whole path (the request's
//      matches hold the groups);
//   3. the routes every server has, for any method:
//        /echo   "echo";
//        /held   "held", once Release has been called;
//        /stall  the head of a body of kStallBytes, then nothing until Release;
//        /drip   one byte every 100 ms, kDripBytes in all, cut short by Release;
//   4. the sample catalog, as kinovra-sample-site answers: under "/" the page that the parameter
//      m names, and the catalog's 404 page for any other target.
class LoopbackServer
{
public:
    static constexpr std::size_t kStallBytes = 100;
    static constexpr std::size_t kDripBytes = 600;

    explicit LoopbackServer(LoopbackOptions options = {});
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False when no port could be bound; nothing is served then.
    bool Bound() const;
    int Port() const;
    // "http://<host>:<port>"
    std::string BaseAddress() const;
    // The base address followed by target ("/echo", "/?m=...").
    std::string Url(const std::string& target) const;

    // body goes out as given, zero bytes included.
    void SetPage(const std::string& target, std::string body);
    void Get(const std::string& pattern, httplib::Server::Handler handler);
    void Post(const std::string& pattern, httplib::Server::Handler handler);

    // /held, /stall and /drip hold back until Release; Hold makes them hold back again. They
    // start held.
    void Hold();
    void Release();

    // Every request so far, in order of arrival; Requests gives their targets alone.
    std::vector<SeenRequest> Seen() const;
    std::vector<std::string> Requests() const;
    void ClearRequests();

    // Releases what is held, stops listening and waits for the requests in progress; later
    // connections are refused.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kinovra
