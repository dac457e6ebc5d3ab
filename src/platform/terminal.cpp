/*
 * Carries keys in and text out between the program and its terminal. Input comes from a test
 * script, standard input or curses, and each source leaves PC key bytes in g_decoded, which
 * term_read_byte hands out one at a time. Output is either a UTF-8 stream collected in g_out or a
 * grid of cells that screen_present copies to curses. video_resize sizes the grid and screen_open
 * starts curses; both must come before a present can show anything. The state is shared by the
 * whole file without locks, so the calls belong on one thread.
 */
#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include <cerrno>
#include <cstdlib>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

// How long a lone ESC from a terminal waits for the rest of a sequence.
constexpr int ESC_WAIT_MS = 40;

bool g_test_mode = false;
std::string g_capture;
std::string g_script;
std::size_t g_script_pos = 0;

std::string g_out;  // pending stream output, UTF-8

KeyDecoder g_decoder;
std::vector<uint8_t> g_decoded;  // decoded key bytes not yet taken
std::size_t g_decoded_pos = 0;
bool g_input_ended = false;

// Cells row by row: the CP437 character in the low byte, the attribute in the high byte.
std::vector<uint16_t> g_cells;
int g_columns = 0;
int g_rows = 0;

SCREEN* g_screen = nullptr;
bool g_screen_colours = false;
std::vector<uint16_t> g_shown;  // what the terminal shows, to skip unchanged cells
int g_shown_columns = 0;
int g_shown_rows = 0;
int64_t g_last_present_ms = 0;
bool g_mouse_on = false;
int g_mouse_left = 0, g_mouse_right = 0, g_mouse_dx = 0, g_mouse_dy = 0;
// The cell of the last mouse event, or -1 when there is none yet to measure movement from.
int g_mouse_x = -1, g_mouse_y = -1;
// Set by screen_open; 0 means the terminal has no such key.
int g_key_ctrl_left = 0, g_key_ctrl_right = 0, g_key_ctrl_end = 0;

// ncurses numbers the modified cursor keys at run time; key_defined() wants
// the key's sequence, which only the terminfo capability gives.
int extended_key_code(const char* capability)
{
    const char* sequence = tigetstr(capability);
    // tigetstr answers null for a capability the terminal lacks and -1 for a name that is no
    // string capability.
    if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1))
        return 0;
    int code = key_defined(sequence);
    return code > 0 ? code : 0;
}

bool g_raw_input = false;
bool g_termios_saved = false;
struct termios g_saved_termios;

volatile std::sig_atomic_t g_interrupted = 0;
void (*g_on_interrupt)() = nullptr;

bool decoded_available()
{
    return g_decoded_pos < g_decoded.size();
}

// The caller must check decoded_available() first, since the index is not tested here. Taking the
// last byte empties the vector, so it does not grow with the length of the session.
int take_decoded()
{
    int b = g_decoded[g_decoded_pos++];
    if (g_decoded_pos == g_decoded.size()) {
        g_decoded.clear();
        g_decoded_pos = 0;
    }
    return b;
}

// Goes on after partial writes and EINTR; any other error drops the rest without a report.
// signal_terminate uses it too, so it may call only what is allowed inside a signal handler.
void write_all(int fd, const char* data, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Waits for a byte on standard input. 1 ready, 0 timeout, -1 interrupted.
int wait_stdin(int timeout_ms)
{
    struct pollfd p = {0, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0)
        return errno == EINTR ? -1 : 1;  // other errors: let read() report
    return r > 0 ? 1 : 0;
}

// Reads raw bytes from standard input into the decoder.
// Returns TERM_NO_KEY, TERM_END, TERM_INTERRUPT, or 0 when bytes were fed.
int fill_from_stdin(int timeout_ms)
{
    if (g_input_ended)
        return TERM_END;
    int ready = wait_stdin(timeout_ms);
    if (ready < 0)
        return TERM_INTERRUPT;
    if (ready == 0) {
        // A pause completes a lone ESC. The key then lies in g_decoded although the answer is
        // TERM_NO_KEY, which is why term_read_byte looks there before it looks at the result.
        if (g_decoder.pending())
            g_decoder.flush(g_decoded);
        return TERM_NO_KEY;
    }
    unsigned char buf[256];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0) {
        if (errno == EINTR)
            return TERM_INTERRUPT;
        if (errno == EAGAIN)
            return TERM_NO_KEY;
        n = 0;
    }
    // The flush may still produce a last key, so this call answers 0 and the next one TERM_END.
    if (n == 0) {
        g_input_ended = true;
        g_decoder.flush(g_decoded);
        return 0;
    }
    for (ssize_t i = 0; i < n; ++i)
        g_decoder.feed(buf[i], g_decoded);
    // A terminal sends the rest of a sequence at once; a pipe may be slow, so
    // only a terminal gets the short wait before an ESC counts on its own.
    if (g_decoder.pending() && isatty(0)) {
        // This only looks whether more is coming; bytes that arrive stay unread until the next
        // call.
        if (wait_stdin(ESC_WAIT_MS) == 0)
            g_decoder.flush(g_decoded);
    }
    return 0;
}

int fill_from_script()
{
    if (g_script_pos >= g_script.size()) {
        g_decoder.flush(g_decoded);
        if (decoded_available())
            return 0;
        // Mouse counts nobody has taken yet hold back the end of the script, so the caller can
        // still fetch them with screen_mouse_take.
        bool mouse_pending = g_mouse_left || g_mouse_right || g_mouse_dx || g_mouse_dy;
        return mouse_pending ? TERM_NO_KEY : TERM_END;
    }
    // Feed until at least one key is complete, so ESC sequences see their
    // following bytes as a terminal would send them.
    while (g_script_pos < g_script.size() && !decoded_available())
        g_decoder.feed(static_cast<uint8_t>(g_script[g_script_pos++]), g_decoded);
    // The script ended in the middle of a sequence; the flush settles what is left of it.
    if (!decoded_available())
        g_decoder.flush(g_decoded);
    return 0;
}

// Answers 0 for a key without a PC scan code, and the callers then add nothing to g_decoded.
uint8_t scan_of_curses_key(int key)
{
    switch (key) {
    case KEY_UP: return 0x48;
    case KEY_DOWN: return 0x50;
    case KEY_LEFT: return 0x4B;
    case KEY_RIGHT: return 0x4D;
    case KEY_HOME: return 0x47;
    case KEY_END: return 0x4F;
    case KEY_PPAGE: return 0x49;
    case KEY_NPAGE: return 0x51;
    case KEY_IC: return 0x52;
    case KEY_DC: return 0x53;
    case KEY_BTAB: return 0x0F;
    case KEY_A1: return 0x47;
    case KEY_A3: return 0x49;
    case KEY_C1: return 0x4F;
    case KEY_C3: return 0x51;
    default:
        break;
    }
    // F1 gives 0x3B and F10 gives 0x3B + 9 = 0x44.
    if (key >= KEY_F(1) && key <= KEY_F(10))
        return static_cast<uint8_t>(0x3B + key - KEY_F(1));
    if (key == KEY_F(13))
        return 0x54;  // Shift-F1 on xterm-style terminals
    // The capability codes are 0 when missing, so a key of 0 must not match them.
    if (key != 0 && key == g_key_ctrl_left)
        return 0x73;
    if (key != 0 && key == g_key_ctrl_right)
        return 0x74;
    if (key != 0 && key == g_key_ctrl_end)
        return 0x75;
    return 0;
}

void take_mouse_event()
{
    MEVENT ev;
    if (getmouse(&ev) != OK)
        return;
    if (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))
        ++g_mouse_left;
    if (ev.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED))
        ++g_mouse_right;
    // Movement counts 8 units per character cell: from column 10 to column 13 adds 24. The first
    // event after the mouse is switched on only sets the starting point.
    if (g_mouse_x >= 0) {
        g_mouse_dx += (ev.x - g_mouse_x) * 8;
        g_mouse_dy += (ev.y - g_mouse_y) * 8;
    }
    g_mouse_x = ev.x;
    g_mouse_y = ev.y;
}

int fill_from_curses(int timeout_ms)
{
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
        // The wait also ends with ERR when a signal breaks it; the flag tells that apart from a
        // timeout.
        if (g_interrupted)
            return TERM_INTERRUPT;
        if (g_decoder.pending())
            g_decoder.flush(g_decoded);
        return TERM_NO_KEY;
    }
    if (r == KEY_CODE_YES) {
        if (ch == KEY_RESIZE)
            return TERM_RESIZE;
        if (ch == KEY_MOUSE) {
            take_mouse_event();
            return TERM_NO_KEY;
        }
        if (ch == KEY_BACKSPACE) {
            g_decoder.feed(8, g_decoded);
            return 0;
        }
        if (ch == KEY_ENTER) {
            g_decoder.feed(13, g_decoded);
            return 0;
        }
        uint8_t scan = scan_of_curses_key(static_cast<int>(ch));
        // A sequence begun earlier is settled first, so the keys keep the order in which they were
        // typed.
        if (g_decoder.pending())
            g_decoder.flush(g_decoded);
        if (scan) {
            g_decoded.push_back(0);
            g_decoded.push_back(scan);
        }
        return 0;
    }
    g_decoder.feed_char(static_cast<char32_t>(ch), g_decoded);
    if (g_decoder.pending()) {
        // The rest of an ESC sequence ncurses did not know, or Alt+letter.
        wtimeout(stdscr, ESC_WAIT_MS);
        while (g_decoder.pending()) {
            wint_t next = 0;
            int r2 = wget_wch(stdscr, &next);
            if (r2 == ERR) {
                g_decoder.flush(g_decoded);
                break;
            }
            // A key that curses recognised itself cannot continue the sequence, so the sequence
            // ends here and the key follows it.
            if (r2 == KEY_CODE_YES) {
                g_decoder.flush(g_decoded);
                uint8_t scan = scan_of_curses_key(static_cast<int>(next));
                if (scan) {
                    g_decoded.push_back(0);
                    g_decoded.push_back(scan);
                }
                break;
            }
            g_decoder.feed_char(static_cast<char32_t>(next), g_decoded);
        }
    }
    return 0;
}

// PC colour number to curses colour.
const short PC_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Splits a PC attribute byte: bits 0-2 foreground, bit 3 bold, bits 4-6 background, bit 7 blink.
// In colour, 0x1F is foreground 7 on background 1 with bold, pair 1 + 7 * 8 + 1 = 58. In
// monochrome, 0x70 becomes reverse and 0x01 underline.
attr_t curses_attr(uint8_t attr, bool colour, short& pair)
{
    int fg = attr & 0x07;
    int bg = (attr >> 4) & 0x07;
    attr_t a = A_NORMAL;
    if (attr & 0x08)
        a |= A_BOLD;
    if (attr & 0x80)
        a |= A_BLINK;
    pair = 0;
    if (colour && g_screen_colours) {
        pair = static_cast<short>(1 + fg * 8 + bg);
        return a;
    }
    // Monochrome: as an MDA would show the attribute byte.
    if (fg == 0 && bg == 0)
        return A_INVIS;
    if (bg != 0)
        a |= A_REVERSE;
    else if (fg == 1)
        a |= A_UNDERLINE;
    return a;
}

// No SA_RESTART is set for this handler, so a blocked wait returns and finds the flag. The
// callback runs inside the handler and must keep to what is allowed there.
void signal_interrupt(int)
{
    g_interrupted = 1;
    if (g_on_interrupt)
        g_on_interrupt();
}

// Curses may not be called from a signal handler, so the modes are put back with tcsetattr and a
// fixed string of escape sequences. _exit leaves out the atexit hook, which would call curses. The
// status follows the shell's custom: SIGTERM, 15, gives 143.
void signal_terminate(int sig)
{
    if (g_termios_saved)
        tcsetattr(0, TCSANOW, &g_saved_termios);
    if (g_screen) {
        static const char reset[] = "\x1b[0m\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?25h\x1b[?1049l\r\n";
        write_all(1, reset, sizeof reset - 1);
    }
    _exit(128 + sig);
}

}  // namespace

bool stdin_is_terminal()
{
    return isatty(0) == 1;
}

bool stdout_is_terminal()
{
    return isatty(1) == 1;
}

bool terminal_size(int& columns, int& rows)
{
    struct winsize ws;
    // Any of the three may be redirected, so the first one that is a terminal and knows its size
    // answers. On false the caller's variables are left as they were.
    for (int fd : {1, 0, 2}) {
        if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            columns = ws.ws_col;
            rows = ws.ws_row;
            return true;
        }
    }
    return false;
}

// The capture of test mode keeps the CP437 bytes as given, while stream_write_glyph adds UTF-8 to
// the same string. Outside test mode the text waits in g_out until 4096 bytes are there or someone
// flushes.
void stream_write(std::string_view cp437)
{
    if (g_test_mode) {
        g_capture.append(cp437.data(), cp437.size());
        return;
    }
    cp437_to_utf8(cp437, g_out);
    if (g_out.size() >= 4096)
        stream_flush();
}

void stream_write_glyph(uint8_t cp437_byte)
{
    std::string utf8;
    append_utf8(cp437_to_unicode(cp437_byte, true), utf8);
    if (g_test_mode) {
        g_capture += utf8;
        return;
    }
    g_out += utf8;
    if (g_out.size() >= 4096)
        stream_flush();
}

void stream_flush()
{
    if (g_out.empty())
        return;
    write_all(1, g_out.data(), g_out.size());
    g_out.clear();
}

// Sizes below 1 become 1, so the grid has at least one cell. The old contents are lost, and a
// pointer from an earlier video_cells() must not be used afterwards.
void video_resize(int columns, int rows, uint16_t blank_cell)
{
    if (columns < 1)
        columns = 1;
    if (rows < 1)
        rows = 1;
    g_columns = columns;
    g_rows = rows;
    g_cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), blank_cell);
}

int video_columns()
{
    return g_columns;
}

int video_rows()
{
    return g_rows;
}

uint16_t* video_cells()
{
    return g_cells.data();
}

bool screen_open(bool& colours)
{
    if (g_screen) {
        colours = g_screen_colours;
        return true;
    }
    if (g_test_mode || !stdin_is_terminal() || !stdout_is_terminal())
        return false;
    // Only the character type: numbers everywhere else keep the C format.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // Text still buffered has to reach the terminal before curses takes over the screen.
    stream_flush();
    g_screen = newterm(nullptr, stdout, stdin);
    if (!g_screen)
        return false;
    // Whatever way the program ends, the terminal gets its modes back.
    static bool exit_hook = false;
    // The screen may be opened many times, but the hook must be registered only once.
    if (!exit_hook) {
        exit_hook = true;
        std::atexit([] {
            screen_close();
            term_restore_modes();
        });
    }
    set_term(g_screen);
    // A terminal that cannot place the cursor cannot show menus.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
        endwin();
        delscreen(g_screen);
        g_screen = nullptr;
        return false;
    }
    // In raw mode Ctrl-C arrives as byte 3 instead of raising SIGINT. nonl() keeps Enter a
    // carriage return instead of a line feed.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(ESC_WAIT_MS);
    // Eight by eight colours take pairs 1 to 64, and pair 0 belongs to curses, hence at least 65.
    g_screen_colours = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 65;
    if (g_screen_colours) {
        for (int fg = 0; fg < 8; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                init_pair(static_cast<short>(1 + fg * 8 + bg), PC_TO_CURSES[fg], PC_TO_CURSES[bg]);
    }
    g_key_ctrl_left = extended_key_code("kLFT5");
    g_key_ctrl_right = extended_key_code("kRIT5");
    g_key_ctrl_end = extended_key_code("kEND5");
    // An empty copy differs in size from the grid, so the next present draws every cell that fits.
    g_shown.clear();
    g_decoder.reset();
    colours = g_screen_colours;
    return true;
}

void screen_close()
{
    // A second call does nothing, so the exit hook can follow an explicit close.
    if (!g_screen)
        return;
    // This must come before g_screen is cleared, because screen_mouse_enable does nothing without
    // a screen.
    if (g_mouse_on)
        screen_mouse_enable(false);
    endwin();
    delscreen(g_screen);
    g_screen = nullptr;
    g_shown.clear();
}

bool screen_is_open()
{
    return g_screen != nullptr;
}

void screen_present(int cursor_column, int cursor_row, bool colour)
{
    g_last_present_ms = clock_monotonic_ms();
    if (!g_screen)
        return;
    int term_rows = LINES, term_cols = COLS;
    // After a resize the same index means another place, so the old copy is useless: it starts
    // over and the window is erased.
    if (g_shown_columns != g_columns || g_shown_rows != g_rows ||
        g_shown.size() != g_cells.size()) {
        g_shown.assign(g_cells.size(), 0xFFFF);
        g_shown_columns = g_columns;
        g_shown_rows = g_rows;
        werase(stdscr);
    }
    for (int r = 0; r < g_rows && r < term_rows; ++r) {
        for (int c = 0; c < g_columns && c < term_cols; ++c) {
            // With 80 columns, row 2 and column 5 give index 165. A cell of 0x1F41 is character
            // 0x41, an A, with attribute 0x1F.
            std::size_t i = static_cast<std::size_t>(r) * g_columns + c;
            uint16_t cell = g_cells[i];
            if (g_shown[i] == cell)
                continue;
            g_shown[i] = cell;
            short pair = 0;
            attr_t a = curses_attr(static_cast<uint8_t>(cell >> 8), colour, pair);
            wchar_t wc[2] = {static_cast<wchar_t>(cp437_to_unicode(cell & 0xFF, true)), 0};
            // A zero would end the string given to setcchar, so a blank takes its place.
            if (wc[0] == 0)
                wc[0] = L' ';
            cchar_t cc;
            setcchar(&cc, wc, a, pair, nullptr);
            // The bottom-right cell may not scroll the terminal.
            if (r == term_rows - 1 && c == term_cols - 1)
                mvwins_wch(stdscr, r, c, &cc);
            else
                mvwadd_wch(stdscr, r, c, &cc);
        }
    }
    // A cursor beyond the terminal stops at the last row or column, and a negative one goes to 0.
    int cr = cursor_row < term_rows ? cursor_row : term_rows - 1;
    int cc = cursor_column < term_cols ? cursor_column : term_cols - 1;
    wmove(stdscr, cr < 0 ? 0 : cr, cc < 0 ? 0 : cc);
    wrefresh(stdscr);
}

void screen_present_lazily(int cursor_column, int cursor_row, bool colour)
{
    if (!g_screen)
        return;
    // At most about 20 repaints a second come from here. A skipped one is not made up later, so
    // the final state needs a call to screen_present.
    if (clock_monotonic_ms() - g_last_present_ms >= 50)
        screen_present(cursor_column, cursor_row, colour);
}

void screen_beep()
{
    if (g_screen)
        beep();
}

bool screen_mouse_enable(bool on)
{
    if (g_test_mode)
        return true;  // the test back end's mouse is term_test_mouse
    if (!g_screen)
        return false;
    if (on) {
        mmask_t want = BUTTON1_PRESSED | BUTTON3_PRESSED | REPORT_MOUSE_POSITION;
        mmask_t got = mousemask(want, nullptr);
        if (got == 0 || !has_mouse())
            return false;
        // Without an interval curses does not hold back a press to see whether it becomes a click.
        mouseinterval(0);
        // Motion without a button held needs the any-event mode.
        write_all(1, "\x1b[?1003h", 8);
        g_mouse_on = true;
        // Movement is measured afresh, not from where the mouse was before it was last switched
        // off.
        g_mouse_x = g_mouse_y = -1;
        return true;
    }
    mousemask(0, nullptr);
    if (g_mouse_on)
        write_all(1, "\x1b[?1003l", 8);
    g_mouse_on = false;
    return true;
}

// Taking the counts clears them, so each press and movement is reported once.
void screen_mouse_take(int& left_presses, int& right_presses, int& dx, int& dy)
{
    left_presses = g_mouse_left;
    right_presses = g_mouse_right;
    dx = g_mouse_dx;
    dy = g_mouse_dy;
    g_mouse_left = g_mouse_right = g_mouse_dx = g_mouse_dy = 0;
}

// Bytes already decoded go out first, so an extended key stays whole: F1 gives 0 on one call and
// 0x3B on the next. An interrupt waits until they are gone. A negative timeout waits without
// limit, 0 only looks.
int term_read_byte(int timeout_ms)
{
    if (decoded_available())
        return take_decoded();
    if (g_interrupted) {
        g_interrupted = 0;
        return TERM_INTERRUPT;
    }
    if (g_test_mode) {
        int r = fill_from_script();
        if (r == TERM_END)
            return TERM_END;
        return decoded_available() ? take_decoded() : TERM_NO_KEY;
    }
    stream_flush();
    // One deadline covers the whole loop, so events that give no key, such as mouse movement, do
    // not start the wait over.
    int64_t deadline = timeout_ms > 0 ? clock_monotonic_ms() + timeout_ms : 0;
    for (;;) {
        int wait = timeout_ms;
        if (timeout_ms > 0) {
            int64_t left = deadline - clock_monotonic_ms();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        int r = g_screen ? fill_from_curses(wait) : fill_from_stdin(wait);
        // Keys come before the result code, since a timeout or the end of the input may have
        // completed one.
        if (decoded_available())
            return take_decoded();
        if (r == TERM_INTERRUPT) {
            g_interrupted = 0;
            return TERM_INTERRUPT;
        }
        if (r == TERM_END || r == TERM_RESIZE)
            return r;
        // A fill that answers 0 but decoded nothing, such as half a sequence, goes round again.
        if (r == TERM_NO_KEY && timeout_ms >= 0 &&
            (timeout_ms == 0 || clock_monotonic_ms() >= deadline))
            return TERM_NO_KEY;
    }
}

void term_flush_input()
{
    // A script (the test seam's, or a file or pipe on standard input) is the
    // user's whole typing: nothing in it is type-ahead, and what has been
    // read of it already must not be lost.
    if (g_test_mode || !isatty(0))
        return;
    // Decoded bytes, the decoder's partial sequence and the system's queue can each hold
    // type-ahead, so all three are emptied.
    g_decoded.clear();
    g_decoded_pos = 0;
    g_decoder.reset();
    if (g_screen) {
        flushinp();
        return;
    }
    if (isatty(0))
        tcflush(0, TCIFLUSH);
}

void term_raw_input(bool on)
{
    if (g_test_mode || g_screen || !isatty(0))
        return;
    // The modes are saved once, before the first change here, so raw modes set below are never
    // taken for the original ones.
    if (!g_termios_saved) {
        if (tcgetattr(0, &g_saved_termios) != 0)
            return;
        g_termios_saved = true;
    }
    if (on == g_raw_input)
        return;
    // Starting from the saved modes makes switching off a plain restore.
    struct termios t = g_saved_termios;
    if (on) {
        // Without ISIG Ctrl-C is read as byte 3, and without ICRNL Enter stays CR. VMIN 1 with
        // VTIME 0 lets read() return as soon as one byte is there.
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
    }
    tcsetattr(0, TCSANOW, &t);
    g_raw_input = on;
}

void term_restore_modes()
{
    stream_flush();
    if (g_termios_saved && g_raw_input) {
        tcsetattr(0, TCSANOW, &g_saved_termios);
        g_raw_input = false;
    }
}

// Switching either way wipes script, capture, decoder and mouse counts, so nothing carries over
// from one test to the next.
void term_test_mode(bool on)
{
    if (on && g_screen)
        screen_close();
    g_test_mode = on;
    g_capture.clear();
    g_script.clear();
    g_script_pos = 0;
    g_decoded.clear();
    g_decoded_pos = 0;
    g_decoder.reset();
    g_input_ended = false;
    g_interrupted = 0;
    g_mouse_left = g_mouse_right = g_mouse_dx = g_mouse_dy = 0;
}

void term_test_mouse(int left_presses, int right_presses, int dx, int dy)
{
    g_mouse_left += left_presses;
    g_mouse_right += right_presses;
    g_mouse_dx += dx;
    g_mouse_dy += dy;
}

bool term_in_test_mode()
{
    return g_test_mode;
}

// Replaces the old script together with keys decoded from it but not yet taken; the capture stays.
void term_script(const std::string& bytes)
{
    g_script = bytes;
    g_script_pos = 0;
    g_decoded.clear();
    g_decoded_pos = 0;
    g_decoder.reset();
}

// Adds raw script bytes and decoded key bytes: ESC [ A counts 3 before the first read and 1 after
// it, when the scan code is left. Bytes held inside the decoder are not counted.
std::size_t term_script_remaining()
{
    std::size_t undecoded = g_script.size() - g_script_pos;
    return undecoded + (g_decoded.size() - g_decoded_pos);
}

std::string& term_capture()
{
    return g_capture;
}

void install_signal_handlers(void (*on_interrupt)())
{
    // Stored before the handler is installed, so the first SIGINT already finds it; null means no
    // callback.
    g_on_interrupt = on_interrupt;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = signal_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a key wait wakes up
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = signal_terminate;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Writing to a closed pipe reports an error instead of ending the program.
    sa.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &sa, nullptr);
}
