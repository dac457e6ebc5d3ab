#pragma once

// The screen and keyboard layer shared by all four programs.
//
// The layer keeps its own logical cursor (a cell offset in bytes, as on a PC
// text screen) and never reads the screen back. Two methods exist:
//   - the stream method (METHOD_DOS): text and ANSI sequences on standard
//     output, keys from standard input; no box and no selector bar;
//   - the full-screen method (MDA, CGA, EGA, VGA): a cell model (character
//     plus attribute byte per cell) shown through ncurses.
// Text inside the program is CP437 everywhere; the back end converts.
//
// Test seam (see the end of this header): tests queue keys in-process with
// console_script_keys(), read what the stream method wrote with
// console_captured_output(), read the cells of the full-screen method with
// console_screen_row(), and start each test with console_test_reset().

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

using KeyCode = uint16_t;

// Key codes: ordinary keys are their character code, extended keys their PC
// scan code times 256.
enum : KeyCode {
    KC_CTRL_A = 1,
    KC_CTRL_C = 3,
    KC_CTRL_D = 4,
    KC_CTRL_E = 5,
    KC_CTRL_F = 6,
    KC_CTRL_G = 7,
    KC_BACKSPACE = 8,
    KC_TAB = 9,
    KC_LINE_FEED = 10,
    KC_ENTER = 13,
    KC_CTRL_N = 14,
    KC_CTRL_Q = 17,
    KC_CTRL_R = 18,
    KC_CTRL_S = 19,
    KC_CTRL_V = 22,
    KC_ESC = 27,
    KC_SPACE = 32,

    KC_SHIFT_TAB = 0x0F00,
    KC_F1 = 0x3B00,
    KC_F2 = 0x3C00,
    KC_F3 = 0x3D00,
    KC_F4 = 0x3E00,
    KC_F5 = 0x3F00,
    KC_F6 = 0x4000,
    KC_F7 = 0x4100,
    KC_F8 = 0x4200,
    KC_F9 = 0x4300,
    KC_F10 = 0x4400,
    KC_HOME = 0x4700,
    KC_UP = 0x4800,
    KC_PGUP = 0x4900,
    KC_LEFT = 0x4B00,
    KC_RIGHT = 0x4D00,
    KC_END = 0x4F00,
    KC_DOWN = 0x5000,
    KC_PGDN = 0x5100,
    KC_INSERT = 0x5200,
    KC_DELETE = 0x5300,
    KC_SHIFT_F1 = 0x5400,
    KC_CTRL_LEFT = 0x7300,
    KC_CTRL_RIGHT = 0x7400,
    KC_CTRL_END = 0x7500,
    // Not a PC key: the terminal was resized (only from get_menu_key).
    KC_RESIZE = 0xFF00,
};

// Alt+letter: the PC scan code of the letter key, times 256 (letter 'A'..'Z',
// either case). 0 for anything that is not a letter.
KeyCode alt_key(char letter);
// The letter of an Alt+letter key code, or 0.
char alt_letter(KeyCode key);

// Screen writing methods, in the order the configuration menus show them.
enum ScreenMethod : int {
    METHOD_DOS = 0,
    METHOD_MDA = 1,
    METHOD_CGA = 2,
    METHOD_EGA = 3,
    METHOD_VGA = 4,
    METHOD_AUTO = 5,
};

// Output destinations.
enum : int {
    OUT_PRINT = 0,   // the print stream (set_print_sink)
    OUT_SCREEN = 1,
    OUT_PROMPT = 2,  // the screen through put_prompt (put_number, put_long)
};

// show_message flags.
enum : int {
    MSG_BOTTOM = 1,     // use the bottom line and answer the key
    MSG_NO_BEEP = 2,
    MSG_NO_WAIT = 4,
    MSG_SAME_LINE = 8,  // stay on the current line
};

// select_attribute / paint_cells.
enum : int {
    ATTR_NORMAL = 0,
    ATTR_HIGHLIGHT = 1,
    ATTR_STATUS = 2,
    ATTR_SELECTOR = 3,
};
enum : int { PAINT_SELECTOR = 0, PAINT_BLACK = 1, PAINT_NORMAL = 2, PAINT_HIGHLIGHT = 3 };

// In-text markers understood by put_text.
inline constexpr char MARK_HIGHLIGHT = '\f';
inline constexpr char MARK_NORMAL = '\t';
inline constexpr char MARK_NEW_LINE_UNLESS_AT_0 = '\v';
inline constexpr char MARK_WRAP = '\x01';

// One colour slot: style (0 none, 1 bold, 2 blink, 3 bold+blink), foreground
// and background (ANSI order: black red green yellow blue magenta cyan white).
struct ColourSlot {
    uint16_t style;
    uint16_t foreground;
    uint16_t background;
};
inline constexpr int COLOUR_SLOTS = 5;
extern ColourSlot colour_slots[COLOUR_SLOTS];
// Default colours (normal, highlights, status, selector bar, border).
extern const ColourSlot DEFAULT_COLOUR_SLOTS[COLOUR_SLOTS];

inline constexpr int KEY_QUEUE_SIZE = 19;

struct ConsoleState {
    uint16_t cursor = 0;  // (row * columns + column) * 2
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint16_t centre = 40;
    int method = METHOD_DOS;             // never METHOD_AUTO
    int configured_method = METHOD_AUTO;
    int detected_method = METHOD_DOS;
    uint16_t video_segment = 0;
    uint8_t current_attr = 0x07;
    uint8_t normal_attr = 0x07;
    uint8_t highlight_attr = 0x0F;
    uint8_t status_attr = 0x70;
    uint8_t selector_attr = 0x50;
    uint16_t blank_cell = 0x0720;
    bool use_colour = false;
    bool snow_suppress = false;
    uint8_t mode_blank = 1;
    uint8_t mode_restore = 45;
    bool dos_prompts = false;
    bool raw_mode = false;
    bool bios_size_call = false;
    uint16_t size_ax = 0;
    uint16_t size_bx = 0;
    uint16_t exit_ax = 0;
    uint16_t exit_bx = 0;
    uint16_t scroll_top = 0;
    uint16_t menu_bottom = 0;
    uint16_t message_row = 0;
    bool menu_drawn = false;
    bool output_below_menu = false;
    uint16_t wrap_indent = 0;
    bool alarm_off = false;
    uint8_t key_queue[KEY_QUEUE_SIZE] = {};
    int key_count = 0;
    bool use_bios_keyboard = false;
    bool use_mouse = false;
    bool mouse_ready = false;
    uint16_t mouse_sensitivity = 5;
    int16_t mouse_dx = 0;
    int16_t mouse_dy = 0;
    bool invert_pages = false;
    bool ibm_fkeys = true;
    bool stdin_redirected = false;
    bool desqview = false;
    uint16_t crit_action = 3;
    // Configured screen size ("Screen wIdth", "Screen Height"); a terminal
    // that reports its own size overrides them.
    uint16_t configured_columns = 80;
    uint16_t configured_rows = 25;
};

// The one console of the program.
extern ConsoleState console;

// The user asked to stop the current long operation (Ctrl-C, Esc in
// poll_keyboard, Ctrl-Break/SIGINT). Set asynchronously, polled by the main
// flow, cleared by the main-menu hook.
extern volatile std::sig_atomic_t abort_requested;

// The recorded disk error lives in platform/critical.h (crit_error).

// ---- set-up -----------------------------------------------------------
void console_init(int method);          // -1 = first call
int detect_video();                     // 'M', 'C', 'E', 'V' or 'D'
void apply_colours(bool program_mode);
uint8_t attribute_byte(int slot);
void select_attribute(int which);
void set_console_mode(int mode);        // 0 cooked, 1 raw, 2 as found
void save_break_state(int mode);        // 0 save+off, 1 off, 2 restore
void restore_console();
void colour_selection();
// Shows everything written so far (full-screen method) or flushes standard
// output (stream method). Key reads do this by themselves.
void console_refresh();
// Writes text straight to standard output, outside the screen model (for
// the lines around a shell run, when the screen has been given back).
void console_print_plain(std::string_view text);
// Redraw the terminal after a resize (full-screen method); answers true when
// the size changed, so the caller can redraw its menu.
bool console_check_resize();

// ---- cursor and cells ---------------------------------------------------
void clear_screen();
void clear_to_eol();
void clear_rows(int first, int last);
void ensure_room(int cells);
void goto_xy(int column, int row, int dest = OUT_SCREEN);
void cursor_right(int n);
void sync_cursor();
void new_line(int dest = OUT_SCREEN);
void carriage_return();
int cursor_row();
int cursor_column();

// ---- writing ------------------------------------------------------------
void put_char(char c, int dest = OUT_SCREEN);
void put_blanks(int n, int dest = OUT_SCREEN);
void blank_ahead(int n);
void put_text(std::string_view text, int dest = OUT_SCREEN);
void put_line(std::string_view text, int dest = OUT_SCREEN);
void put_at_right(int n, std::string_view text);
// At most n characters (markers not interpreted), then blanks up to n.
// A null string gives n blanks.
void put_field(int n, const char* text, int dest = OUT_SCREEN);
void put_field(int n, const std::string& text, int dest = OUT_SCREEN);
void put_emphasis_field(int n, const char* text);
void put_emphasis(std::string_view text);
void paint_cells(int n, int which);
void put_prompt(std::string_view text);
void put_prompt_char(char c);
// Each string by put_prompt (prompt_style) or put_text to the screen.
void put_strings(bool prompt_style, std::initializer_list<std::string_view> texts);
int put_number(int value, int width, int dest = OUT_SCREEN);
int put_long(long value, int width, int dest = OUT_SCREEN);
void next_message_line();
void beep();
// Display length: every byte except the markers 0x0C, 0x09, 0x0B and 0x01.
int display_length(std::string_view text);

// The standard way to tell the user something; answers the key read (0
// when it did not wait).
int show_message(std::string_view text, int flags = 0);
int return_to_menu_prompt();
void what_prompt(int flags = 0);

// ---- keyboard -----------------------------------------------------------
KeyCode get_key();
// As get_key, but a resized terminal answers KC_RESIZE so a menu can redraw.
KeyCode get_menu_key();
int read_raw_key();
void push_key(int byte);
// Non-blocking: is a key waiting (queue or terminal)?
bool key_waiting();
void poll_keyboard();
int read_answer_char(int default_char);  // -1 = no default
int ask_yes_no(int default_answer);      // 0 No, 1 Yes, other = none

// ---- critical-error trap and Ctrl-Break ----------------------------------
void arm_error_trap();
void disarm_error_trap();
// Installs the Ctrl-Break / SIGINT handler: it sets abort_requested and
// stop_requested, and the program goes on.
void install_break_handler();

// ---- print stream ---------------------------------------------------------
// OUT_PRINT text goes to this sink (the print stream of the output
// subsystem). The default discards it.
using PrintSink = void (*)(const char* text, std::size_t length);
void set_print_sink(PrintSink sink);

// ---- end of input -----------------------------------------------------------
// What happens when scripted input (a pipe, a file) runs out. The default for
// a program restores the console and ends it with exit code 0; under the test
// seam the default throws ConsoleScriptEnd.
using EndOfInputHandler = void (*)();
void set_end_of_input_handler(EndOfInputHandler handler);
struct ConsoleScriptEnd {};

// ---- test seam ----------------------------------------------------------------
// Resets the console for a test: no terminal, the given method (METHOD_DOS:
// the stream method with output captured; a video method: cells kept in
// memory), 80x25 unless given, stdin_redirected set (messages never wait,
// as in a scripted run; clear it to test waiting), empty key script, default
// colours, both key translations off (set ibm_fkeys / invert_pages to test
// them), abort and stop flags cleared.
void console_test_reset(int method = METHOD_DOS, int columns = 80, int rows = 25);
// The bytes typed from now on, as if read from standard input: they go
// through the same decoder (ESC sequences, Alt+letter, UTF-8 to CP437; see
// platform/keys.h). Whatever an earlier script left unread, and the key
// queue, are dropped. When they run out, the end-of-input handler runs
// (throws ConsoleScriptEnd by default).
void console_script_keys(const std::string& bytes);
// Keys left unread in the script.
std::size_t console_script_remaining();
// Mouse events (button presses, motion in mickeys: 8 per character cell) for
// a test with use_mouse set; they are read when the key script is used up.
void console_script_mouse(int left_presses, int right_presses, int dx, int dy);
// Everything the stream method wrote since the last clear (CP437 bytes and
// ANSI sequences, before any UTF-8 conversion). Beeps are ASCII 7.
const std::string& console_captured_output();
void console_clear_capture();
// The captured output with ANSI sequences and beeps removed, carriage
// returns dropped: the plain text a reader would see.
std::string console_captured_text();
// Full-screen method under the test seam: the characters of one row, and the
// attribute byte of one cell.
std::string console_screen_row(int row);
uint8_t console_screen_attr(int column, int row);
// Beeps sounded since the reset (refused moves, bad keys).
int console_beep_count();
