#pragma once

#include "text/text.h"

namespace kinovra {

// True when address and base both parse as URLs and have the same scheme and host (both
// compared without case), zone of an IPv6 host and port (the scheme's default when none is
// written). Both are read exactly as a request reads its URL: as WireUrl gives them to libcurl,
// and by libcurl's own parser, so a user name and password before an "@" do not count as the
// host, and an address without a scheme is guessed as the request would guess it. An empty or
// malformed address or base gives false.
bool SameOrigin(const Text& address, const Text& base);

} // namespace kinovra
