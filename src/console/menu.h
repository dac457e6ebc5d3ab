#pragma once

// The menu engine: a menu is a static array of MenuItem records, record 0
// holding the title, the box and the remembered current item; the engine
// draws it, moves the selector bar, changes settings in place and hands
// commands to menu_action, which each program supplies.

#include <cstdint>

enum MenuKind : uint8_t {
    MK_DRIVE = 0,              // target: char letter; extra: optional char kept equal
    MK_HIGHLIGHT_DRIVE = 1,    // as MK_DRIVE, the letter highlighted
    MK_NUMBER = 2,             // target: uint16_t
    MK_BOUNDED_NUMBER = 3,     // target: uint16_t; code: the maximum (unsigned)
    MK_NUMBER_ALT = 4,         // behaves as MK_NUMBER
    MK_STRING = 5,             // target: std::string, at most value_width characters
    MK_SPEC_LIST = 6,          // target: FileSpecList* variable (the list handle)
    MK_TOGGLE = 7,             // target: uint16_t flag, " NO" for 0
    MK_INVERTED_TOGGLE = 8,    // target: uint16_t flag, "YES" for 0
    MK_CHOICE = 9,             // target: const char* const[] ending with ""; extra: uint16_t index
    MK_SUBMENU = 10,           // target: MenuItem[]
    MK_EXIT = 11,              // code (0 = none) and argument for menu_action
    MK_ACTION = 12,            // code and argument for menu_action
    MK_TEXT = 13,              // no value; record 0 has this kind
};

struct MenuItem {
    const char* text = "";       // record 0: the menu title
    bool is_last = false;        // set on the final record
    uint8_t hot_key = 0;         // upper-case letter or digit, or a control code 1..26
    int8_t text_column = 0;      // relative to the screen centre
    int8_t value_column = 0;     // relative to the screen centre
    uint8_t row = 0;
    uint8_t text_length = 0;     // also the width of the selector bar
    uint8_t bar_offset = 0;      // record 0: index of the current item
    // Items reached by the arrow keys; right = 0 marks an item that can never
    // become current. Record 0: the box (left column signed relative to the
    // centre, top row, right column signed, bottom row).
    int8_t up = 0, down = 0, left = 0, right = 0;
    uint8_t hot_start = 0;       // characters before the highlighted part
    uint8_t hot_length = 0;      // 1 for a letter, 2 for caret and letter
    uint8_t value_width = 0;
    uint8_t kind = MK_TEXT;
    void* target = nullptr;      // what the item works on (see MenuKind)
    void* extra = nullptr;       // second variable (kinds 0, 1, 9)
    int code = 0;                // action code (11, 12), maximum (3)
    int argument = 0;            // argument for the action (11, 12)
};

// Shows the menu and runs it until it ends. idle_check: run the idle hook
// (set_menu_idle_hook) before each key is read (the main menu).
void run_menu(MenuItem* menu, bool idle_check);

// Activates one item: 0 stay, 1 leave the menu, 2 redraw the whole menu,
// 3 refused (beep). `menu` is the array the item belongs to.
int menu_do(MenuItem* menu, int index);

void draw_item(const MenuItem& item);
// Columns relative to the centre.
void draw_menu_box(int left, int top, int right, int bottom);
void prepare_action_area();

// The idle hook of the main menu (katalogr sets it at start-up).
using MenuIdleHook = void (*)();
void set_menu_idle_hook(MenuIdleHook hook);

// Tests run menus against their own handler; null restores menu_action.
using MenuActionHandler = int (*)(int code, int argument);
void set_menu_action_handler(MenuActionHandler handler);

// Supplied by each program: runs action `code` with `argument`. Only the
// answer to an exit item is used (1 keeps the menu open).
int menu_action(int code, int argument);

// ---- building tables ---------------------------------------------------------
// The title record: text at (column, row), the box, the item current at the
// first call.
MenuItem menu_title(const char* text, int column, int row, int box_left, int box_top,
                    int box_right, int box_bottom, int first_item);
// A line of text the bar never rests on.
MenuItem menu_label(const char* text, int column, int row);
// An item of any other kind. The highlighted part is the hot key's first
// occurrence in the text (a caret and letter for control keys), and
// text_length the text's length.
MenuItem menu_entry(MenuKind kind, const char* text, int hot_key, int column, int row,
                    void* target = nullptr, int code = 0, int argument = 0);
// A setting item with its value field.
MenuItem menu_setting(MenuKind kind, const char* text, int hot_key, int column, int row,
                      int value_column, int value_width, void* target, void* extra = nullptr,
                      int maximum = 0);
// Marks the last record and links the items by their columns: Up and Down
// within a column (running on into the next column), Left and Right to the
// nearest row of the neighbouring column; text lines get right = 0. A
// table with special links (a display-only value between two settings)
// sets them after this call.
void link_menu(MenuItem* menu, int count);
