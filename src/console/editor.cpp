/*
 * Line editing on the console, and the prompts built on it for strings, numbers, dates, file names
 * and lists of file specs. One loop, edit_line, reads keys, changes a caller-owned character
 * buffer and redraws a horizontally scrolling field; its option bits decide which keys it handles
 * itself and which end the edit and go back to the caller. The prompts lend it a buffer, then turn
 * the key and the text into a result. Cancelling is reported through the shared flag edit_aborted,
 * which each edit_line call clears on entry, so it must be read before the next edit begins. The
 * list editor lays its entries out as a grid of cells, runs edit_line on one cell at a time and
 * uses the returned key to choose the next cell.
 */
#include "console/editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "catalogue/helpers.h"
#include "config/settings.h"

// Kept from one edit to the next: edit_line toggles it on Insert and never resets it.
bool insert_mode = false;
bool edit_aborted = false;
// Tells a rejected number from a real answer, since get_number returns the default value in both
// cases where nothing usable was typed.
bool number_error = false;
// While this is null, prompt_file_name neither mentions TAB nor lets it end the edit.
FileNamePopup file_name_popup = nullptr;

namespace {

// Gives the macro text for a letter of either case, or null for anything else. The pointer refers
// to the string inside settings, so it holds only until that string is changed.
const char* settings_macro(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return nullptr;
    return settings.macros[static_cast<std::size_t>(letter - 'A')].c_str();
}

int settings_date_style() { return settings.dateStyle; }

// ASCII letters only; CP437 bytes from 0x80 up pass through unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The test for 0 is needed because strchr also finds the terminating zero of its string, which
// would make the end of the text count as a delimiter.
bool is_delimiter(char c) { return c != 0 && std::strchr(" .,;-\\/", c) != nullptr; }

// Both texts are 12 characters long, so one fully covers the other. Starting 13 columns from the
// right they fill columns 67 to 78 of an 80-column screen and leave the last cell alone. The
// cursor goes back to where it was, but the attribute ends as normal whatever it was before.
void show_insert_state()
{
    int column = cursor_column();
    int row = cursor_row();
    goto_xy(console.columns - 13, console.rows - 1);
    select_attribute(ATTR_STATUS);
    put_text(insert_mode ? " INSERT  ON " : " INSERT OFF ");
    select_attribute(ATTR_NORMAL);
    goto_xy(column, row);
}

}  // namespace

// Callers may point this at another source of macros; with null, an Alt+letter key inserts
// nothing.
MacroLookup macro_lookup = settings_macro;

// Edits buffer in place and returns the key that ended the edit. The buffer must hold max_length +
// 1 bytes and be zero-terminated on entry. Inside the loop pos stays an offset into the text and
// scroll is the offset shown in the first column of the field; the top of each pass brings the two
// into line and redraws, so the key handlers only change the state and continue. A negative column
// means the field starts at the present cursor, and row is then ignored.
KeyCode edit_line(int max_length, int width, int column, int row, char* buffer, int options)
{
    edit_aborted = false;
    if (max_length < 0)
        max_length = 0;
    if (width < 1)
        width = 1;
    int length = static_cast<int>(std::strlen(buffer));
    if (length > max_length) {
        length = max_length;
        buffer[length] = 0;
    }
    int pos = (options & EDIT_CURSOR_AT_END) ? length : 0;
    if (column < 0) {
        column = cursor_column();
        row = cursor_row();
    }
    const int step = std::max(1, width / 3);
    int scroll = pos > width ? pos - width : 0;
    // When the whole text fits, the field never scrolls, and the cursor may stand one column past
    // it once the text is full.
    const bool can_scroll = max_length > width;
    // With the placeholder option, whatever the caller has put on the screen stays visible until a
    // key may change the text.
    bool redraw = !(options & EDIT_BLANK_PLACEHOLDER);
    bool placeholder = (options & EDIT_BLANK_PLACEHOLDER) && length == 0;
    int drawn_scroll = scroll;

    for (;;) {
        if (scroll < 0)
            scroll = 0;
        while (pos < scroll)
            scroll = std::max(0, scroll - step);
        // With width 30 the step is 10: typing the 30th character puts pos at 30, scroll becomes
        // 10 and the cursor lands in field column 20, with room to go on before the next shift.
        while (can_scroll && pos - scroll >= width)
            scroll += step;
        if (scroll != drawn_scroll || redraw) {
            goto_xy(column, row);
            put_field(width, buffer + std::min(scroll, length));
            drawn_scroll = scroll;
            redraw = false;
        }
        goto_xy(column + pos - scroll, row);
        KeyCode key = get_key();
        // Extended keys have a low byte of 0 and are left alone. The cast to unsigned char keeps a
        // byte from 0x80 up from sign-extending into the high byte, which would turn it into
        // another key code.
        if ((options & EDIT_UPPER) && (key & 0xFF) != 0)
            key = static_cast<KeyCode>((key & 0xFF00) | static_cast<unsigned char>(upper(static_cast<char>(key & 0xFF))));
        const bool moves_return = (options & EDIT_RETURN_MOVES) != 0;

        switch (key) {
        // Both codes are returned as KC_ENTER so that callers need one test. This is the only exit
        // that moves to a new line; after any other key the caller must do so itself.
        case KC_ENTER:
        case KC_LINE_FEED:
            new_line();
            return KC_ENTER;
        case KC_CTRL_R:
            return KC_CTRL_R;
        // The buffer keeps the changes made so far; restoring or dropping them is up to the
        // caller.
        case KC_ESC:
            edit_aborted = true;
            return KC_ESC;
        case KC_HOME:
            // With EDIT_RETURN_MOVES a movement key leaves the field only when it can move no
            // further: the first Home goes to the start of the text, the second one goes to the
            // caller.
            if (moves_return && pos == 0)
                return key;
            pos = 0;
            scroll = 0;
            continue;
        case KC_END:
            if (moves_return && pos == length)
                return key;
            pos = length;
            continue;
        case KC_LEFT:
            if (pos > 0)
                --pos;
            else if (moves_return)
                return key;
            continue;
        case KC_RIGHT:
            if (pos < length)
                ++pos;
            else if (moves_return)
                return key;
            continue;
        case KC_UP:
        case KC_DOWN:
            if (moves_return)
                return key;
            continue;
        case KC_PGUP:
            pos = std::max(0, pos - width + 5);
            continue;
        case KC_PGDN:
            pos = std::min(length, pos + width - 5);
            // In a field narrower than 5 the step is negative: width 3 at pos 0 gives -2.
            if (pos < 0)
                pos = 0;
            continue;
        case KC_CTRL_LEFT:
            if (pos == 0) {
                if (moves_return)
                    return key;
                continue;
            }
            --pos;
            while (pos > 0 && is_delimiter(buffer[pos]))
                --pos;
            while (pos > 0 && !is_delimiter(buffer[pos]))
                --pos;
            continue;
        case KC_CTRL_RIGHT:
            if (pos >= length) {
                if (moves_return)
                    return key;
                continue;
            }
            while (pos < length && is_delimiter(buffer[pos]))
                ++pos;
            while (pos < length && !is_delimiter(buffer[pos]))
                ++pos;
            if (pos < length)
                ++pos;  // just after the delimiter: the start of the next word
            continue;
        case KC_CTRL_END:
            buffer[pos] = 0;
            length = pos;
            redraw = true;
            continue;
        case KC_INSERT:
            insert_mode = !insert_mode;
            show_insert_state();
            continue;
        case KC_DELETE:
            if (pos < length) {
                // From pos + 1 to the terminator is length - pos bytes, so the terminating zero
                // moves along with the text.
                std::memmove(buffer + pos, buffer + pos + 1, static_cast<std::size_t>(length - pos));
                --length;
                redraw = true;
            }
            continue;
        default:
            break;
        }

        if (placeholder) {
            // The caller's placeholder (or the old value shown) goes at the
            // first key that may change the text.
            goto_xy(column, row);
            put_blanks(width);
            placeholder = false;
            redraw = true;
        }
        const int low = key & 0xFF;
        // A low byte of 0 marks an extended key. EDIT_RETURN_EXTENDED is tested first, so with it
        // even Alt+letter goes to the caller instead of expanding a macro.
        if (low == 0) {
            if (options & EDIT_RETURN_EXTENDED)
                return key;
            char letter = alt_letter(key);
            if ((options & EDIT_MACROS) && letter != 0) {
                const char* macro = macro_lookup ? macro_lookup(letter) : nullptr;
                if (macro) {
                    // The macro is added at the end of the text, not at the cursor, and is cut off
                    // without a beep when max_length is reached.
                    for (const char* m = macro; *m && length < max_length; ++m)
                        buffer[length++] = (options & EDIT_UPPER) ? upper(*m) : *m;
                    buffer[length] = 0;
                }
                pos = length;
                redraw = true;
                continue;
            }
            if (options & EDIT_BEEP_CONTROLS) {
                beep();
                continue;
            }
            return key;
        }
        if (low == KC_BACKSPACE) {
            if (pos > 0) {
                --pos;
                // Without this the cursor would sit on the first column of the field, with the
                // characters about to be erased next hidden to its left.
                if (pos <= scroll)
                    scroll = std::max(0, scroll - step);
                std::memmove(buffer + pos, buffer + pos + 1, static_cast<std::size_t>(length - pos));
                --length;
                redraw = true;
            }
            continue;
        }
        if (low == KC_TAB && (options & EDIT_TAB_RETURNS))
            return KC_TAB;
        if (low >= 32) {
            if (pos <= max_length - 1) {
                char c = static_cast<char>(low);
                if (insert_mode) {
                    // The length passed on never exceeds max_length, so inserting into a full text
                    // cannot grow it past the buffer. The length is then measured again instead of
                    // being assumed to have grown by one.
                    insert_char(buffer, c, static_cast<std::size_t>(pos),
                                static_cast<std::size_t>(std::min(length + 1, max_length)));
                    length = static_cast<int>(std::strlen(buffer));
                } else {
                    buffer[pos] = c;
                    // Overtyping lengthens the text only at its end, where the terminator just
                    // overwritten has to be put back.
                    if (pos == length)
                        buffer[++length] = 0;
                }
                ++pos;
                redraw = true;
            } else {
                beep();
            }
            continue;
        }
        if (options & EDIT_BEEP_CONTROLS) {
            beep();
            continue;
        }
        // Without EDIT_BEEP_CONTROLS, unhandled control keys end the edit; the list editor gets
        // its Ctrl-A and Ctrl-E this way.
        return key;
    }
}

// Runs the edit on a copy with room for max_length characters; longer text is cut. The copy is
// written back whatever key ended the edit, so after Esc the string holds the partly edited text.
KeyCode edit_line(int max_length, int width, int column, int row, std::string& text, int options)
{
    if (max_length < 0)
        max_length = 0;
    std::vector<char> buffer(static_cast<std::size_t>(max_length) + 1, 0);
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(max_length));
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = 0;
    KeyCode key = edit_line(max_length, width, column, row, buffer.data(), options);
    text = buffer.data();
    return key;
}

// Reads a string at the cursor. An empty answer and a cancelled one both give an empty result;
// edit_aborted tells them apart, and it is also set when memory runs out. With these options the
// edit can end only by Enter, Ctrl-R or Esc, and Ctrl-R accepts the text just as Enter does.
HeapString getname(int max_length, bool upper_case, const char* default_text)
{
    console.output_below_menu = true;
    HeapString result;
    if (max_length < 0)
        max_length = 0;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(max_length) + 1]);
    if (!buffer) {
        show_message("Out of memory in getname");
        edit_aborted = true;
        return result;
    }
    buffer[0] = 0;
    if (default_text) {
        std::size_t n = std::min(std::strlen(default_text), static_cast<std::size_t>(max_length));
        std::memcpy(buffer.get(), default_text, n);
        buffer[n] = 0;
    }
    // One column is kept free at the right edge. If that leaves no room for a field, it moves to
    // the next line.
    int width = console.columns - cursor_column() - 1;
    if (width < 1) {
        new_line();
        width = console.columns - 1;
    }
    int options = EDIT_MACROS | EDIT_BEEP_CONTROLS | (upper_case ? EDIT_UPPER : 0);
    KeyCode key = edit_line(max_length, width, -1, 0, buffer.get(), options);
    if (key == KC_ESC) {
        // The message is 23 characters long. On 80 columns it still fits from column 56, where 24
        // cells remain; from column 57 it starts on a new line.
        if (console.columns - cursor_column() < 24)
            new_line();
        put_prompt("*** Command aborted ***\n");
        buffer[0] = 0;
    }
    if (buffer[0] != 0 && !result.assign(buffer.get())) {
        show_message("Out of memory in getname");
        edit_aborted = true;
    }
    return result;
}

// Returns default_value on Esc, on an empty answer and on a bad one; only the bad one beeps and
// sets number_error. The width is also the longest answer, so the field never scrolls.
int32_t get_number(int32_t default_value, int width)
{
    number_error = false;
    if (width < 1)
        width = 1;
    std::vector<char> buffer(static_cast<std::size_t>(width) + 1, 0);
    KeyCode key = edit_line(width, width, -1, 0, buffer.data(),
                            EDIT_MACROS | EDIT_BLANK_PLACEHOLDER | EDIT_BEEP_CONTROLS);
    if (key == KC_ESC || buffer[0] == 0)
        return default_value;
    long value = 0;
    char after = 0;
    // The extra %c catches trailing characters: "12" converts one item and is accepted, "12x"
    // converts two and is refused.
    if (std::sscanf(buffer.data(), "%ld%c", &value, &after) == 1 && value >= INT32_MIN
        && value <= INT32_MAX)
        return static_cast<int32_t>(value);
    beep();
    number_error = true;
    return default_value;
}

// Asks until the answer is a valid date, or is empty or cancelled, which both give default_date.
// The caller has to look at edit_aborted to tell those two apart.
uint16_t read_date_limit(const char* word, uint16_t default_date)
{
    static const char* const style_names[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "dd/mm/yy"};
    int style = settings_date_style();
    if (style < 0 || style > 3)
        style = 0;
    for (;;) {
        put_strings(true, {"Enter ", word ? word : "", " date (", style_names[style], "): (no limit)"});
        // "(no limit)" is 10 characters long, so the answer field starts where that text starts.
        goto_xy(std::max(0, cursor_column() - 10), cursor_row());
        HeapString answer = getname(10, true, "");
        if (!answer)
            return default_date;
        int a = 0, b = 0, c = 0;
        if (std::sscanf(answer.get(), "%d/%d/%d", &a, &b, &c) == 3) {
            int month = a, day = b, year = c;
            if (style == 1 || style == 3) {
                day = a;
                month = b;
            } else if (style == 2) {
                year = a;
                month = b;
                day = c;
            }
            // Brings the year to a count from 1900: 95 stays 95, 25 becomes 125 and 2025 also
            // becomes 125.
            if (year < 80)
                year += 100;
            if (year > 1900)
                year -= 1900;
            // Out-of-range parts would spill into the neighbouring bit fields
            // of the packed date and give a limit nobody typed.
            if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 80 && year <= 207)
                return static_cast<uint16_t>((year - 80) * 512 + month * 32 + (day & 31));
        }
        put_line("\nInvalid date");
    }
}

// Returns 0 with both limits set, or 1 when either prompt was cancelled, and then neither argument
// has been touched. The defaults 0 and 0xFFFF lie outside the packed values a typed date can give,
// so an open end excludes no valid date.
int read_date_range(uint16_t& earliest, uint16_t& latest)
{
    uint16_t first = read_date_limit("earliest", 0);
    if (edit_aborted)
        return 1;
    uint16_t last = read_date_limit("latest", 0xFFFF);
    if (edit_aborted)
        return 1;
    earliest = first;
    latest = last;
    return 0;
}

// Returns the key that ended the edit, with the text in name. TAB runs the popup, which may change
// name, and the edit then resumes in the same place.
KeyCode prompt_file_name(int which, std::string& name)
{
    const bool output = which == PROMPT_CONFIG_OUTPUT || which == PROMPT_DATABASE_OUTPUT;
    const bool database = which == PROMPT_DATABASE_INPUT || which == PROMPT_DATABASE_OUTPUT;
    const bool popup = file_name_popup != nullptr;
    put_strings(true, {"Enter/edit ", output ? "output" : "input",
                       database ? " database file name" : " configuration file name",
                       popup ? ", TAB popup," : "", " or ", "ESC", ":\n"});
    int column = cursor_column();
    int row = cursor_row();
    int options = EDIT_MACROS | EDIT_UPPER | EDIT_BEEP_CONTROLS | (popup ? EDIT_TAB_RETURNS : 0);
    for (;;) {
        KeyCode key = edit_line(60, 60, column, row, name, options);
        if (key != KC_TAB || !popup)
            return key;
        file_name_popup(name);
        // edit_line cleared the flag before it returned TAB, so if it is set here the popup was
        // cancelled.
        if (edit_aborted)
            return KC_ESC;
        options |= EDIT_CURSOR_AT_END;
    }
}

// Counts from 0 and returns null past the end; the grid code relies on that to recognise the free
// slot.
FileSpec* find_list(int n, const FileSpecList& list)
{
    if (n < 0) {
        show_message("find_list called with n < 0");
        return list.first();
    }
    FileSpec* spec = list.first();
    while (spec && n-- > 0)
        spec = spec->next;
    return spec;
}

namespace {

// Cells are numbered down the columns: index 45 is column 2, row 5, drawn at screen column 30.
// Each cell shows 12 characters, enough for NAME.EXT with 8 and 3, and the remaining 3 separate
// the columns.
constexpr int GRID_ROWS = 20;
constexpr int GRID_COLUMNS = 5;
constexpr int GRID_CELLS = GRID_ROWS * GRID_COLUMNS;
constexpr int CELL_WIDTH = 15;

std::string spec_text(const FileSpec& spec)
{
    if (spec.deleted())
        return std::string();
    std::string text = spec.name;
    text += '.';
    text += spec.ext;
    return text;
}

void draw_cell(int index, const FileSpec* spec)
{
    goto_xy((index / GRID_ROWS) * CELL_WIDTH, index % GRID_ROWS);
    if (!spec)
        put_blanks(12);
    else if (spec->deleted())
        put_field(12, "(deleted)");
    else
        put_field(12, spec_text(*spec));
}

// Entries past the hundredth stay in the list but are not drawn. The help line is 60 characters
// long without its markers, so on 80 columns it ends before the insert indicator on the same row.
void draw_grid(const FileSpecList& list)
{
    clear_screen();
    int index = 0;
    for (const FileSpec* s = list.first(); s && index < GRID_CELLS; s = s->next, ++index)
        draw_cell(index, s);
    goto_xy(0, console.rows - 1);
    put_text("^R - \fR\tedraw,  ^A - delete \fA\tll, ^E - delete \fE\tntry, F10 - done");
}

// Stores typed NAME.EXT over the entry at `index`, or appends it when the
// index is the free slot. False when memory ran out.
bool store(FileSpecList& list, int index, const char* text)
{
    FileSpec* spec = find_list(index, list);
    if (spec) {
        FileSpec parsed;
        split_file_spec(text, parsed);
        // Only the two text fields are copied; copying the whole struct would overwrite the link
        // to the next entry.
        std::memcpy(spec->name, parsed.name, sizeof spec->name);
        std::memcpy(spec->ext, parsed.ext, sizeof spec->ext);
        return true;
    }
    if (text[0] == 0)
        return true;
    if (!list.append_spec(text)) {
        show_message("Out of memory in get_list");
        edit_aborted = true;
        return false;
    }
    return true;
}

// Edits the list as a grid, where index runs from 0 to count and index == count is the free slot
// that takes a new entry. Leaving a cell by any key except Ctrl-A, Ctrl-E and Esc first stores its
// text. Deleted entries stay linked, so that the other cells keep their places, until F10, Esc or
// Ctrl-R removes them.
FileSpecList full_screen_list(FileSpecList list)
{
    draw_grid(list);
    int index = 0;
    for (;;) {
        int count = static_cast<int>(list.count());
        // Needed on every pass because the list may have shrunk; it also stops at the last cell
        // when the grid is full and has no free slot.
        index = std::min(index, std::min(count, GRID_CELLS - 1));
        int column = index / GRID_ROWS;
        int row = index % GRID_ROWS;
        FileSpec* spec = find_list(index, list);
        char buffer[13] = {};
        if (spec) {
            std::string text = spec_text(*spec);
            std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
        }
        int options = EDIT_MACROS | EDIT_UPPER | EDIT_RETURN_MOVES
                      | ((spec && spec->deleted()) ? EDIT_BLANK_PLACEHOLDER : 0);
        KeyCode key = edit_line(12, 12, column * CELL_WIDTH, row, buffer, options);

        // These keys are handled before store, which would otherwise write the text of the cell
        // back over the entry.
        if (key == KC_CTRL_A) {
            list.clear();
            draw_grid(list);
            index = 0;
            continue;
        }
        if (key == KC_CTRL_E) {
            if (spec) {
                spec->name[0] = 0;
                spec->ext[0] = 0;
            }
            draw_cell(index, spec);
            continue;
        }
        // Drops only the text of the current cell; cells left earlier have already been stored.
        // edit_aborted remains set for the caller.
        if (key == KC_ESC) {
            clear_screen();
            list.remove_deleted();
            return list;
        }
        if (!store(list, index, buffer))
            return list;
        // Counted again because store may have appended an entry, which moves the free slot on by
        // one.
        count = static_cast<int>(list.count());
        draw_cell(index, find_list(index, list));
        int next = index;
        switch (key) {
        case KC_F10:
            clear_screen();
            list.remove_deleted();
            return list;
        case KC_CTRL_R:
            list.remove_deleted();
            draw_grid(list);
            continue;
        case KC_ENTER:
            index = std::min(index + 1, count);
            continue;
        case KC_HOME:
            next = 0;
            break;
        case KC_END:
            next = count;
            break;
        case KC_UP:
            // Up and Down wrap within the column. With 5 entries, Up from row 0 tries row 19 and
            // is pulled back to the free slot in row 5; Down from there returns to row 0.
            row = row == 0 ? GRID_ROWS - 1 : row - 1;
            if (column * GRID_ROWS + row > count)
                row = count - column * GRID_ROWS;
            index = column * GRID_ROWS + row;
            continue;
        case KC_DOWN:
            row = row == GRID_ROWS - 1 ? 0 : row + 1;
            if (column * GRID_ROWS + row > count)
                row = 0;
            index = column * GRID_ROWS + row;
            continue;
        case KC_LEFT:
            // Wraps to the last column that has an entry in this row. With 45 entries, row 3 gives
            // 41 / 20 = 2, index 43, while row 5 gives 39 / 20 = 1, index 25.
            column = column == 0 ? (count - row - 1) / GRID_ROWS : column - 1;
            next = column * GRID_ROWS + row;
            break;
        case KC_RIGHT:
            column = column + 1;
            if (column >= GRID_COLUMNS || column * GRID_ROWS + row > count)
                column = 0;
            index = column * GRID_ROWS + row;
            continue;
        case KC_CTRL_LEFT:
            next = row;
            break;
        case KC_CTRL_RIGHT:
            next = ((count - row - 1) / GRID_ROWS) * GRID_ROWS + row;
            break;
        default:
            beep();
            continue;
        }
        // Moves that would pass the free slot leave the position unchanged.
        if (next >= 0 && next <= count && next < GRID_CELLS)
            index = next;
    }
}

}  // namespace

// Takes over the list and returns the one to use from now on. In line mode the specs typed replace
// it, so an empty first answer gives an empty list, while Esc hands the old one back.
FileSpecList get_list(FileSpecList list, bool full_screen)
{
    if (full_screen)
        return full_screen_list(std::move(list));
    put_prompt("Hit TAB to edit filespec's in full-screen display\n");
    FileSpecList typed;
    bool any = false;
    for (;;) {
        put_prompt("Filespec:");
        char buffer[13] = {};
        KeyCode key;
        // Function keys and other controls end edit_line too. The buffer is kept, so the edit
        // resumes with what was typed.
        do
            key = edit_line(12, 12, 10, cursor_row(), buffer, EDIT_MACROS | EDIT_UPPER);
        while (key != KC_ENTER && key != KC_TAB && key != KC_ESC);
        if (key == KC_TAB) {
            new_line();
            // Specs already typed go into the grid; if there are none, the caller's list is edited
            // instead.
            return full_screen_list(any ? std::move(typed) : std::move(list));
        }
        if (key == KC_ESC) {
            // A cancelled edit keeps the list the caller had.
            new_line();
            return list;
        }
        if (buffer[0] == 0)
            return typed;
        if (!typed.append_spec(buffer)) {
            show_message("Out of memory in get_list");
            edit_aborted = true;
            return typed;
        }
        any = true;
        // 100 entries are as many as the grid has cells, so prompting stops and the full list is
        // shown there.
        if (typed.count() >= 100)
            return full_screen_list(std::move(typed));
    }
}
