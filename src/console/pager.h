#pragma once

// The page stop of on-screen listings, and the "--More--" stop of plain
// scrolling output.

#include <cstdint>

// The listing runs on without output until its last page (End in the pager).
extern bool skip_mode;

// Toggles the tag of a file in the tagging display (supplied by tagging).
using TagToggle = void (*)(unsigned file_index);
extern TagToggle pager_tag_toggle;

// The stop after a full page of a screen listing. `position` is the
// SelectionList entry at which the listing continues; it is set to the next
// entry to format minus one. `page` has already been advanced past the page
// on screen (2 = the first page is shown). `selection`/`count` are the
// SelectionList entries with their LIST_MARK page starts; `line_map` holds
// the file index shown on each screen row or NO_INDEX (one entry per row).
// True = stop the listing, false = go on.
bool pager(int& position, int& page, bool at_end, const uint16_t* selection, unsigned count,
           bool tagging, uint16_t* line_map);

// "--More--" on the bottom line, a key, then a cleared screen.
void more_prompt();
