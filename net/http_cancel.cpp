#include "net/http_cancel.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace kinovra {
namespace {

std::atomic<HttpGeneration> g_generation{ 0 };

// Guards the list of transfers to wake and orders the move to a new generation against their
// registration.
std::mutex g_wake_mutex;
std::vector<void*> g_wakes;

} // namespace

HttpGeneration CurrentHttpGeneration()
{
    return g_generation.load();
}

bool HttpCancelled(HttpGeneration generation)
{
    return g_generation.load() != generation;
}

HttpCancelWake::HttpCancelWake(void* multi)
    : multi_(multi)
{
    std::lock_guard lock(g_wake_mutex);
    g_wakes.push_back(multi_);
}

HttpCancelWake::~HttpCancelWake()
{
    std::lock_guard lock(g_wake_mutex);
    g_wakes.erase(std::find(g_wakes.begin(), g_wakes.end(), multi_));
}

void CancelHttpRequests()
{
    std::lock_guard lock(g_wake_mutex);
    ++g_generation;
    // Wakes the transfer's curl_multi_poll at once, or its next one if it is not waiting yet;
    // safe from any thread while the handle lives, which the lock ensures.
    for (void* multi : g_wakes)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

} // namespace kinovra
