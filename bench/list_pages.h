#pragma once

namespace kinovra {

// The list page that the conversion and extraction figures use, and bench/peer.py with them:
// page 1 of the sample catalogue with this many rows is about 5 MB; ten times as many rows make
// the page ten times larger.
inline constexpr int kPeerPageRows = 20700;

// The title whose page the field cuts are measured on.
inline constexpr int kPeerTitlePlace = 0;

} // namespace kinovra
