#pragma once

// The one single-line editor of the system and the prompts built on it:
// strings, numbers, dates, file names and lists of file specifications.

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "selection/filespec.h"

// edit_line options.
enum : int {
    EDIT_MACROS = 1,              // Alt+letter inserts that letter's keyboard macro
    EDIT_UPPER = 2,               // typed letters and macros are upper-cased
    EDIT_BLANK_PLACEHOLDER = 4,   // field not drawn at the start; first key blanks it
    EDIT_RETURN_MOVES = 8,        // Up, Down and moves that cannot move end the edit
    EDIT_BEEP_CONTROLS = 16,      // unhandled controls and extended keys beep
    EDIT_RETURN_EXTENDED = 32,    // an unhandled extended key ends the edit at once
    EDIT_CURSOR_AT_END = 64,      // the cursor starts after the text
    EDIT_TAB_RETURNS = 128,       // Tab ends the edit
};

// Insert (true) or overtype (false); survives between edits, starts off.
extern bool insert_mode;
// The last prompt was cancelled with Esc (or ran out of memory).
extern bool edit_aborted;
// The last get_number answer was not a number.
extern bool number_error;

// Edits `buffer` (max_length characters plus a terminator) in a window of
// `width` columns at (column, row); a negative column starts at the cursor.
// Returns the key that ended the edit: 13 Enter, 27 Esc, 18 Ctrl-R, or a key
// returned by the options.
KeyCode edit_line(int max_length, int width, int column, int row, char* buffer, int options);
// The same on a string (cut to max_length first).
KeyCode edit_line(int max_length, int width, int column, int row, std::string& text, int options);

// A string typed at the cursor, starting from `default_text`; none when the
// answer is empty or cancelled ("*** Command aborted ***").
HeapString getname(int max_length, bool upper, const char* default_text = nullptr);

// A number typed at the cursor over the value the caller shows; the default
// when the answer is empty or not a number (number_error then).
int32_t get_number(int32_t default_value, int width);

// "Enter <word> date (<style>): (no limit)"; the DOS-packed date typed, or
// `default_date` for an empty or cancelled answer.
uint16_t read_date_limit(const char* word, uint16_t default_date);
// Asks "earliest" (default 0) and, unless cancelled, "latest" (default
// 0xFFFF). 0 = both read, 1 = cancelled.
int read_date_range(uint16_t& earliest, uint16_t& latest);

// File-name prompts.
enum : int {
    PROMPT_CONFIG_INPUT = 0,
    PROMPT_CONFIG_OUTPUT = 1,
    PROMPT_DATABASE_INPUT = 2,
    PROMPT_DATABASE_OUTPUT = 3,
};
// "Enter/edit input configuration file name, ... or ESC:" and the name edited
// (60 characters). Returns the key that ended the edit (13 or 27).
KeyCode prompt_file_name(int which, std::string& name);

// The Tab popup of the file-name prompts, when the program has one (katalogr
// sets it; the utilities leave it null, and their prompts then neither offer
// nor accept Tab). It edits the name in place and sets edit_aborted on Esc.
using FileNamePopup = void (*)(std::string& name);
extern FileNamePopup file_name_popup;

// Edits a list of file specifications, line by line or on a full-screen grid.
// Takes the caller's list and returns the edited one.
FileSpecList get_list(FileSpecList list, bool full_screen);
// The n-th entry (0 = first); n < 0 reports "find_list called with n < 0"
// and answers the first.
FileSpec* find_list(int n, const FileSpecList& list);

// Which keyboard macro Alt+letter inserts: the settings' macros by default.
// Tests may point it elsewhere.
using MacroLookup = const char* (*)(char letter);
extern MacroLookup macro_lookup;
