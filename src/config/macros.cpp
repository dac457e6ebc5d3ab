/*
 * Clears, shows and edits the macro strings in settings.macros, where Alt+A is entry 0 and Alt+Z
 * entry 25. Editing redraws the table, waits for a key and changes one macro per round, until a
 * key without an Alt letter ends it. Changes apply in memory at once; saving them to the
 * configuration file is a separate question at the end.
 */
#include "config/macros.h"

#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"

namespace {

// Expects a capital letter, since the index is its distance from 'A'.
void show_macro(char letter)
{
    put_text(std::string(" ") + letter + ": ");
    put_field(MACRO_LENGTH, settings.macros[static_cast<std::size_t>(letter - 'A')]);
}

// Three columns of eight (A-H, J-Q, S-Z), then I and R on a last line.
void draw_macro_table()
{
    for (int row = 0; row < 8; ++row) {
        show_macro(static_cast<char>('A' + row));
        show_macro(static_cast<char>('J' + row));
        show_macro(static_cast<char>('S' + row));
        new_line();
    }
    show_macro('I');
    show_macro('R');
    new_line();
}

}  // namespace

void keyboard_macros(int mode)
{
    if (mode == 0) {
        for (auto& macro : settings.macros) {
            macro.clear();
            macro.reserve(MACRO_LENGTH);
        }
        return;
    }
    if (mode == 2) {
        draw_macro_table();
        return;
    }

    bool changed = false;
    for (;;) {
        clear_screen();
        put_line("Keyboard macros (with Alt key)");
        new_line();
        draw_macro_table();
        new_line();
        put_prompt("Hit Alt+key to be changed, or any other to continue: ");
        char letter = alt_letter(get_key());
        if (letter == 0)
            break;
        // Folded to a capital because the letter becomes the array index below.
        if (letter >= 'a' && letter <= 'z')
            letter = static_cast<char>(letter - 'a' + 'A');
        new_line();
        put_prompt(std::string("Enter string for Alt-") + letter + ": ");
        // The editor works on a copy, so a cancelled edit leaves the stored macro untouched.
        std::string text = settings.macros[static_cast<std::size_t>(letter - 'A')];
        KeyCode end = edit_line(MACRO_LENGTH, MACRO_LENGTH, -1, -1, text, EDIT_CURSOR_AT_END);
        if (end == KC_ESC || edit_aborted)
            continue;  // a cancel keeps the macro
        settings.macros[static_cast<std::size_t>(letter - 'A')] = text;
        // Set after any completed edit, even if the text is the same as before.
        changed = true;
    }
    if (changed) {
        new_line();
        put_prompt("Save configuration file (Y/N)? ");
        if (ask_yes_no(2) == 1)
            write_configuration();
    }
}
