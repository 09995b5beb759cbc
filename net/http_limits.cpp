/*
 * Holds the current limits behind a mutex; each read returns a copy, so a caller sees one whole
 * set.
 */
#include "net/http_limits.h"

#include <mutex>

namespace kinovra::detail {
namespace {

std::mutex g_limits_mutex;
HttpLimits g_limits;

} // namespace

void SetHttpLimitsForTesting(const HttpLimits& limits)
{
    std::lock_guard lock(g_limits_mutex);
    g_limits = limits;
}

HttpLimits CurrentHttpLimits()
{
    std::lock_guard lock(g_limits_mutex);
    return g_limits;
}

} // namespace kinovra::detail
