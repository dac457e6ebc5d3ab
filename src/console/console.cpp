/*
 * Drives a text screen along two paths: a video method stores characters and attributes as cells
 * that are presented later, while METHOD_DOS sends text and escape sequences to the stream. The
 * text writers meet in write_cell, which makes room first and then advances console.cursor, the
 * logical position both paths share. Key reads take console.key_queue before the terminal and
 * present pending output before they wait. console_init has to settle method, size and colours
 * before anything is drawn. The functions at the end run the same code on scripted keys and
 * captured output.
 */
#include "console/console.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "catalogue/catalogue.h"
#include "console/menu.h"
#include "platform/critical.h"
#include "platform/environment.h"
#include "platform/keys.h"
#include "platform/terminal.h"


ConsoleState console;
// volatile sig_atomic_t is the type a signal handler may store to, which on_break needs.
volatile std::sig_atomic_t abort_requested = 0;

// Constant copy of the starting values of colour_slots, from which console_test_reset restores the
// slots after colour_selection or others have changed them.
const ColourSlot DEFAULT_COLOUR_SLOTS[COLOUR_SLOTS] = {
    {0, 7, 0},  // normal text: white on black
    {1, 7, 0},  // highlights: bold white on black
    {0, 0, 7},  // status info: black on white
    {0, 0, 5},  // selector bar: black on magenta
    {0, 0, 0},  // border: black
};
ColourSlot colour_slots[COLOUR_SLOTS] = {
    {0, 7, 0}, {1, 7, 0}, {0, 0, 7}, {0, 0, 5}, {0, 0, 0},
};

namespace {

PrintSink g_print_sink = nullptr;
std::string g_last_sgr;  // the attribute sequence the stream last carried
int g_beeps = 0;
bool g_resize_key_wanted = false;
bool g_mouse_warned = false;

// Default end-of-input handler. It never returns, so the terminal has to be put back before
// std::exit ends the process.
[[noreturn]] void end_program_at_end_of_input()
{
    restore_console();
    term_restore_modes();
    std::exit(0);
}

// End-of-input handler for test runs: unwinds out of the key read with an exception, so the
// process survives when the script runs out.
void throw_script_end()
{
    throw ConsoleScriptEnd{};
}

EndOfInputHandler g_end_handler = end_program_at_end_of_input;

// Slot colours count red, green, blue from the lowest bit, PC attributes blue, green, red. The
// table swaps the two: red 1 becomes 4, blue 4 becomes 1, yellow 3 becomes 6.
const uint8_t PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool video_method()
{
    return console.method != METHOD_DOS;
}

int total_cells()
{
    return console.rows * console.columns;
}

// console.cursor is a byte offset with two bytes to a cell, so an offset of 340 is cell 170.
int cell_pos()
{
    return console.cursor / 2;
}

// Clamps to the screen but allows total_cells() itself, the place just past the last cell. On 80
// by 25 that is cell 2000, offset 4000; ensure_room scrolls it back before the next write.
void set_cell_pos(int cell)
{
    if (cell < 0)
        cell = 0;
    if (cell > total_cells())
        cell = total_cells();
    console.cursor = static_cast<uint16_t>(cell * 2);
}

void emit(std::string_view bytes)
{
    stream_write(bytes);
}

// A format with a single placeholder may leave b out; printf ignores surplus arguments.
void emitf(const char* fmt, unsigned a, unsigned b = 0)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    emit(buf);
}

// The video memory matches the logical screen; writes outside it are dropped.
void store_cell(int cell, uint16_t value)
{
    if (cell < 0 || cell >= total_cells() || video_columns() != console.columns ||
        video_rows() != console.rows)
        return;
    video_cells()[cell] = value;
}

// Resizes only when the dimensions differ, so a call on a matching screen leaves the picture as it
// is.
void ensure_video_memory()
{
    if (video_columns() != console.columns || video_rows() != console.rows)
        video_resize(console.columns, console.rows, console.blank_cell);
}

void write_cell(uint8_t ch, int dest)
{
    // Print output goes to the sink alone and must not move the screen cursor; without a sink the
    // character is dropped.
    if (dest == OUT_PRINT) {
        char c = static_cast<char>(ch);
        if (g_print_sink)
            g_print_sink(&c, 1);
        return;
    }
    // Has to come before the store: after a write that filled the screen the cursor stands past
    // the last cell, and store_cell would drop the character.
    ensure_room(1);
    if (video_method()) {
        // The attribute is the high byte and the character the low one: attribute 0x07 with 'A'
        // gives 0x0741.
        store_cell(cell_pos(), static_cast<uint16_t>(console.current_attr << 8 | ch));
    } else if ((ch != 0 && ch < 0x20) || ch == 0x7F) {
        // Sent raw, these codes would make the terminal act (move, beep) instead of showing a
        // character, and the logical cursor would no longer match.
        stream_write_glyph(ch);
    } else {
        char c = static_cast<char>(ch);
        emit(std::string_view(&c, 1));
    }
    set_cell_pos(cell_pos() + 1);
}

void print_text(std::string_view text)
{
    if (g_print_sink && !text.empty())
        g_print_sink(text.data(), text.size());
}

void present()
{
    // The row is clamped because a cursor just past the last cell computes to row console.rows,
    // one below the screen.
    if (screen_is_open() && video_method())
        screen_present(cursor_column(), std::min<int>(cursor_row(), console.rows - 1),
                       console.use_colour);
    stream_flush();
}

void clamp_screen_size(int& columns, int& rows)
{
    // The cursor is a 16-bit byte offset, so the screen holds at most 32767
    // cells; menus are laid out for at least 80 by 25.
    columns = std::clamp(columns, 80, 255);
    rows = std::max(rows, 25);
    // The cap follows the floor, so it has the last word: 80 columns allow 409 rows, 255 columns
    // 128. At 409 rows the past-the-end offset is 32720 * 2 = 65440, which still fits 16 bits.
    rows = std::min(rows, 32767 / columns);
}

// The terminal's size where it has one, else the configured size.
void take_screen_size()
{
    // A configured size of zero means not set and falls back to 80 by 25.
    int columns = console.configured_columns ? console.configured_columns : 80;
    int rows = console.configured_rows ? console.configured_rows : 25;
    int tc = 0, tr = 0;
    // Test mode never asks the terminal, so the layout depends on the configured size alone.
    if (!term_in_test_mode() && terminal_size(tc, tr)) {
        columns = tc;
        rows = tr;
    }
    clamp_screen_size(columns, rows);
    console.columns = static_cast<uint16_t>(columns);
    console.rows = static_cast<uint16_t>(rows);
    console.centre = static_cast<uint16_t>(columns / 2);
}

// Scrolls the rows from scroll_top down by one line and blanks the last; rows above scroll_top
// stay. With scroll_top 5 on 25 rows, rows 6 to 24 move to 5 to 23. The cursor is left to the
// caller.
void scroll_video_region()
{
    int top = console.scroll_top;
    int cols = console.columns;
    if (top >= console.rows)
        top = console.rows - 1;
    uint16_t* cells = video_cells();
    if (video_columns() == cols && video_rows() == console.rows) {
        // The ranges overlap, which std::copy permits because the destination starts before the
        // source.
        std::copy(cells + (top + 1) * cols, cells + console.rows * cols, cells + top * cols);
        std::fill(cells + (console.rows - 1) * cols, cells + console.rows * cols,
                  console.blank_cell);
    }
}

}  // namespace

// ---- key codes ------------------------------------------------------------

KeyCode alt_key(char letter)
{
    // A key without a character has its scan code in the high byte and zero in the low byte, the
    // same form get_key builds.
    uint8_t scan = letter_scan_code(letter);
    return static_cast<KeyCode>(scan << 8);
}

char alt_letter(KeyCode key)
{
    // A nonzero low byte means an ordinary character, which is not an Alt key.
    if (key & 0xFF)
        return 0;
    return scan_code_letter(static_cast<uint8_t>(key >> 8));
}

// ---- set-up ------------------------------------------------------------------

int detect_video()
{
    if (term_in_test_mode())
        return 'D';
    bool colours = false;
    if (!screen_open(colours))
        return 'D';
    if (colours) {
        console.use_colour = true;
        return 'V';
    }
    return 'M';
}

// With -1 the method is detected and detected_method recorded. METHOD_AUTO or an out-of-range
// number then reuses that record, so the -1 call belongs first. Any other number selects that
// method directly.
void console_init(int method)
{
    if (method == -1) {
        console.mode_blank = 1;
        console.mode_restore = 45;
        console.detected_method = METHOD_DOS;
        int letter;
        // The first letter of KTGDISP overrides detection: a value such as "mono" gives METHOD_MDA
        // and turns colour off. Letters not listed below select METHOD_DOS.
        auto disp = env_get("KTGDISP");
        if (disp && !disp->empty()) {
            letter = std::toupper(static_cast<unsigned char>((*disp)[0]));
            console.use_colour = letter != 'M';
        } else {
            letter = detect_video();
        }
        switch (std::toupper(letter)) {
        case 'C': console.detected_method = METHOD_CGA; break;
        case 'E': console.detected_method = METHOD_EGA; break;
        case 'M': console.detected_method = METHOD_MDA; break;
        case 'V': console.detected_method = METHOD_VGA; break;
        default: console.detected_method = METHOD_DOS; break;
        }
        console.configured_method = METHOD_AUTO;
        console.method = console.detected_method;
    } else {
        console.method = method == METHOD_AUTO || method < 0 || method > METHOD_AUTO
                             ? console.detected_method
                             : method;
    }
    // A full-screen method needs a terminal on both ends; without one the
    // stream method stands in.
    if (console.method != METHOD_DOS && !term_in_test_mode()) {
        // The screen is opened here even when the method was named by the caller or the
        // environment, since those ways skip detect_video.
        bool colours = false;
        if (!screen_open(colours)) {
            console.method = METHOD_DOS;
            if (console.detected_method != METHOD_DOS)
                console.detected_method = METHOD_DOS;
        } else if (!colours) {
            // What the terminal can do outranks the setting, so colour asked for through the
            // environment is dropped here.
            console.use_colour = false;
        }
    }
    // Covers a switch from a video method to the stream, where the screen was left open by an
    // earlier call.
    if (console.method == METHOD_DOS && screen_is_open())
        screen_close();
    if (console.method == METHOD_DOS)
        term_raw_input(true);
    take_screen_size();
    console.video_segment = console.method == METHOD_DOS ? 0
                            : console.method == METHOD_MDA ? 0xB000
                                                           : 0xB800;
    if (console.method == METHOD_MDA)
        console.use_colour = false;
    // Must precede ensure_video_memory, which fills new cells with the blank_cell computed here,
    // and must follow the size and method choices above.
    apply_colours(true);
    ensure_video_memory();
    select_attribute(ATTR_NORMAL);
}

// Packs a slot into a PC attribute byte: foreground in the low bits, background times 16, 0x08 for
// bold, 0x80 for blink. Slot 2 by default, {0, 0, 7}, gives 0x70; slot 1, {1, 7, 0}, gives 0x07 +
// 0x08 = 0x0F. A slot out of range counts as normal text.
uint8_t attribute_byte(int slot)
{
    if (slot < 0 || slot >= COLOUR_SLOTS)
        slot = 0;
    const ColourSlot& s = colour_slots[slot];
    int attr = PC_COLOUR[s.foreground & 7] + 16 * PC_COLOUR[s.background & 7];
    switch (s.style & 3) {
    case 1: attr += 0x08; break;
    case 2: attr += 0x80; break;
    case 3: attr += 0x88; break;
    default: break;
    }
    return static_cast<uint8_t>(attr);
}

void apply_colours(bool /*program_mode*/)
{
    // Border, palette and screen-mode registers have nothing to drive on a
    // Linux terminal; only the attribute bytes matter.
    console.normal_attr = attribute_byte(0);
    // The current attribute falls back to normal too, so a caller in the middle of highlighted
    // text must select it again. Nothing is sent to the stream here; that waits for
    // select_attribute.
    console.current_attr = console.normal_attr;
    console.highlight_attr = attribute_byte(1);
    console.status_attr = attribute_byte(2);
    console.selector_attr = attribute_byte(3);
    console.blank_cell = static_cast<uint16_t>(console.normal_attr << 8 | ' ');
}

// In a video method this only changes the attribute for later cells; on the stream it also sends
// the matching sequence. Numbers outside 0 to 3 select normal text.
void select_attribute(int which)
{
    if (which < 0 || which > 3)
        which = 0;
    const uint8_t attrs[4] = {console.normal_attr, console.highlight_attr, console.status_attr,
                              console.selector_attr};
    console.current_attr = attrs[which];
    if (video_method())
        return;
    const ColourSlot& s = colour_slots[which];
    // The format has two style places, so a single style is sent twice: 1 is bold and 5 is blink.
    // Slot 1 by default gives 0;1;1;37;40. Slot colours are already in terminal order and need no
    // PC_COLOUR.
    static const unsigned STYLE[4][2] = {{0, 0}, {1, 1}, {5, 5}, {1, 5}};
    char buf[48];
    std::snprintf(buf, sizeof buf, "\x1b[0;%u;%u;3%u;4%um", STYLE[s.style & 3][0],
                  STYLE[s.style & 3][1], static_cast<unsigned>(s.foreground & 7),
                  static_cast<unsigned>(s.background & 7));
    // Skips a sequence the stream already carries, which keeps repeated selections out of the
    // output. Code that changes attributes in another way must clear g_last_sgr.
    if (g_last_sgr == buf)
        return;
    g_last_sgr = buf;
    emit(buf);
}

// Mode 1 is raw input, 0 and 2 are cooked; any other number leaves the input mode alone and only
// updates the cursor.
void set_console_mode(int mode)
{
    // The terminal's keyboard modes stand for the DOS raw and cooked modes.
    if (mode == 1)
        term_raw_input(true);
    else if (mode == 0 || mode == 2)
        term_raw_input(false);
    sync_cursor();
}

void save_break_state(int /*mode*/)
{
    // Linux has no Ctrl-Break checking flag; SIGINT is handled by the handler
    // install_break_handler() installs, whatever this state is.
}

// The cleared picture has to be presented before screen_close, or the old one would be the last
// thing shown.
void restore_console()
{
    set_console_mode(2);
    apply_colours(true);
    clear_screen();
    if (video_method()) {
        present();
        screen_close();
    } else {
        emit("\x1b[0m");
        // The reset just sent is not what g_last_sgr holds; without the clear, a later
        // select_attribute could wrongly skip its sequence.
        g_last_sgr.clear();
    }
    emit("\n");
    stream_flush();
}

// Returns true only if the size really changed. Callers may then have to redraw, since cells
// beyond the new size are lost.
bool console_check_resize()
{
    if (!screen_is_open() || term_in_test_mode())
        return false;
    int old_cols = console.columns, old_rows = console.rows;
    take_screen_size();
    if (console.columns == old_cols && console.rows == old_rows) {
        // Same size, but the terminal may have disturbed its contents, so the picture is shown
        // again.
        screen_present(cursor_column(), std::min<int>(cursor_row(), console.rows - 1),
                       console.use_colour);
        return false;
    }
    // Keep what fits of the old picture.
    std::vector<uint16_t> old(video_cells(), video_cells() + old_cols * old_rows);
    video_resize(console.columns, console.rows, console.blank_cell);
    for (int r = 0; r < std::min<int>(old_rows, console.rows); ++r)
        for (int c = 0; c < std::min<int>(old_cols, console.columns); ++c)
            video_cells()[r * console.columns + c] = old[r * old_cols + c];
    // The offset was made with the old width and must be split with it, though console.columns is
    // already the new one. Cell 170 at 80 columns is row 2, column 10, and becomes cell 210 at 100
    // columns.
    int row = std::min<int>(console.cursor / 2 / old_cols, console.rows - 1);
    int col = std::min<int>(console.cursor / 2 % old_cols, console.columns - 1);
    set_cell_pos(row * console.columns + col);
    console.menu_drawn = false;
    if (console.message_row >= console.rows)
        console.message_row = static_cast<uint16_t>(console.rows - 1);
    screen_present(col, row, console.use_colour);
    return true;
}

// Bypasses write_cell: neither the cells nor console.cursor learn of this text.
void console_print_plain(std::string_view text)
{
    stream_write(text);
    stream_flush();
}

void console_refresh()
{
    present();
}

// ---- cursor and cells ---------------------------------------------------------

int cursor_row()
{
    // Can return console.rows when the cursor is just past the last cell, so callers that need a
    // real row clamp it. The zero test guards the division before a size is set.
    return console.columns ? cell_pos() / console.columns : 0;
}

int cursor_column()
{
    return console.columns ? cell_pos() % console.columns : 0;
}

void clear_screen()
{
    if (video_method()) {
        ensure_video_memory();
        std::fill(video_cells(), video_cells() + total_cells(), console.blank_cell);
    } else {
        emit("\x1b[H\x1b[2J");
    }
    // Both paths now have the cursor at the top left; the message row, scroll region and menu
    // marks described the old picture and start afresh.
    console.cursor = 0;
    console.message_row = 0;
    console.scroll_top = 0;
    console.menu_bottom = 0;
    console.menu_drawn = false;
    console.output_below_menu = false;
}

void clear_to_eol()
{
    if (video_method()) {
        int pos = cell_pos();
        if (pos >= total_cells())
            return;
        // First cell of the next row: from cell 170 at 80 columns, end is 240 and cells 170 to 239
        // are blanked. The cursor does not move.
        int end = (pos / console.columns + 1) * console.columns;
        for (int c = pos; c < end; ++c)
            store_cell(c, console.blank_cell);
    } else {
        emit("\x1b[K");
    }
}

void clear_rows(int first, int last)
{
    if (first < 0)
        first = 0;
    // last is inclusive and may lie below the screen; colour_selection passes console.rows to mean
    // down to the bottom.
    int stop = std::min(last, console.rows - 1);
    for (int r = first; r <= stop; ++r) {
        goto_xy(0, r);
        clear_to_eol();
    }
    goto_xy(0, std::min(first, console.rows - 1));
}

// Scrolls at most one row per call. On 80 by 25, 20 cells from cell 1990 would end at 2010, so the
// screen scrolls and the cursor goes to 1910. Longer texts still work because write_cell asks
// again for each character.
void ensure_room(int cells)
{
    // The cells from the cursor must fit on the screen; a cursor just past the
    // last cell (after a write that filled the screen) needs one scroll before
    // anything else is written.
    if (cell_pos() + std::max(cells, 1) <= total_cells())
        return;
    if (video_method())
        scroll_video_region();
    // Only a video scroll with a nonzero scroll_top leaves the top rows, and so the menu, in
    // place.
    if (!video_method() || console.scroll_top == 0)
        console.menu_drawn = false;
    // The text has moved up one row, so the cursor follows it. On the stream the terminal scrolls
    // by itself and only this bookkeeping is needed.
    if (cell_pos() >= console.columns)
        set_cell_pos(cell_pos() - console.columns);
    sync_cursor();
}

void goto_xy(int column, int row, int dest)
{
    if (dest == OUT_PRINT)
        return;
    row = std::clamp(row, 0, console.rows - 1);
    column = std::clamp(column, 0, console.columns - 1);
    set_cell_pos(row * console.columns + column);
    // Terminal positions count from 1, the logical ones from 0.
    if (!video_method())
        emitf("\x1b[%u;%uH", static_cast<unsigned>(row + 1), static_cast<unsigned>(column + 1));
}

void cursor_right(int n)
{
    if (n <= 0)
        return;
    set_cell_pos(cell_pos() + n);
    if (!video_method())
        emitf("\x1b[%uC", static_cast<unsigned>(n));
}

// Brings the visible cursor in line with the logical one. Does nothing on the stream, where each
// movement is sent as it happens.
void sync_cursor()
{
    if (video_method() && screen_is_open())
        screen_present_lazily(cursor_column(), std::min<int>(cursor_row(), console.rows - 1),
                              console.use_colour);
}

void new_line(int dest)
{
    if (dest == OUT_PRINT) {
        print_text("\n");
        return;
    }
    int row = std::min(cursor_row(), console.rows - 1);
    // From the last row this sets the place past the end, cell 2000 on 80 by 25, and ensure_room
    // below scrolls and brings it back to 1920, the start of the last row.
    set_cell_pos((row + 1) * console.columns);
    if (!video_method())
        emit("\n");
    ensure_room(0);
}

void carriage_return()
{
    set_cell_pos(cursor_row() * console.columns);
    if (!video_method())
        emit("\r");
}

// ---- writing --------------------------------------------------------------------

void put_char(char c, int dest)
{
    write_cell(static_cast<uint8_t>(c), dest);
}

// A negative n moves the cursor back without erasing, at most to the start of the screen;
// read_answer_char uses this to sit on its default letter. For print output a negative n does
// nothing.
void put_blanks(int n, int dest)
{
    if (dest == OUT_PRINT) {
        if (n > 0)
            print_text(std::string(static_cast<std::size_t>(n), ' '));
        return;
    }
    if (n > 0) {
        ensure_room(n);
        for (int i = 0; i < n; ++i)
            write_cell(' ', dest);
    } else if (n < 0) {
        int back = std::min(-n, cell_pos());
        set_cell_pos(cell_pos() - back);
        if (!video_method())
            emit(std::string(static_cast<std::size_t>(back), '\b'));
    }
}

// Blanks the next n cells and leaves the cursor where it is.
void blank_ahead(int n)
{
    if (n <= 0)
        return;
    int pos = cell_pos();
    n = std::min(n, total_cells() - pos);
    if (video_method()) {
        for (int i = 0; i < n; ++i)
            store_cell(pos + i, console.blank_cell);
        return;
    }
    // The stream version stays within the row, because the move back with the D sequence cannot
    // climb to the row above. At column 75 of 80, a request for 10 blanks 5.
    n = std::min(n, console.columns - cursor_column());
    if (n <= 0)
        return;
    emit(std::string(static_cast<std::size_t>(n), ' '));
    emitf("\x1b[%uD", static_cast<unsigned>(n));
}

// Number of cells a text takes up to its first NUL. The attribute and line codes that put_text
// interprets count nothing, except '\n', which counts as one.
int display_length(std::string_view text)
{
    int n = 0;
    for (char c : text) {
        if (c == 0)
            break;
        if (c != '\f' && c != '\t' && c != '\v' && c != '\x01')
            ++n;
    }
    return n;
}

// Interprets codes inside the text: form feed starts highlighting and tab ends it, '\v' starts a
// new line unless already at column 0, and '\x01' starts one indented by wrap_indent. A NUL ends
// the text. The print sink receives the codes as they are.
void put_text(std::string_view text, int dest)
{
    if (dest == OUT_PRINT) {
        std::size_t end = text.find('\0');
        print_text(text.substr(0, end));
        return;
    }
    // Reserving the whole length up front makes a text that would run off the last row scroll
    // before its first character.
    ensure_room(display_length(text));
    for (char c : text) {
        switch (c) {
        case '\0':
            return;
        case '\v':
            if (cursor_column() != 0)
                new_line(dest);
            break;
        case '\x01':
            new_line(dest);
            put_blanks(console.wrap_indent, dest);
            break;
        case '\n':
            new_line(dest);
            break;
        case '\f':
            select_attribute(ATTR_HIGHLIGHT);
            break;
        case '\t':
            select_attribute(ATTR_NORMAL);
            break;
        default:
            write_cell(static_cast<uint8_t>(c), dest);
            break;
        }
    }
}

void put_line(std::string_view text, int dest)
{
    put_text(text, dest);
    new_line(dest);
}

void put_at_right(int n, std::string_view text)
{
    cursor_right(n);
    put_text(text, OUT_SCREEN);
}

// Writes exactly n cells: longer text is cut, shorter text padded, and null gives n blanks. "bold"
// in a field of 12 is followed by 8 blanks.
void put_field(int n, const char* text, int dest)
{
    if (n <= 0)
        return;
    int written = 0;
    if (text) {
        for (; written < n && text[written]; ++written)
            write_cell(static_cast<uint8_t>(text[written]), dest);
    }
    put_blanks(n - written, dest);
}

void put_field(int n, const std::string& text, int dest)
{
    put_field(n, text.c_str(), dest);
}

void put_emphasis_field(int n, const char* text)
{
    if (n <= 0)
        return;
    select_attribute(ATTR_HIGHLIGHT);
    int written = 0;
    if (text)
        for (; written < n && text[written]; ++written)
            write_cell(static_cast<uint8_t>(text[written]), OUT_SCREEN);
    // Back to normal before the padding, so only the text itself is highlighted.
    select_attribute(ATTR_NORMAL);
    put_blanks(n - written, OUT_SCREEN);
}

// Follows the line codes of put_text but ignores form feed and tab, so a text cannot switch its
// own highlighting off. Leaves the normal attribute selected.
void put_emphasis(std::string_view text)
{
    select_attribute(ATTR_HIGHLIGHT);
    ensure_room(display_length(text));
    for (char c : text) {
        if (c == '\0')
            break;
        if (c == '\n') {
            new_line(OUT_SCREEN);
        } else if (c == '\v') {
            if (cursor_column() != 0)
                new_line(OUT_SCREEN);
        } else if (c == '\x01') {
            new_line(OUT_SCREEN);
            put_blanks(console.wrap_indent, OUT_SCREEN);
        } else if (c != '\f' && c != '\t') {
            write_cell(static_cast<uint8_t>(c), OUT_SCREEN);
        }
    }
    select_attribute(ATTR_NORMAL);
}

// Recolours n cells from the cursor, at least one, and keeps their characters and the cursor. Has
// no effect on the stream, where written text cannot be recoloured.
void paint_cells(int n, int which)
{
    if (!video_method())
        return;
    if (n <= 0)
        n = 1;
    uint8_t attr;
    switch (which) {
    case PAINT_SELECTOR: attr = console.selector_attr; break;
    case PAINT_BLACK: attr = 0; break;
    case PAINT_HIGHLIGHT: attr = console.highlight_attr; break;
    default: attr = console.normal_attr; break;
    }
    int pos = cell_pos();
    if (video_columns() != console.columns || video_rows() != console.rows)
        return;
    for (int i = 0; i < n && pos + i < total_cells(); ++i) {
        uint16_t& cell = video_cells()[pos + i];
        cell = static_cast<uint16_t>(attr << 8 | (cell & 0xFF));
    }
}

void put_prompt(std::string_view text)
{
    // Screen readers on Linux read the terminal itself, so prompts need no
    // separate path to them.
    put_text(text, OUT_SCREEN);
    sync_cursor();
}

void put_prompt_char(char c)
{
    put_prompt(std::string_view(&c, 1));
}

void put_strings(bool prompt_style, std::initializer_list<std::string_view> texts)
{
    for (std::string_view t : texts) {
        if (prompt_style)
            put_prompt(t);
        else
            put_text(t, OUT_SCREEN);
    }
}

// Shows value as a signed 16-bit number, so 40000 prints as -25536. A positive width pads on the
// left and a negative one on the right: 42 with width 6 gets 4 blanks in front. The result is the
// length without padding.
int put_number(int value, int width, int dest)
{
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(static_cast<int16_t>(value)));
    int d = dest == OUT_PROMPT ? OUT_SCREEN : dest;
    if (width > len)
        put_blanks(width - len, d);
    if (dest == OUT_PROMPT)
        put_prompt(buf);
    else
        put_text(buf, d);
    if (width < 0 && -width > len)
        put_blanks(-width - len, d);
    return len;
}

// Like put_number but cut to 32 bits, so 3000000000 prints as -1294967296, and a negative width
// adds no padding.
int put_long(long value, int width, int dest)
{
    char buf[24];
    int len = std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(static_cast<int32_t>(value)));
    int d = dest == OUT_PROMPT ? OUT_SCREEN : dest;
    if (width > len)
        put_blanks(width - len, d);
    if (dest == OUT_PROMPT)
        put_prompt(buf);
    else
        put_text(buf, d);
    return len;
}

void next_message_line()
{
    int row = cursor_row();
    int col = cursor_column();
    // Messages go below whatever was written last: a cursor at row 10, column 5 moves message_row
    // to 11, one at column 0 keeps row 10.
    if (row >= console.message_row)
        console.message_row = static_cast<uint16_t>(row + (col != 0 ? 1 : 0));
    // Scrolls if less than a full row remains. From row 24, column 5 of 25 rows, message_row is
    // 25, the screen scrolls, and goto_xy clamps to row 24, now free.
    ensure_room(console.columns);
    goto_xy(0, console.message_row);
}

void beep()
{
    if (console.alarm_off)
        return;
    // Counted after the alarm_off test, so console_beep_count reports only beeps that were
    // sounded.
    ++g_beeps;
    if (video_method() && screen_is_open())
        screen_beep();
    else
        emit("\a");
}

// Returns the key that was hit, or 0 when it did not wait. Without MSG_BOTTOM or MSG_SAME_LINE
// each message takes a fresh row and moves message_row on for the next one.
int show_message(std::string_view text, int flags)
{
    console.output_below_menu = true;
    if (!(flags & MSG_NO_BEEP))
        beep();
    if (flags & MSG_BOTTOM) {
        ensure_room(console.columns - 1);
        goto_xy(0, console.rows - 1);
    } else if (!(flags & MSG_SAME_LINE)) {
        next_message_line();
        console.message_row = static_cast<uint16_t>(console.message_row + 1);
    }
    if (console.dos_prompts)
        put_prompt(text);
    else
        put_emphasis(text);
    clear_to_eol();
    if (flags & MSG_NO_WAIT)
        return 0;
    if (console.stdin_redirected) {
        // A scripted run never waits, but the message still ends its line as
        // it does after the key, so the next prompt does not run on into it.
        if (!(flags & MSG_BOTTOM))
            new_line(OUT_SCREEN);
        return 0;
    }
    if (console.dos_prompts)
        put_prompt(" - hit any key");
    else
        put_emphasis(" - hit any key");
    int key = get_key();
    // Ctrl-C is recorded for code that polls abort_requested as well as returned, so a caller that
    // ignores the result does not lose it.
    if (key == KC_CTRL_C)
        abort_requested = 1;
    // A bottom message gets no new line, since that would scroll the screen.
    if (!(flags & MSG_BOTTOM))
        new_line(OUT_SCREEN);
    return key;
}

int return_to_menu_prompt()
{
    // MSG_NO_WAIT leaves the key to the loop below, which passes over arrow keys and returns any
    // other key. Scripted runs therefore read a key here too.
    show_message("Hit any key to return to menu...", MSG_BOTTOM | MSG_NO_BEEP | MSG_NO_WAIT);
    for (;;) {
        KeyCode k = get_key();
        if (k != KC_UP && k != KC_DOWN && k != KC_LEFT && k != KC_RIGHT)
            return k;
    }
}

void what_prompt(int flags)
{
    // Scripted keys are never type-ahead, including those a poll queued.
    if (!console.stdin_redirected)
        console.key_count = 0;
    term_flush_input();
    show_message("What?", flags);
}

// ---- keyboard --------------------------------------------------------------------

void push_key(int byte)
{
    // A full queue drops the byte. Keys without a character take two entries, a zero and then the
    // scan code.
    if (console.key_count >= KEY_QUEUE_SIZE)
        return;
    console.key_queue[console.key_count++] = static_cast<uint8_t>(byte);
}

namespace {

// The caller must have checked that key_count is above zero.
int pop_key()
{
    int b = console.key_queue[0];
    std::copy(console.key_queue + 1, console.key_queue + console.key_count, console.key_queue);
    --console.key_count;
    return b;
}

// Mouse motion and buttons turned into keys, as the mouse driver's counters
// would be.
bool mouse_keys()
{
    int left = 0, right = 0, dx = 0, dy = 0;
    screen_mouse_take(left, right, dx, dy);
    if (left > 0) {
        push_key(' ');
        return true;
    }
    if (right > 0) {
        push_key(13);
        return true;
    }
    // Small movements add up over calls until they pass the threshold; the clamp keeps the sums
    // within 16 bits.
    console.mouse_dx = static_cast<int16_t>(std::clamp(console.mouse_dx + dx, -30000, 30000));
    console.mouse_dy = static_cast<int16_t>(std::clamp(console.mouse_dy + dy, -30000, 30000));
    int sens = console.mouse_sensitivity;
    // Sideways movement needs three times as much as vertical. With a sensitivity of 10, more than
    // 30 sideways or more than 10 up or down gives one arrow key, and that counter starts again
    // from zero.
    if (std::abs(console.mouse_dx) > 3 * sens) {
        int scan = console.mouse_dx > 0 ? 0x4D : 0x4B;
        console.mouse_dx = 0;
        push_key(0);
        push_key(scan);
        return true;
    }
    if (std::abs(console.mouse_dy) > sens) {
        int scan = console.mouse_dy > 0 ? 0x50 : 0x48;
        console.mouse_dy = 0;
        push_key(0);
        push_key(scan);
        return true;
    }
    return false;
}

}  // namespace

// Waits for one byte of a key: queued bytes first, then the terminal. A result of 0 announces a
// scan code, which the next call delivers.
int read_raw_key()
{
    for (;;) {
        if (console.key_count > 0)
            return pop_key();
        if (console.use_mouse && !console.mouse_ready) {
            if (!screen_mouse_enable(true)) {
                // Must be cleared before show_message, which waits for a key through this same
                // function and would try to enable the mouse again.
                console.use_mouse = false;
                if (!g_mouse_warned) {
                    g_mouse_warned = true;
                    show_message("Mouse driver not installed", 0);
                }
                continue;
            }
            console.mouse_ready = true;
        }
        present();
        // With a mouse the wait is cut into short spells, so that mouse_keys gets its turn;
        // without one it blocks.
        int b = term_read_byte(console.use_mouse ? 30 : -1);
        if (b >= 0)
            return b;
        switch (b) {
        case TERM_END:
            g_end_handler();
            // Reached only when an installed handler returns; callers then see the code of the Esc
            // key.
            return 27;
        case TERM_INTERRUPT:
            return KC_CTRL_C;
        case TERM_RESIZE:
            // The 0 returned now and the queued 0xFF make get_key deliver 0xFF00. Only
            // get_menu_key asks for this; in other reads a resize is handled quietly and the wait
            // goes on.
            if (console_check_resize() && g_resize_key_wanted) {
                push_key(0xFF);
                return 0;
            }
            break;
        default:
            if (console.use_mouse)
                mouse_keys();
            break;
        }
    }
}

KeyCode get_key()
{
    int b = read_raw_key();
    if (b != 0)
        return static_cast<KeyCode>(b);
    // A zero byte is followed by the scan code, which goes into the high byte: 0 and 0x48 give
    // 0x4800.
    int scan = read_raw_key();
    KeyCode key = static_cast<KeyCode>(scan << 8);
    if (console.invert_pages && (key == KC_PGUP || key == KC_PGDN))
        return key == KC_PGUP ? KC_PGDN : KC_PGUP;
    // The table is indexed by distance from F2, so F2 becomes F6, F3 becomes F2 and F4 becomes F7.
    if (console.ibm_fkeys && key >= KC_F2 && key <= KC_F9) {
        static const KeyCode RENUMBER[8] = {KC_F6, KC_F2, KC_F7, KC_F3,
                                            KC_F8, KC_F4, KC_F9, KC_F5};
        return RENUMBER[(key >> 8) - (KC_F2 >> 8)];
    }
    return key;
}

KeyCode get_menu_key()
{
    g_resize_key_wanted = true;
    KeyCode k;
    // An end-of-input handler may throw, as the test one does. The flag must still be cleared, or
    // later plain reads would receive resize keys.
    try {
        k = get_key();
    } catch (...) {
        g_resize_key_wanted = false;
        throw;
    }
    g_resize_key_wanted = false;
    return k;
}

// Looks without waiting. A byte taken from the terminal is queued, so the next read still gets it.
bool key_waiting()
{
    if (console.key_count > 0)
        return true;
    int b = term_read_byte(0);
    if (b >= 0) {
        // Keep it for the next read, in front of nothing: the queue was empty.
        push_key(b);
        // The scan code has to be queued along with its zero, as get_key reads the two as a pair.
        if (b == 0) {
            int s = term_read_byte(0);
            if (s >= 0)
                push_key(s);
        }
        return true;
    }
    if (b == TERM_INTERRUPT) {
        push_key(KC_CTRL_C);
        return true;
    }
    return false;
}

void poll_keyboard()
{
    // At least two entries must be free, because a key without a character is stored as two bytes.
    if (console.key_count >= KEY_QUEUE_SIZE - 1)
        return;
    if (video_method())
        sync_cursor();
    else
        stream_flush();
    // Ctrl-S sets and clears the pause, and the loop keeps polling while it lasts. An ordinary key
    // that ends the pause is swallowed; one with a scan code ends it and is queued.
    bool paused = false;
    do {
        int b = term_read_byte(paused ? 100 : 0);
        if (b == TERM_END)
            break;
        if (b == TERM_RESIZE) {
            console_check_resize();
            // In a do loop, continue goes to the test at the bottom, so an unpaused poll ends
            // after a resize.
            continue;
        }
        if (b == TERM_NO_KEY) {
            if (!paused)
                break;
            continue;
        }
        if (b == TERM_INTERRUPT)
            b = KC_CTRL_C;
        // Drops the top bit, so 0xC1 is taken as 0x41. The negative terminal codes handled above
        // must be dealt with before this.
        b &= 0x7F;
        if (b == 0) {
            paused = false;
            int scan = term_read_byte(0);
            push_key(0);
            push_key(scan >= 0 ? scan : 0);
        } else if (b == KC_CTRL_C || b == KC_ESC) {
            // Ctrl-C and Esc ask for both a stop and an abort, and throw away anything typed
            // ahead.
            stop_requested = 1;
            abort_requested = 1;
            console.key_count = 0;
            paused = false;
        } else if (b == KC_CTRL_S) {
            paused = !paused;
        } else if (paused) {
            paused = false;
        } else {
            push_key(b);
        }
    } while (paused);
}

// Returns the typed character in upper case, 27 for Esc, or the full code of a key without a
// character. Enter gives the default, or 13 if there is none. Arrow keys are ignored.
int read_answer_char(int default_char)
{
    if (default_char >= 0) {
        // The default is shown and the cursor moved back onto it, so a typed answer overwrites it.
        put_prompt_char(static_cast<char>(default_char));
        put_blanks(-1, OUT_SCREEN);
    }
    int answer;
    for (;;) {
        KeyCode k = get_key();
        if (k == KC_UP || k == KC_LEFT || k == KC_RIGHT || k == KC_DOWN)
            continue;
        if (k == KC_ENTER) {
            answer = default_char >= 0 ? default_char : 13;
        } else if (k == KC_ESC) {
            answer = 27;
        } else if (k & 0xFF) {
            int c = k & 0xFF;
            if (c >= 'a' && c <= 'z')
                c -= 32;
            if (c < 32) {
                // Control characters are shown with a caret: code 1 appears as ^A, since 1 + 64 is
                // 'A'.
                put_prompt_char('^');
                put_prompt_char(static_cast<char>(c + 64));
            } else {
                put_prompt_char(static_cast<char>(c));
            }
            answer = c;
        } else {
            answer = k;
        }
        break;
    }
    new_line(OUT_SCREEN);
    return answer;
}

int ask_yes_no(int default_answer)
{
    // Without a default the letter is a space, so Enter answers neither Y nor N and the question
    // is put again.
    char letter = default_answer == 0 ? 'N' : default_answer == 1 ? 'Y' : ' ';
    for (;;) {
        int c = read_answer_char(letter);
        if (c == 'Y')
            return 1;
        if (c == 'N')
            return 0;
        put_prompt("\nY or N answer required: ");
    }
}

// ---- critical-error trap and Ctrl-Break -------------------------------------------

void arm_error_trap()
{
    // Clearing the code first means a nonzero value found later was recorded after this call.
    crit_error = 0;
}

void disarm_error_trap()
{
    // The platform records errors itself; there is no vector to put back.
}

namespace {
// Runs from a signal, where little more than storing flags is allowed; the polling code acts on
// them later.
void on_break()
{
    abort_requested = 1;
    stop_requested = 1;
}
}  // namespace

void install_break_handler()
{
    install_signal_handlers(on_break);
}

// ---- print stream, end of input ------------------------------------------------------

void set_print_sink(PrintSink sink)
{
    // Null is accepted and makes the writers discard print output.
    g_print_sink = sink;
}

void set_end_of_input_handler(EndOfInputHandler handler)
{
    g_end_handler = handler ? handler : end_program_at_end_of_input;
}

// ---- colour selection ---------------------------------------------------------------

void colour_selection()
{
    static const char* const STYLES[4] = {"none", "bold", "blink", "bold+blink"};
    static const char* const COLOURS[8] = {"black", "red",     "green", "yellow",
                                           "blue",  "magenta", "cyan",  "white"};
    static const char* const LABELS[COLOUR_SLOTS] = {"  Normal text  ", "  Highlights   ",
                                                     "  Status info  ", "  Selector bar ",
                                                     "  Border color "};
    console_init(console.method);
    if (console.use_colour && console.method != METHOD_MDA)
        apply_colours(true);
    select_attribute(ATTR_NORMAL);
    clear_screen();
    int centre = console.centre;
    goto_xy(centre - 8, 0);
    put_text("Color Selection\n");
    new_line();
    goto_xy(centre - 32, cursor_row());
    put_text("Use + and - keys to cycle forward and backward through colors,\n");
    goto_xy(centre - 34, cursor_row());
    put_text("cursor arrow keys to select which item is to be changed, and ENTER\n");
    goto_xy(centre - 36, cursor_row());
    put_text("when done.  On a monochrome system, blue on black will give underline.\n");

    int col = 0, slot = 0;
    for (;;) {
        apply_colours(false);
        // Which slots are shown: the selector bar only in a video method, the
        // border unless monochrome.
        std::vector<int> shown = {0, 1, 2};
        if (video_method())
            shown.push_back(3);
        if (console.method != METHOD_MDA)
            shown.push_back(4);
        else
            colour_slots[4].style = 0;
        int last = static_cast<int>(shown.size()) - 1;
        if (slot > last)
            slot = last;
        clear_rows(6, console.rows);
        goto_xy(centre - 9, 7);
        put_text("Attribute   Foreground  Background");
        for (int r = 0; r <= last; ++r) {
            int s = shown[r];
            goto_xy(centre - 28, 9 + r);
            // Each label is drawn in its own slot's colours as a sample; the border slot has no
            // text attribute and uses the normal one.
            console.current_attr = s == 4 ? console.normal_attr : attribute_byte(s);
            if (!video_method())
                select_attribute(s == 4 ? ATTR_NORMAL : s);
            put_field(15, LABELS[s]);
            select_attribute(ATTR_NORMAL);
            put_blanks(4);
            put_field(12, STYLES[colour_slots[s].style & 3]);
            put_field(12, COLOURS[colour_slots[s].foreground & 7]);
            if (s != 4)
                put_field(10, COLOURS[colour_slots[s].background & 7]);
        }
        draw_menu_box(-29, 6, 27, 12 + last - 2);
        // The label field starts at centre - 28 and takes 15 cells plus 4 blanks, so the first
        // value stands at centre - 9. Each further column is 12 cells on.
        goto_xy(centre - 9 + 12 * col, 9 + slot);
        paint_cells(10, PAINT_SELECTOR);
        KeyCode k = get_key();
        int s = shown[slot];
        uint16_t* field = col == 0   ? &colour_slots[s].style
                          : col == 1 ? &colour_slots[s].foreground
                                     : &colour_slots[s].background;
        // Values wrap within the column's range: + on white (7) gives black (0), and - on black
        // gives white.
        int limit = col == 0 ? 3 : 7;
        if (k == KC_ENTER || k == KC_ESC) {
            goto_xy(0, 14);
            return;
        } else if (k == ' ' || k == '+') {
            *field = static_cast<uint16_t>(*field >= limit ? 0 : *field + 1);
        } else if (k == '-') {
            *field = static_cast<uint16_t>(*field == 0 ? limit : *field - 1);
        } else if (k == KC_HOME) {
            col = 0;
            slot = 0;
        } else if (k == KC_UP) {
            if (slot > 0)
                --slot;
        } else if (k == KC_LEFT) {
            if (col > 0)
                --col;
        } else if (k == KC_RIGHT) {
            // The border has no background, so the selector may not move there, either sideways
            // here or downwards below.
            if (col < 2 && !(shown[slot] == 4 && col == 1))
                ++col;
        } else if (k == KC_DOWN) {
            if (slot < last && !(shown[slot + 1] == 4 && col == 2))
                ++slot;
        } else {
            beep();
        }
    }
}

// ---- test seam ---------------------------------------------------------------------------

void console_test_reset(int method, int columns, int rows)
{
    term_test_mode(true);
    console = ConsoleState{};
    std::copy(DEFAULT_COLOUR_SLOTS, DEFAULT_COLOUR_SLOTS + COLOUR_SLOTS, colour_slots);
    abort_requested = 0;
    stop_requested = 0;
    g_beeps = 0;
    g_resize_key_wanted = false;
    g_mouse_warned = false;
    g_print_sink = nullptr;
    g_last_sgr.clear();
    // Running out of scripted keys must raise ConsoleScriptEnd in the test instead of ending the
    // process.
    g_end_handler = throw_script_end;
    if (method < METHOD_DOS || method >= METHOD_AUTO)
        method = METHOD_DOS;
    console.method = method;
    console.detected_method = method;
    console.configured_method = METHOD_AUTO;
    console.use_colour = method != METHOD_DOS && method != METHOD_MDA;
    console.configured_columns = static_cast<uint16_t>(columns);
    console.configured_rows = static_cast<uint16_t>(rows);
    // Smaller screens than clamp_screen_size allows are accepted here, for tests of tight layouts.
    // The lower bound of 1 also keeps the division on the next line valid.
    console.columns = static_cast<uint16_t>(std::clamp(columns, 1, 255));
    console.rows = static_cast<uint16_t>(std::clamp(rows, 1, 32767 / console.columns));
    console.centre = static_cast<uint16_t>(console.columns / 2);
    console.stdin_redirected = true;
    // Keys arrive as scripted, without the function-key renumbering.
    console.ibm_fkeys = false;
    console.invert_pages = false;
    // Sets blank_cell, which video_resize below uses for the new cells.
    apply_colours(false);
    video_resize(console.columns, console.rows, console.blank_cell);
    // Done last, so the capture starts empty whatever was written before.
    term_capture().clear();
}

void console_script_keys(const std::string& bytes)
{
    console.key_count = 0;
    term_script(bytes);
}

void console_script_mouse(int left_presses, int right_presses, int dx, int dy)
{
    term_test_mouse(left_presses, right_presses, dx, dy);
}

std::size_t console_script_remaining()
{
    // Bytes already moved into the key queue by a poll have not been consumed yet and count as
    // remaining.
    return term_script_remaining() + static_cast<std::size_t>(console.key_count);
}

const std::string& console_captured_output()
{
    return term_capture();
}

void console_clear_capture()
{
    term_capture().clear();
}

// Replays the captured stream line by line, so "Y\bN" reads as "N". Of the escape sequences only
// K, C and D take effect; absolute positioning is dropped.
std::string console_captured_text()
{
    // What a teletype shows: escape sequences dropped, backspaces and
    // carriage returns move within the line, later characters overwrite.
    const std::string& raw = term_capture();
    std::string done;
    std::string line;
    std::size_t col = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\x1b') {
            std::size_t j = i + 1;
            if (j < raw.size() && raw[j] == '[') {
                ++j;
                std::size_t params = j;
                // A sequence ends at the first byte from 0x40 to 0x7E; what stands before it are
                // the parameters.
                while (j < raw.size() && !(raw[j] >= 0x40 && raw[j] <= 0x7E))
                    ++j;
                if (j < raw.size()) {
                    char fin = raw[j];
                    int n = std::atoi(raw.substr(params, j - params).c_str());
                    if (fin == 'K' && col < line.size())
                        line.erase(col);
                    else if (fin == 'C')
                        col += static_cast<std::size_t>(n > 0 ? n : 1);
                    else if (fin == 'D')
                        col -= std::min<std::size_t>(col, static_cast<std::size_t>(n > 0 ? n : 1));
                }
            }
            // Leaves i on the last byte of the sequence, so the loop's own step moves past it.
            i = j;
            continue;
        }
        if (c == '\a')
            continue;
        if (c == '\r') {
            col = 0;
            continue;
        }
        if (c == '\b') {
            if (col > 0)
                --col;
            continue;
        }
        if (c == '\n') {
            done += line;
            done += '\n';
            line.clear();
            col = 0;
            continue;
        }
        // A move right beyond the text is filled with blanks: "ab", a move of 3 and "x" give "ab
        // x".
        if (col > line.size())
            line.append(col - line.size(), ' ');
        if (col < line.size())
            line[col] = c;
        else
            line += c;
        ++col;
    }
    // Adds the last line, which has no newline yet.
    done += line;
    return done;
}

// Returns the characters of one row without their attributes, trailing blanks included; a row off
// the screen gives an empty string.
std::string console_screen_row(int row)
{
    std::string out;
    if (row < 0 || row >= video_rows())
        return out;
    const uint16_t* cells = video_cells() + row * video_columns();
    for (int c = 0; c < video_columns(); ++c)
        out += static_cast<char>(cells[c] & 0xFF);
    return out;
}

uint8_t console_screen_attr(int column, int row)
{
    if (row < 0 || row >= video_rows() || column < 0 || column >= video_columns())
        return 0;
    return static_cast<uint8_t>(video_cells()[row * video_columns() + column] >> 8);
}

int console_beep_count()
{
    return g_beeps;
}
