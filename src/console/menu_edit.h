#pragma once

// How the menu engine edits the values of setting items: through the line,
// number and list editors, and the menu settings. Kept apart so the engine
// itself stays a table interpreter.

#include <cstdint>
#include <string>

// The number editor on `current` in a field of `width`; `invalid` is set when
// the text typed was no number (the setting then stays as it was).
long menu_edit_number(uint16_t current, int width, bool& invalid);
// The line editor on a string setting of at most `width` characters.
void menu_edit_string(std::string& text, int width, int column, int row);
// The list editor on a file specification list; `target` is the list handle.
void menu_edit_list(void* target);
bool menu_list_is_empty(const void* target);
// "MaNual cursor motion in menus".
bool menu_manual_cursor();
