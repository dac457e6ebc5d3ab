/*
 * Connects menu values to the number, line and list editors: a string or list is changed in place,
 * while a number is handed back with an error flag for the caller to judge.
 */
#include "console/menu_edit.h"

#include <utility>

#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "selection/filespec.h"

long menu_edit_number(uint16_t current, int width, bool& invalid)
{
    long value = get_number(current, width);
    // number_error is shared state, so it is copied straight after the edit it belongs to.
    invalid = number_error;
    return value;
}

void menu_edit_string(std::string& text, int width, int column, int row)
{
    int options = EDIT_MACROS | EDIT_BEEP_CONTROLS;
    if (text.empty())
        options |= EDIT_BLANK_PLACEHOLDER;
    edit_line(width, width, column, row, text, options);
}

void menu_edit_list(void* target)
{
    if (!target)
        return;
    FileSpecList& list = *static_cast<FileSpecList*>(target);
    list = get_list(std::move(list), false);
}

bool menu_list_is_empty(const void* target)
{
    return target == nullptr || static_cast<const FileSpecList*>(target)->empty();
}

bool menu_manual_cursor()
{
    return settings.manualCursorMotion != 0;
}
