/*
 * Draws keyboard-driven menus from tables of MenuItem records and runs them. Record 0 is special:
 * its left, up, right and down hold the corners of the box and its bar_offset remembers the
 * selected item, whereas in the selectable records the four directions hold the indices the arrow
 * keys lead to. A table is filled record by record, then link_menu marks its end and computes
 * those indices, which run_menu relies on. run_menu turns each key into a move or an activation;
 * menu_do carries out the activation through the pointers in the item and answers with a code that
 * tells run_menu whether to stay, redraw, beep or leave. The console object carries the shared
 * screen state, above all menu_drawn and menu_bottom.
 */
#include "console/menu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <cstdlib>

#include "console/console.h"
#include "console/menu_edit.h"

namespace {

MenuIdleHook g_idle_hook = nullptr;
MenuActionHandler g_action = nullptr;

// An installed handler replaces menu_action completely; with none set, codes go to menu_action.
int run_action(int code, int argument)
{
    return g_action ? g_action(code, argument) : menu_action(code, argument);
}

int last_index(const MenuItem* menu)
{
    int i = 0;
    // A table always ends in an is_last record; the bound only guards a
    // table that forgot it.
    while (!menu[i].is_last && i < 255)
        ++i;
    return i;
}

// Horizontal shift added to table columns at the moment of drawing, so the tables themselves hold
// unshifted columns.
int centre()
{
    return console.centre;
}

// How an item was activated. run_menu uses it only afterwards, to decide whether the selection
// moves on to the next item.
enum Mode { MODE_ENTER, MODE_SPACE, MODE_HOT, MODE_TYPED };

// Passes the full count to put_field even when the text is shorter than from + count, so a
// text_length larger than the string never reads past its end. Leaves the normal attribute
// selected for whatever is drawn next.
void draw_text_part(const char* text, int from, int count, int dest_attr)
{
    if (count <= 0)
        return;
    std::size_t len = std::strlen(text);
    std::string part;
    if (static_cast<std::size_t>(from) < len)
        part.assign(text + from, std::min<std::size_t>(len - from, static_cast<std::size_t>(count)));
    select_attribute(dest_attr);
    put_field(count, part.c_str());
    select_attribute(ATTR_NORMAL);
}

}  // namespace

void set_menu_idle_hook(MenuIdleHook hook)
{
    g_idle_hook = hook;
}

void set_menu_action_handler(MenuActionHandler handler)
{
    g_action = handler;
}

void draw_item(const MenuItem& item)
{
    const char* text = item.text ? item.text : "";
    goto_xy(item.text_column + centre(), item.row);
    // Both hot-key values are cut to the text, so the three parts add up to text_length. With
    // length 10, hot_start 3 and hot_length 1 the parts are columns 0-2, 3 and 4-9.
    int hot_start = std::min<int>(item.hot_start, item.text_length);
    int hot_len = std::min<int>(item.hot_length, item.text_length - hot_start);
    draw_text_part(text, 0, hot_start, ATTR_NORMAL);
    if (hot_len > 0)
        draw_text_part(text, hot_start, hot_len, ATTR_HIGHLIGHT);
    draw_text_part(text, hot_start + std::max(hot_len, 0),
                   item.text_length - hot_start - std::max(hot_len, 0), ATTR_NORMAL);
    if (item.kind == MK_TEXT || item.kind == MK_SUBMENU || item.kind == MK_EXIT ||
        item.kind == MK_ACTION)
        return;
    goto_xy(item.value_column + centre(), item.row);
    int width = item.value_width;
    switch (item.kind) {
    case MK_DRIVE:
    case MK_HIGHLIGHT_DRIVE: {
        const char* letter = static_cast<const char*>(item.target);
        char c = letter && *letter ? *letter : ' ';
        if (item.kind == MK_HIGHLIGHT_DRIVE)
            select_attribute(ATTR_HIGHLIGHT);
        put_char(c);
        select_attribute(ATTR_NORMAL);
        if (width > 1 || item.kind == MK_HIGHLIGHT_DRIVE)
            put_char(' ');
        break;
    }
    case MK_NUMBER:
    case MK_BOUNDED_NUMBER:
    case MK_NUMBER_ALT: {
        // The settings are unsigned 16-bit: 40000 must not show as -25536.
        const uint16_t* v = static_cast<const uint16_t*>(item.target);
        put_long(v ? *v : 0, width);
        break;
    }
    case MK_STRING: {
        const std::string* s = static_cast<const std::string*>(item.target);
        if (!s || s->empty())
            put_field(width, "(none)");
        else
            put_field(width, *s);
        break;
    }
    // Only an empty list shows anything here; a filled one leaves the value column as it is.
    case MK_SPEC_LIST:
        if (menu_list_is_empty(item.target))
            put_field(width, "(none)");
        break;
    case MK_TOGGLE:
    case MK_INVERTED_TOGGLE: {
        const uint16_t* v = static_cast<const uint16_t*>(item.target);
        bool on = v && *v != 0;
        // Inversion affects the display alone: a stored 0 shows as YES, and menu_do flips the
        // stored value the same way for both kinds.
        if (item.kind == MK_INVERTED_TOGGLE)
            on = !on;
        put_text(on ? "YES" : " NO");
        break;
    }
    // For a choice, target is the list of names and extra the index into it. The list ends at a
    // null pointer or an empty string.
    case MK_CHOICE: {
        const char* const* list = static_cast<const char* const*>(item.target);
        uint16_t* index = static_cast<uint16_t*>(item.extra);
        if (!list || !index)
            break;
        if (!list[0] || !*list[0])
            *index = 0;
        // The index may come from a file: keep it inside the list.
        int n = 0;
        while (list[n] && *list[n])
            ++n;
        // Drawing can therefore change the setting: with three names, a stored 7 becomes 0 and the
        // first name is shown.
        if (*index >= n)
            *index = 0;
        put_field(width, n ? list[*index] : "");
        break;
    }
    default:
        break;
    }
}

void draw_menu_box(int left, int top, int right, int bottom)
{
    // Without a box, output may start on the row right after the menu.
    console.menu_bottom = console.message_row = static_cast<uint16_t>(bottom + 1);
    if (console.method == METHOD_DOS)
        return;
    // One row more than above, because the row at bottom + 1 is taken by the shadow.
    console.menu_bottom = console.message_row = static_cast<uint16_t>(bottom + 2);
    int w = right - left + 1;
    int c0 = left + centre();
    int columns = console.columns;
    goto_xy(c0, top);
    put_char('\xC9');
    for (int i = 0; i < w - 2; ++i)
        put_char('\xCD');
    put_char('\xBB');
    for (int r = top + 1; r < bottom; ++r) {
        goto_xy(c0, r);
        put_char('\xBA');
        goto_xy(right + centre(), r);
        put_char('\xBA');
        // The shadow cells are painted from where the border character left the cursor, so this
        // must directly follow put_char. The test keeps both cells on the row: with 80 columns, a
        // border in column 77 gets its shadow in 78 and 79, one in column 78 gets none.
        if (w < columns && right + centre() + 2 < columns)
            paint_cells(2, PAINT_BLACK);
    }
    goto_xy(c0, bottom);
    put_char('\xC8');
    for (int i = 0; i < w - 2; ++i)
        put_char('\xCD');
    put_char('\xBC');
    if (w < columns && right + centre() + 2 < columns)
        paint_cells(2, PAINT_BLACK);
    if (bottom + 1 < console.rows) {
        // The lower shadow starts two columns to the right of the box and is clipped at the screen
        // edge: a box 60 wide at column 20 of 80 starts its shadow at 22 and paints 58 cells. On a
        // screen with no row below the box it is left out.
        int from = c0 + 2;
        int n = std::min(w, columns - 2);
        n = std::min(n, columns - from);
        if (n > 0) {
            goto_xy(from, bottom + 1);
            paint_cells(n, PAINT_BLACK);
        }
    }
}

// Makes room for the output of an action. With a menu on screen only the rows below it are
// cleared, and only if an earlier action wrote there; otherwise the whole screen goes.
void prepare_action_area()
{
    if (!console.menu_drawn) {
        clear_screen();
        console.message_row = 0;
    } else if (console.output_below_menu) {
        clear_rows(console.menu_bottom, console.rows);
        console.message_row = console.menu_bottom;
    }
    console.output_below_menu = false;
}

// Carries out one item. Returns 0 when done, 1 to leave the menu, 2 when the screen was used for
// something else and the menu must be drawn again, and 3 when the input was refused and the
// setting is unchanged. After 3 run_menu beeps and keeps the selection on the item.
int menu_do(MenuItem* menu, int index)
{
    MenuItem& item = menu[index];
    if (console.method != METHOD_DOS) {
        goto_xy(item.text_column + item.bar_offset + centre(), item.row);
        paint_cells(item.text_length, PAINT_SELECTOR);
    }
    // The prompts for a drive letter and for a number are given no position, so the cursor has to
    // be on the value before the switch.
    goto_xy(item.value_column + centre(), item.row);
    switch (item.kind) {
    case MK_DRIVE:
    case MK_HIGHLIGHT_DRIVE: {
        char* letter = static_cast<char*>(item.target);
        // A missing or empty current letter is passed as -1. Any answer outside A to Z is refused.
        int answer = read_answer_char(letter && *letter ? *letter : -1);
        if (answer < 'A' || answer > 'Z' || !letter)
            return 3;
        *letter = static_cast<char>(answer);
        // A drive item may have a second variable that has to follow the first.
        if (item.extra)
            *static_cast<char*>(item.extra) = static_cast<char>(answer);
        break;
    }
    case MK_NUMBER:
    case MK_BOUNDED_NUMBER:
    case MK_NUMBER_ALT: {
        uint16_t* v = static_cast<uint16_t*>(item.target);
        if (!v)
            return 3;
        bool invalid = false;
        long value = menu_edit_number(*v, item.value_width, invalid);
        // A number the setting cannot hold is refused like one that is no
        // number, rather than wrapped into some other value; a bounded one is
        // cut to its bound whatever its size.
        if (invalid || value < 0)
            return 3;
        // The bound is checked before the 16-bit limit, so the order matters: with a bound of 100,
        // typing 70000 stores 100, while an unbounded number refuses 70000 and accepts 65535.
        if (item.kind == MK_BOUNDED_NUMBER && value > static_cast<long>(static_cast<unsigned>(item.code)))
            value = item.code;
        if (value > 0xFFFF)
            return 3;
        *v = static_cast<uint16_t>(value);
        break;
    }
    case MK_STRING: {
        std::string* s = static_cast<std::string*>(item.target);
        if (!s)
            return 3;
        menu_edit_string(*s, item.value_width, item.value_column + centre(), item.row);
        break;
    }
    case MK_SPEC_LIST:
        menu_edit_list(item.target);
        return 2;
    case MK_TOGGLE:
    case MK_INVERTED_TOGGLE: {
        uint16_t* v = static_cast<uint16_t*>(item.target);
        // Any nonzero value counts as on and becomes 0; zero becomes 1.
        if (v)
            *v = *v == 0 ? 1 : 0;
        break;
    }
    case MK_CHOICE: {
        const char* const* list = static_cast<const char* const*>(item.target);
        uint16_t* index = static_cast<uint16_t*>(item.extra);
        if (!list || !index)
            return 3;
        // Each activation steps to the next name and wraps: with three names the index goes 0, 1,
        // 2, 0. An empty list gives 0.
        int n = 0;
        while (list[n] && *list[n])
            ++n;
        *index = static_cast<uint16_t>(*index + 1 >= n ? 0 : *index + 1);
        break;
    }
    case MK_SUBMENU:
        // The submenu runs its own loop without the idle hook and replaces the screen, hence the
        // answer 2 afterwards.
        if (item.target)
            run_menu(static_cast<MenuItem*>(item.target), false);
        return 2;
    case MK_EXIT:
        // Code 0 leaves at once. Any other code runs its action first, and a result of 1 from that
        // action cancels the exit and keeps the menu open.
        if (item.code == 0)
            return 1;
        return run_action(item.code, item.argument) == 1 ? 0 : 1;
    case MK_ACTION:
        prepare_action_area();
        // prepare_action_area has to come first, since it may clear the screen. The flag set after
        // the action makes the next one clear this output.
        goto_xy(0, console.menu_bottom);
        run_action(item.code, item.argument);
        console.output_below_menu = true;
        return 0;
    case MK_TEXT:
        return 0;
    default:
        put_text("Undefined case in menu_do");
        return 1;
    }
    // Shows the value as it was stored, for example after a cut to the bound. This also draws the
    // item without the selection bar, which run_menu then paints again.
    draw_item(item);
    return 0;
}

// Runs a menu until an exit item, or Esc in a table without one, ends it. The starting item comes
// from menu[0].bar_offset, so a table opened again resumes where the selection was last recorded.
void run_menu(MenuItem* menu, bool idle_check)
{
    const int last = last_index(menu);
    // Forces a full drawing on the first pass, whatever an outer menu left on the screen.
    console.menu_drawn = false;
    int current = std::clamp<int>(menu[0].bar_offset, 0, last);
    int previous = current;
    bool redraw = false;

    // Selects an item if it is allowed, otherwise stays on the current one. A right link of 0
    // marks an item that cannot be selected, because index 0 is the title and no link leads there.
    // Either way the result is recorded in the title record.
    auto move_to = [&](int target) {
        if (target < 1 || target > last || menu[target].right == 0)
            target = current;
        if (target != current)
            redraw = true;
        menu[0].bar_offset = static_cast<uint8_t>(target);
        current = target;
    };

    for (;;) {
        if (!console.menu_drawn) {
            clear_screen();
            for (int i = 0; i <= last; ++i)
                draw_item(menu[i]);
            draw_menu_box(menu[0].left, menu[0].up, menu[0].right, menu[0].down);
            // Must follow draw_menu_box, which sets menu_bottom for this menu.
            console.scroll_top = console.menu_bottom;
            console.output_below_menu = false;
            console.menu_drawn = true;
            redraw = true;
        }
        if (idle_check && g_idle_hook)
            g_idle_hook();
        if (redraw) {
            // Drawing the old item again removes the bar from it before the new one is painted.
            if (current != previous) {
                draw_item(menu[previous]);
                previous = current;
            }
            draw_item(menu[current]);
            goto_xy(menu[current].text_column + menu[current].bar_offset + centre(),
                    menu[current].row);
            paint_cells(menu[current].text_length, PAINT_SELECTOR);
            redraw = false;
        }
        KeyCode key = get_menu_key();

        int target = -1;
        Mode mode = MODE_ENTER;
        if (key == KC_RESIZE) {
            console.menu_drawn = false;
            continue;
        } else if (key == KC_ENTER) {
            target = current;
            mode = MODE_ENTER;
        } else if (key == KC_SPACE) {
            target = current;
            mode = MODE_SPACE;
        } else if (key == KC_ESC) {
            // Esc behaves like Enter on the first exit item, so that item's action can still
            // refuse the exit.
            int exit_item = -1;
            for (int i = 0; i <= last; ++i)
                if (menu[i].kind == MK_EXIT) {
                    exit_item = i;
                    break;
                }
            if (exit_item < 0)
                return;
            target = exit_item;
            mode = MODE_ENTER;
        } else if (key == KC_HOME || key == KC_END || key == KC_UP || key == KC_DOWN ||
                   key == KC_LEFT || key == KC_RIGHT) {
            int to = current;
            if (key == KC_HOME) {
                for (int i = 1; i <= last; ++i)
                    if (menu[i].right != 0) {
                        to = i;
                        break;
                    }
            } else if (key == KC_END) {
                to = last;
            } else if (key == KC_UP) {
                to = menu[current].up;
            } else if (key == KC_DOWN) {
                to = menu[current].down;
            } else if (key == KC_LEFT) {
                to = menu[current].left;
            } else {
                to = menu[current].right;
            }
            move_to(to);
            continue;
        } else if (key & 0xFF) {
            int ch = key & 0xFF;
            // Letters are compared in upper case, so a lower-case hot_key in a table would never
            // match: 'd' (100) is looked up as 'D' (68). Hot keys are tried before typing, so a
            // letter that is a hot key cannot start an edit, and of two equal hot keys the first
            // in the table wins.
            int wanted = (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
            for (int i = 1; i <= last; ++i)
                if (menu[i].hot_key != 0 && menu[i].hot_key == wanted) {
                    target = i;
                    break;
                }
            if (target >= 0) {
                mode = MODE_HOT;
            } else if (menu[current].kind < MK_TOGGLE) {
                // The character goes back into the key queue so that the edit opened by menu_do
                // can receive it. Which items accept typing depends on the order of MenuKind:
                // those declared before MK_TOGGLE do.
                push_key(ch);
                target = current;
                mode = MODE_TYPED;
            } else {
                beep();
                continue;
            }
        } else {
            continue;  // an extended key with no meaning here
        }

        // Activation.
        if (target != previous) {
            draw_item(menu[previous]);
            previous = target;
        }
        current = target;
        // Needed even when the selection stays put, since menu_do may have drawn the item without
        // its bar.
        redraw = true;
        // A return here skips move_to, so leaving by Esc or a hot key does not record the exit
        // item; the next opening starts on the item selected before.
        int r = menu_do(menu, target);
        if (r == 1)
            return;
        if (r == 3) {
            beep();
            continue;
        }
        if (r == 2)
            console.menu_drawn = false;
        int to = target;
        // Unless the cursor is set to manual, Enter and typing advance to the next item. A hot key
        // advances only from numbers, strings and toggles, and Space only from toggles, so Space
        // can step through a choice repeatedly.
        if (!menu_manual_cursor()) {
            int kind = menu[target].kind;
            switch (mode) {
            case MODE_ENTER:
            case MODE_TYPED:
                to = menu[target].down;
                break;
            case MODE_HOT:
                if (kind == MK_NUMBER || kind == MK_BOUNDED_NUMBER || kind == MK_NUMBER_ALT ||
                    kind == MK_STRING || kind == MK_TOGGLE || kind == MK_INVERTED_TOGGLE)
                    to = menu[target].down;
                break;
            case MODE_SPACE:
                if (kind == MK_TOGGLE || kind == MK_INVERTED_TOGGLE)
                    to = menu[target].down;
                break;
            }
        }
        move_to(to);
    }
}

// ---- building tables ------------------------------------------------------------

MenuItem menu_title(const char* text, int column, int row, int box_left, int box_top,
                    int box_right, int box_bottom, int first_item)
{
    // Only the pointer to the text is kept, so the string must outlive the table. The length is
    // stored in 8 bits and the columns in signed 8 bits.
    MenuItem m;
    m.text = text;
    m.text_column = static_cast<int8_t>(column);
    m.row = static_cast<uint8_t>(row);
    m.text_length = static_cast<uint8_t>(std::strlen(text));
    m.bar_offset = static_cast<uint8_t>(first_item);
    m.left = static_cast<int8_t>(box_left);
    m.up = static_cast<int8_t>(box_top);
    m.right = static_cast<int8_t>(box_right);
    m.down = static_cast<int8_t>(box_bottom);
    m.kind = MK_TEXT;
    return m;
}

MenuItem menu_label(const char* text, int column, int row)
{
    MenuItem m;
    m.text = text;
    m.text_column = static_cast<int8_t>(column);
    m.row = static_cast<uint8_t>(row);
    m.text_length = static_cast<uint8_t>(std::strlen(text));
    m.kind = MK_TEXT;
    return m;
}

MenuItem menu_entry(MenuKind kind, const char* text, int hot_key, int column, int row,
                    void* target, int code, int argument)
{
    MenuItem m = menu_label(text, column, row);
    m.kind = kind;
    m.hot_key = static_cast<uint8_t>(hot_key);
    m.target = target;
    m.code = code;
    m.argument = argument;
    // A control key is highlighted as a caret pair: hot_key 19 matches "^S", since 19 + 64 is 'S'.
    // Only the first caret in the text is examined.
    if (hot_key > 0 && hot_key < 32) {
        const char* caret = std::strchr(text, '^');
        if (caret && caret[1] == hot_key + 64) {
            m.hot_start = static_cast<uint8_t>(caret - text);
            m.hot_length = 2;
        }
    } else if (hot_key > 0) {
        // The search is case-sensitive and takes the first occurrence. A key that does not occur
        // in the text still works but gets no highlight.
        const char* at = std::strchr(text, hot_key);
        if (at) {
            m.hot_start = static_cast<uint8_t>(at - text);
            m.hot_length = 1;
        }
    }
    return m;
}

MenuItem menu_setting(MenuKind kind, const char* text, int hot_key, int column, int row,
                      int value_column, int value_width, void* target, void* extra,
                      int maximum)
{
    // The maximum travels in the item's code field, where menu_do reads it as the bound of an
    // MK_BOUNDED_NUMBER.
    MenuItem m = menu_entry(kind, text, hot_key, column, row, target, maximum, 0);
    m.value_column = static_cast<int8_t>(value_column);
    m.value_width = static_cast<uint8_t>(value_width);
    m.extra = extra;
    return m;
}

// Computes the arrow-key links from the positions on screen. Call it once the table is complete,
// and again after items are added, moved or change kind, because links are plain indices. They are
// stored in signed 8 bits, so a selectable index must not exceed 127.
void link_menu(MenuItem* menu, int count)
{
    for (int i = 0; i < count; ++i)
        menu[i].is_last = i == count - 1;
    // Columns in screen order, each with its selectable items by row.
    std::vector<int> columns;
    // Items belong to one column only if their text_column is exactly equal; an item indented by
    // one forms a column of its own.
    for (int i = 1; i < count; ++i)
        if (menu[i].kind != MK_TEXT &&
            std::find(columns.begin(), columns.end(), menu[i].text_column) == columns.end())
            columns.push_back(menu[i].text_column);
    std::sort(columns.begin(), columns.end());
    std::vector<std::vector<int>> items(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (int i = 1; i < count; ++i)
            if (menu[i].kind != MK_TEXT && menu[i].text_column == columns[c])
                items[c].push_back(i);
        std::stable_sort(items[c].begin(), items[c].end(),
                         [&](int a, int b) { return menu[a].row < menu[b].row; });
    }
    // Up and Down run through all columns as one ring. With items 1 and 2 in the left column and 3
    // and 4 in the right, Down from 2 goes to 3 and from 4 back to 1.
    std::vector<int> order;
    for (auto& col : items)
        order.insert(order.end(), col.begin(), col.end());
    // On a tie the upper item wins, because only a strictly smaller distance replaces the best so
    // far: from row 5, with items on rows 4 and 6, row 4 is chosen.
    auto nearest = [&](std::size_t c, int row) {
        int best = items[c].front();
        for (int i : items[c])
            if (std::abs(menu[i].row - row) < std::abs(menu[best].row - row))
                best = i;
        return best;
    };
    // Zero links make labels unselectable for run_menu. The loop starts at 1 because the title's
    // four fields are the box corners.
    for (int i = 1; i < count; ++i)
        if (menu[i].kind == MK_TEXT)
            menu[i].up = menu[i].down = menu[i].left = menu[i].right = 0;
    const std::size_t n = order.size();
    for (std::size_t k = 0; k < n; ++k) {
        MenuItem& m = menu[order[k]];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at k = 0.
        m.up = static_cast<int8_t>(order[(k + n - 1) % n]);
        m.down = static_cast<int8_t>(order[(k + 1) % n]);
        std::size_t c = static_cast<std::size_t>(
            std::find(columns.begin(), columns.end(), m.text_column) - columns.begin());
        // Left and Right wrap around the columns too. With a single column both lead back into it,
        // to the item on the same row.
        std::size_t lc = (c + columns.size() - 1) % columns.size();
        std::size_t rc = (c + 1) % columns.size();
        m.left = static_cast<int8_t>(nearest(lc, m.row));
        m.right = static_cast<int8_t>(nearest(rc, m.row));
    }
}
