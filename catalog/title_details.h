#pragma once

#include "catalog/window_controls.h"
#include "text/site_base_cipher.h"
#include "text/text.h"

namespace kinovra {

// A field of a title page longer than this is no real page's (their fields are a few hundred
// bytes at most): only its first kMaxTitleFieldBytes bytes are shown, cut before a character
// that would not fit whole. A hostile page with a name of millions of characters on one line
// would otherwise keep the content box laying that line out, the window frozen meanwhile.
inline constexpr int kMaxTitleFieldBytes = 16 * 1024;

// The four labelled lines of a title page, joined by CR LF: its name, poster address, play
// address and magnet link, each cut out of the whole page (and bounded by kMaxTitleFieldBytes);
// an empty field leaves its label alone.
Text TitleDetailsText(const Text& pageText);

// The clean-up of the content box, one pass at a time in this order: every double quote deleted,
// every "value=" deleted, every "checked=" made CR LF; letters in any case. Each pass reads the
// box anew, so the passes are applied one by one to what the previous one left. pass runs from 0
// to kTitleCleanUpPasses - 1.
inline constexpr int kTitleCleanUpPasses = 3;
Text CleanUpTitleDetails(const Text& boxText, int pass);

// The report list's click handler: fetches the page of the selected row's title (the site's base
// address itself when no row is selected), writes its details into the content box, then cleans
// up the box's whole text: quotes and "value=" deleted, "checked=" made a line break.
void ShowTitleDetails(WindowControls& ui, const Text& siteBaseCipher = kSiteBaseCipher);

} // namespace kinovra
