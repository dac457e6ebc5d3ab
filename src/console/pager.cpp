/*
 * Halts a screen listing after a page, reads keys and tells the caller where to go on. The answer
 * travels back through position, page and skip_mode, while the return value says only whether to
 * stop. In a tagging display line_map ties screen rows to files: the bar moves by comparing its
 * entries, Space passes the entry under the bar to pager_tag_toggle, and the map is emptied when
 * the key loop ends so that no row keeps a stale file.
 */
#include "console/pager.h"

#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"

bool skip_mode = false;
TagToggle pager_tag_toggle = nullptr;

namespace {

bool settings_inverted_pages() { return settings.invertPageKeys != 0; }

constexpr int BAR_WIDTH = 12;

void paint_row(int row, const uint16_t* line_map)
{
    uint16_t file = line_map[row];
    // NO_INDEX and the table bounds are tested before file_at, so a row without a file is painted
    // normal.
    bool tagged = file != NO_INDEX && catalogue.files && file < catalogue.fileCount
                  && file_at(file).is_tagged();
    goto_xy(0, row);
    paint_cells(console.columns, tagged ? PAINT_HIGHLIGHT : PAINT_NORMAL);
}

void paint_bar(int row)
{
    goto_xy(0, row);
    paint_cells(BAR_WIDTH, PAINT_SELECTOR);
}

// The next row below `bar` that shows a different file, or `bar`.
int row_below(int bar, const uint16_t* line_map, int rows)
{
    // A file can fill several rows, so rows with the same index are stepped over: with 5, 5, 7 and
    // the bar on row 0 the answer is row 2.
    uint16_t current = line_map[bar];
    for (int r = bar + 1; r < rows; ++r)
        if (line_map[r] != NO_INDEX && line_map[r] != current)
            return r;
    return bar;
}

// The first row of the nearest entry above `bar`, or `bar`.
int row_above(int bar, const uint16_t* line_map)
{
    uint16_t current = line_map[bar];
    for (int r = bar - 1; r >= 0; --r) {
        if (line_map[r] != NO_INDEX && line_map[r] != current) {
            // The search meets an entry at its last row: with 5, 5, 7 and the bar on row 2 it
            // stops at row 1 and walks up to row 0.
            while (r > 0 && line_map[r - 1] == line_map[r])
                --r;
            return r;
        }
    }
    return bar;
}

}  // namespace

bool pager(int& position, int& page, bool at_end, const uint16_t* selection, unsigned count,
           bool tagging, uint16_t* line_map)
{
    const bool first_page = page < 3;
    // A listing that fits one page needs no paging keys, but a tagging display still needs the
    // loop below for its bar.
    if (at_end && first_page && !tagging) {
        return_to_menu_prompt();
        return true;
    }
    if (skip_mode) {
        position -= 1;
        return false;
    }
    const int rows = console.rows;
    const bool inverted = settings_inverted_pages();
    const char* back = inverted ? "PgDn" : "PgUp";
    const char* forward = inverted ? "PgUp" : "PgDn";

    goto_xy(0, rows - 1);
    select_attribute(ATTR_HIGHLIGHT);
    std::string text;
    if (first_page)
        text = std::string("---Top: ") + forward;
    else if (at_end)
        text = std::string("---End: ") + back;
    else
        text = std::string("---") + back + ", " + forward;
    text += " or Q for menu---";
    put_text(text);
    if (tagging) {
        put_text("   Tagged");
        select_attribute(ATTR_NORMAL);
        put_text("   Not tagged (space toggles)");
    }
    select_attribute(ATTR_NORMAL);
    clear_to_eol();

    int bar = 2;
    if (tagging && line_map && rows > 2)
        paint_bar(bar);

    int restart = position;
    bool stop = false;
    for (bool done = false; !done;) {
        KeyCode key = get_key();
        switch (key) {
        case KC_ESC:
        case 'Q':
        case 'q':
            stop = true;
            done = true;
            break;
        case KC_PGDN:
            if (!at_end)
                done = true;
            break;
        case KC_PGUP: {
            if (first_page)
                break;
            // Two back, because page is already one past the page shown: on page 3 it holds 4 and
            // becomes 2.
            page -= 2;
            // The first mark below the current position starts the page on
            // screen; the second starts the page before it.
            int marks = 0;
            int found = 0;
            // With pages starting at 0, 20 and 40 and position 60, marks 40 and 20 are met and
            // restart is 20. With position 40 only mark 20 is met, since the loop ends before
            // entry 0, and found stays 0, the first page.
            for (int i = position - 1; i > 0; --i) {
                if (static_cast<unsigned>(i) < count && (selection[i] & LIST_MARK) && ++marks == 2) {
                    found = i;
                    break;
                }
            }
            restart = found;
            done = true;
            break;
        }
        case KC_HOME:
            page = 1;
            restart = 0;
            done = true;
            break;
        case KC_END:
            if (!at_end) {
                skip_mode = true;
                done = true;
            }
            break;
        case KC_SPACE:
            if (!tagging || !line_map)
                break;
            if (line_map[bar] != NO_INDEX && pager_tag_toggle)
                pager_tag_toggle(line_map[bar]);
            // The prompt on the last row keeps its own colours.
            for (int r = 0; r < rows - 1; ++r)
                paint_row(r, line_map);
            // The repaint above wiped the bar; the Down step draws it again, even when there is no
            // row to move to.
            [[fallthrough]];
        case KC_DOWN:
            if (tagging && line_map) {
                int next = row_below(bar, line_map, rows);
                paint_row(bar, line_map);
                bar = next;
                paint_bar(bar);
            }
            break;
        case KC_UP:
            if (tagging && line_map) {
                int next = row_above(bar, line_map);
                paint_row(bar, line_map);
                bar = next;
                paint_bar(bar);
            }
            break;
        default:
            break;
        }
    }
    if (tagging && line_map)
        for (int r = 0; r < rows; ++r)
            line_map[r] = NO_INDEX;
    if (!stop)
        position = restart - 1;
    return stop;
}

void more_prompt()
{
    show_message("--More--", MSG_BOTTOM | MSG_NO_BEEP);
    clear_screen();
}
