#pragma once

// The terminal back ends of the console layer.
//
// Stream back end: CP437 text and ANSI sequences go to standard output as
// UTF-8; keys come from standard input through the KeyDecoder.
// Screen back end: a cell buffer (the "video memory": character in the low
// byte, PC attribute in the high byte) that screen_present() shows through
// ncurses; keys come from ncurses.
// Test back end: output is captured, keys come from a script, the cell
// buffer has no terminal behind it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool stdin_is_terminal();
bool stdout_is_terminal();
// The terminal's size (standard output, else standard input); false when
// neither is a terminal.
bool terminal_size(int& columns, int& rows);

// ---- output ---------------------------------------------------------------
void stream_write(std::string_view cp437);
// Writes one character cell's byte as its CP437 picture, so that a control
// byte from a file name, label or comment shows as a symbol and can never
// act as a terminal control sequence (the capture of the test mode holds the
// same UTF-8 the terminal would get).
void stream_write_glyph(uint8_t cp437_byte);
void stream_flush();

// ---- video memory -----------------------------------------------------------
void video_resize(int columns, int rows, uint16_t blank_cell);
int video_columns();
int video_rows();
uint16_t* video_cells();  // columns * rows cells, row by row

// ---- full-screen terminal -----------------------------------------------------
// Starts ncurses on the terminal; false when it cannot (no terminal, unknown
// TERM). `colours` answers whether the terminal shows colours.
bool screen_open(bool& colours);
void screen_close();
bool screen_is_open();
// Shows the video memory; `colour` false renders the attributes in
// monochrome (bold, reverse, underline).
void screen_present(int cursor_column, int cursor_row, bool colour);
// Shows changes at most every few dozen milliseconds (for long operations).
void screen_present_lazily(int cursor_column, int cursor_row, bool colour);
void screen_beep();
// Terminal mouse (xterm-style reports through ncurses). False when the
// terminal has none.
bool screen_mouse_enable(bool on);
// Mouse events since the last call: presses of the left and right button
// and motion in mickeys (8 per character cell).
void screen_mouse_take(int& left_presses, int& right_presses, int& dx, int& dy);

// ---- keys -----------------------------------------------------------------------
enum : int {
    TERM_NO_KEY = -1,   // nothing within the timeout
    TERM_END = -2,      // the input has ended (pipe or file, or the script)
    TERM_RESIZE = -3,   // the terminal was resized (screen back end)
    TERM_INTERRUPT = -4 // SIGINT arrived while waiting
};
// Next byte of the PC key stream. timeout_ms < 0 waits for ever, 0 polls.
int term_read_byte(int timeout_ms);
// Drops type-ahead: everything already decoded and every byte the terminal
// holds without waiting. Scripted input (not a terminal) has none.
void term_flush_input();

// Raw keyboard on a terminal in the stream back end (no echo, no line
// editing, Ctrl-S and Ctrl-C reach the program); restored by
// term_restore_modes().
void term_raw_input(bool on);
void term_restore_modes();

// ---- test back end ----------------------------------------------------------------
void term_test_mode(bool on);
bool term_in_test_mode();
void term_script(const std::string& bytes);
std::size_t term_script_remaining();
std::string& term_capture();
// Mouse events as the terminal would report them (test back end).
void term_test_mouse(int left_presses, int right_presses, int dx, int dy);

// ---- signals ------------------------------------------------------------------------
// SIGINT calls `on_interrupt` (which may only store flags) and wakes a key
// wait; SIGTERM and SIGHUP restore the terminal and end the program.
void install_signal_handlers(void (*on_interrupt)());
