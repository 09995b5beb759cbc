#pragma once

#include <chrono>
#include <cstddef>

// Limits that keep a request from hanging or from growing without end. A request that hits one
// fails like any other: its result is the empty text.
namespace kinovra {

// A connection not made within this long is given up.
inline constexpr std::chrono::seconds kHttpConnectTimeout{ 15 };
// A transfer slower than 1 byte/s for this long is given up.
inline constexpr std::chrono::seconds kHttpStallTime{ 30 };
// A request not ended this long after it started is given up, however fast its body arrives.
inline constexpr std::chrono::seconds kHttpRequestTimeout{ 120 };
// A body larger than this, counted after any content encoding is undone, is a failed request.
inline constexpr std::size_t kHttpMaxBodyBytes = std::size_t{ 64 } << 20;

namespace detail {

struct HttpLimits
{
    std::chrono::milliseconds connect = kHttpConnectTimeout;
    std::chrono::seconds stall = kHttpStallTime;
    std::chrono::milliseconds request = kHttpRequestTimeout;
    std::size_t maxBodyBytes = kHttpMaxBodyBytes;
};

// Test seam: other limits, so that a test of a limit runs in a moment. They apply to the
// requests sent after the call; SetHttpLimitsForTesting({}) restores the shipped ones.
void SetHttpLimitsForTesting(const HttpLimits& limits);
HttpLimits CurrentHttpLimits();

} // namespace detail
} // namespace kinovra
