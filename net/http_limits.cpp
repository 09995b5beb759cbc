#include "net/http_limits.h"

#include <mutex>

namespace kinovra::detail {
namespace {

std::mutex g_limitsMutex;
HttpLimits g_limits;

} // namespace

void SetHttpLimitsForTesting(const HttpLimits& limits)
{
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

HttpLimits CurrentHttpLimits()
{
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

} // namespace kinovra::detail
