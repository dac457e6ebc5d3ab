#pragma once

// The menu tree of katalogr outside the configuration menus.

#include "console/menu.h"

// Action codes carried by the menu items (menu_action).
enum : int {
    ACT_BANNER = 1,
    ACT_COMMENT_EDITOR = 2,
    ACT_ALLOCATE = 3,
    ACT_INDEX = 4,
    ACT_SCREEN_METHOD = 5,
    ACT_PUSH_TO_DOS = 6,
    ACT_QUIT = 7,
    ACT_PRINT_LISTING = 8,
    ACT_READ_CONFIG = 9,
    ACT_GET_DATABASE = 10,
    ACT_LABEL_DISK = 11,
    ACT_DISK_LABELS = 12,
    ACT_LIST_DIRECTORY = 13,
    ACT_KEYBOARD_MACROS = 14,
    ACT_READ_PRINTER_DEF = 15,
    ACT_PURGE_DUPLICATES = 16,
    ACT_SAVE_CONFIG = 17,
    ACT_SAVE_CATALOGUE = 18,
    ACT_CLEAR_DATABASE = 19,
    ACT_DELETE_DISKS = 20,
    ACT_RENAME_DISK = 21,
    ACT_STATISTICS = 22,
    ACT_MULTI_COLUMN_ANALYSIS = 23,
    ACT_MULTI_COLUMN = 24,
    ACT_LIST_VOLUMES = 25,
    ACT_QUICK_VOLUMES = 26,
    ACT_IMPORT_COMMENTS = 27,
    ACT_SET_COLOURS = 28,
    ACT_FORMAT_SETTINGS = 29,
    ACT_TOGGLE_GROUP = 30,
    ACT_SELECTED_STATS = 31,
    ACT_TAGGING = 32,
};

extern MenuItem main_menu[];
extern MenuItem indexing_menu[];
extern MenuItem listing_menu[];
extern MenuItem maintenance_menu[];
extern MenuItem edit_database_menu[];
// Reached from three places; leaving it runs ACT_ALLOCATE with mode 5 so
// changed size limits take effect. Its items are the configuration menus'.
extern MenuItem primary_configuration_menu[];
// "Database size limits": also opened once at start-up when the tables could
// not be allocated, so that smaller limits can be chosen.
extern MenuItem database_size_limits_menu[];

// Links the tables and points the setting items at their settings (once, at
// start-up, before the first run_menu).
void build_main_menus();
