#include "console/menu_edit.h"

#include <cctype>
#include <cstdlib>

#include "console/console.h"

// TEMPORARY stand-ins until the line, number and list editors and the
// settings record land on main: a plain digit and text reader.

long menu_edit_number(uint16_t current, int width, bool& invalid)
{
    invalid = false;
    std::string text;
    for (;;) {
        KeyCode k = get_key();
        if (k == KC_ENTER)
            break;
        if (k == KC_ESC)
            return current;
        if (k == KC_BACKSPACE) {
            if (!text.empty()) {
                text.pop_back();
                put_blanks(-1);
                put_char(' ');
                put_blanks(-1);
            }
            continue;
        }
        int c = k & 0xFF;
        if (c >= 32 && static_cast<int>(text.size()) < width) {
            if (text.empty())
                blank_ahead(width);
            text += static_cast<char>(c);
            put_char(static_cast<char>(c));
        } else {
            beep();
        }
    }
    if (text.empty())
        return current;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        beep();
        invalid = true;
        return current;
    }
    return v;
}

void menu_edit_string(std::string& text, int width, int column, int row)
{
    std::string edited;
    bool touched = false;
    goto_xy(column, row);
    for (;;) {
        KeyCode k = get_key();
        if (k == KC_ENTER)
            break;
        if (k == KC_ESC)
            return;
        if (k == KC_BACKSPACE) {
            if (!edited.empty())
                edited.pop_back();
        } else if ((k & 0xFF) >= 32 && static_cast<int>(edited.size()) < width) {
            edited += static_cast<char>(k & 0xFF);
        } else {
            beep();
            continue;
        }
        touched = true;
        goto_xy(column, row);
        put_field(width, edited);
    }
    if (touched)
        text = edited;
}

void menu_edit_list(void* /*target*/)
{
}

bool menu_list_is_empty(const void* target)
{
    return target == nullptr || *static_cast<void* const*>(target) == nullptr;
}

bool menu_manual_cursor()
{
    return false;
}
