/*
 * Defines the menu tree as static tables and ties it to the settings at start-up. Each table
 * begins with its title; the rows after it open another table, carry an action code with an
 * optional mode, hold a setting, leave the menu or are plain labels. Setting rows start with a
 * null target, so build_main_menus has to run before a menu is shown: it links the tables and then
 * stores the addresses of settings fields in those rows. The addresses go in by position, so row
 * order and that function must change together.
 */
#include "catalogue/main_menu.h"

#include <iterator>

#include "config/settings.h"

namespace {

// Short names for the three kinds that menu_entry rows use; the setting rows name their kinds in
// full.
constexpr MenuKind ACTION = MK_ACTION;
constexpr MenuKind EXIT = MK_EXIT;
constexpr MenuKind SUBMENU = MK_SUBMENU;

// Turns a capital letter into the code of its control key: 'N' is 78, so CTRL('N') is 14. It must
// be a capital, since 'n' would give 46.
constexpr int CTRL(char letter) { return letter - 64; }

}  // namespace

// The size limits are pointed at the Settings record by build_main_menus().
MenuItem database_size_limits_menu[] = {
    menu_title("Database size limits", -10, 1, -24, 0, 22, 14, 1),
    menu_setting(MK_NUMBER, "Maximum number of Files", 'F', -21, 3, 13, 6, nullptr),
    menu_setting(MK_NUMBER, "Maximum number of Subdirectories", 'S', -21, 4, 13, 6, nullptr),
    menu_setting(MK_NUMBER, "Maximum number of Disks", 'D', -21, 5, 13, 6, nullptr),
    menu_entry(ACTION, "Allocate Memory and display status", 'M', -21, 7, nullptr, ACT_ALLOCATE, 6),
    menu_setting(MK_BOUNDED_NUMBER, "Longest allowed Comment", 'C', -21, 9, 15, 4, nullptr, nullptr,
                 MAX_COMMENT_LENGTH),
    menu_setting(MK_BOUNDED_NUMBER, "Longest allowed category", 'L', -21, 10, 17, 2, nullptr, nullptr,
                 MAX_CATEGORY_LENGTH),
    menu_entry(EXIT, "Return to primary configuration menu", 'R', -21, 12, nullptr, ACT_ALLOCATE, 5),
};

// The Return row carries ACT_ALLOCATE with mode 5, as does the one in the size limits menu, while
// the Return rows of the other tables carry no action.
MenuItem primary_configuration_menu[] = {
    menu_title("Primary Configuration Menu", -13, 1, -20, 0, 19, 11, 1),
    menu_entry(SUBMENU, "SiZe limits", 'Z', -12, 3, database_size_limits_menu),
    menu_entry(ACTION, "Keyboard macros", 'K', -12, 4, nullptr, ACT_KEYBOARD_MACROS, 1),
    menu_entry(ACTION, "Load configuration file", 'L', -12, 6, nullptr, ACT_READ_CONFIG, 0),
    menu_entry(ACTION, "Save configuration file", 'S', -12, 7, nullptr, ACT_SAVE_CONFIG),
    menu_entry(EXIT, "Return to previous menu", 'R', -12, 9, nullptr, ACT_ALLOCATE, 5),
};

// The tagging rows share ACT_TAGGING and differ only in the mode, which does not follow the order
// on screen: 1 tags, 2 untags the selected files, 3 deletes, 4 untags all, 5 sets a category, 6
// and 7 remove comments and categories. When a row is moved, its mode must go with it.
MenuItem edit_database_menu[] = {
    menu_title("Edit database menu", -9, 1, -23, 0, 22, 17, 1),
    menu_entry(ACTION, "Select files, optionally tag", 'S', -17, 3, nullptr, ACT_PRINT_LISTING, 7),
    menu_entry(ACTION, "Display selected Files for tagging", 'F', -17, 4, nullptr, ACT_PRINT_LISTING, 8),
    menu_entry(ACTION, "Tag all selected files", 'T', -17, 5, nullptr, ACT_TAGGING, 1),
    menu_entry(ACTION, "Untag all selected files", 'U', -17, 6, nullptr, ACT_TAGGING, 2),
    menu_entry(ACTION, "Untag All files", 'A', -17, 7, nullptr, ACT_TAGGING, 4),
    menu_label("Changes/deletions below cannot be undone", -20, 9),
    menu_entry(ACTION, "New Category for tagged files", 'C', -17, 10, nullptr, ACT_TAGGING, 5),
    menu_entry(ACTION, "Remove coMments from tagged files", 'M', -17, 11, nullptr, ACT_TAGGING, 6),
    menu_entry(ACTION, "Remove cateGories from tagged files", 'G', -17, 12, nullptr, ACT_TAGGING, 7),
    menu_entry(ACTION, "Delete tagged files", 'D', -17, 13, nullptr, ACT_TAGGING, 3),
    menu_entry(EXIT, "Return to previous menu", 'R', -17, 15),
};

// The two rename rows run one action and differ in the mode: 1 for the plain key, 0 for the
// control key that allows mixed case.
MenuItem maintenance_menu[] = {
    menu_title("Database maintenance menu", -12, 1, -17, 0, 16, 11, 1),
    menu_entry(SUBMENU, "Edit database", 'E', -13, 3, edit_database_menu),
    menu_entry(ACTION, "ReName a disk in database", 'N', -13, 4, nullptr, ACT_RENAME_DISK, 1),
    menu_entry(ACTION, "^N rename with mixed case", CTRL('N'), -13, 5, nullptr, ACT_RENAME_DISK, 0),
    menu_entry(ACTION, "Delete disks", 'D', -13, 6, nullptr, ACT_DELETE_DISKS),
    menu_entry(ACTION, "Clear database", 'C', -13, 7, nullptr, ACT_CLEAR_DATABASE),
    menu_entry(ACTION, "Purge duplicate volumes", 'P', -13, 8, nullptr, ACT_PURGE_DUPLICATES),
    menu_entry(EXIT, "Return to main menu", 'R', -13, 9),
};

// ACT_PRINT_LISTING appears here with modes 0 to 6 and in edit_database_menu with 7 and 8, so a
// new kind of listing needs a number that neither table uses. The odd capital inside a word sits
// on the item's key, as in MulTi-column for T. No key occurs twice within a table; control keys
// have codes of their own, so F and ^F can stand side by side.
MenuItem listing_menu[] = {
    menu_title("File/volume listing Menu", -12, 1, -38, 0, 37, 14, 1),
    menu_entry(ACTION, "Select/sort/Print", 'P', -35, 3, nullptr, ACT_PRINT_LISTING, 3),
    menu_entry(ACTION, "Find by filename", 'F', -35, 4, nullptr, ACT_PRINT_LISTING, 1),
    menu_entry(ACTION, "^F Find, selection options", CTRL('F'), -35, 5, nullptr, ACT_PRINT_LISTING, 0),
    menu_entry(ACTION, "Zippy text search", 'Z', -35, 6, nullptr, ACT_PRINT_LISTING, 2),
    menu_entry(ACTION, "Duplicate files", 'D', -35, 7, nullptr, ACT_PRINT_LISTING, 5),
    menu_entry(ACTION, "Unique files", 'U', -35, 8, nullptr, ACT_PRINT_LISTING, 6),
    menu_entry(ACTION, "Files not Backed up", 'B', -35, 9, nullptr, ACT_PRINT_LISTING, 4),
    menu_entry(ACTION, "Stats for selected files", 'S', -35, 10, nullptr, ACT_SELECTED_STATS),
    menu_entry(ACTION, "List Volumes", 'V', -35, 11, nullptr, ACT_LIST_VOLUMES, 0),
    menu_entry(ACTION, "^V quick volume list", CTRL('V'), -35, 12, nullptr, ACT_QUICK_VOLUMES),
    menu_label("Options requiring printer config file", -1, 3),
    menu_entry(ACTION, "Multi-column printing", 'M', 2, 4, nullptr, ACT_MULTI_COLUMN, 3),
    menu_entry(ACTION, "MulTi-column dup/unique/no backup", 'T', 2, 5, nullptr, ACT_MULTI_COLUMN_ANALYSIS),
    menu_entry(ACTION, "Disk Covers", 'C', 2, 6, nullptr, ACT_MULTI_COLUMN, 2),
    menu_entry(ACTION, "Disk Labels", 'L', 2, 7, nullptr, ACT_DISK_LABELS),
    menu_entry(ACTION, "REad printer definition file", 'E', 2, 8, nullptr, ACT_READ_PRINTER_DEF, 1),
    menu_entry(SUBMENU, "COnfiguration menu", 'O', 2, 10, primary_configuration_menu),
    menu_entry(EXIT, "Return to main menu", 'R', 2, 11),
};

// The indexing menu's settings are pointed at the Settings record by
// build_main_menus().
MenuItem indexing_menu[] = {
    menu_title("Katalogr Indexing Menu", -11, 1, -39, 0, 38, 18, 1),
    menu_entry(ACTION, "Start Indexing", 'I', -37, 3, nullptr, ACT_INDEX, 0),
    menu_entry(ACTION, "Dummy entry index", 'D', -37, 4, nullptr, ACT_INDEX, 1),
    menu_entry(ACTION, "IndeX ignoring labels", 'X', -37, 5, nullptr, ACT_INDEX, 4),
    menu_entry(ACTION, "^D list directory", CTRL('D'), -37, 6, nullptr, ACT_LIST_DIRECTORY),
    menu_entry(ACTION, "Label disk", 'L', -37, 7, nullptr, ACT_LABEL_DISK),
    menu_entry(SUBMENU, "COnfiguration menu", 'O', -37, 8, primary_configuration_menu),
    menu_entry(EXIT, "Return to main menu", 'R', -37, 9),
    menu_setting(MK_DRIVE, "First indexing drive", 'F', -37, 11, -14, 1, nullptr),
    menu_setting(MK_DRIVE, "Second indexing drive", 'S', -37, 12, -14, 1, nullptr),
    menu_setting(MK_DRIVE, "LaBeling drive", 'B', -37, 13, -14, 1, nullptr),
    menu_setting(MK_STRING, "Indexing sTarts from", 'T', -37, 15, -16, 54, nullptr),
    menu_setting(MK_STRING, "Auto-category strinG", 'G', -37, 16, -16, 25, nullptr),
    menu_setting(MK_TOGGLE, "Ask before replacing", 'A', -2, 3, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Auto-Comment", 'C', -2, 4, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "AUto-category", 'U', -2, 5, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Make .ID entries", 'M', -2, 6, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "DummY entries include subdir tree", 'Y', -2, 7, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Query archive extraction", 'Q', -2, 8, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Index Hidden files", 'H', -2, 9, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Ignore bacKed up files", 'K', -2, 10, 32, 3, nullptr),
    menu_setting(MK_TOGGLE, "Extract archive comments", 'E', -2, 11, 32, 3, nullptr),
};

// Find by filename repeats the action and mode of the row of that name in listing_menu, and ^D
// repeats the one in indexing_menu, so a change to either has to be made in both tables.
MenuItem main_menu[] = {
    menu_title("Katalogr Main Menu", -9, 1, -37, 0, 36, 15, 2),
    menu_label("Create/update", -33, 3),
    menu_entry(SUBMENU, "Add or label disks", 'A', -33, 4, indexing_menu),
    menu_entry(ACTION, "Find by filename", 'F', -33, 5, nullptr, ACT_PRINT_LISTING, 1),
    menu_entry(SUBMENU, "Print and other output menu", 'P', -33, 6, listing_menu),
    menu_entry(ACTION, "Write database to disk", 'W', -33, 7, nullptr, ACT_SAVE_CATALOGUE),
    menu_entry(ACTION, "Display statistics", 'D', -33, 8, nullptr, ACT_STATISTICS),
    menu_entry(ACTION, "^D list directory", CTRL('D'), -33, 9, nullptr, ACT_LIST_DIRECTORY),
    menu_entry(SUBMENU, "Database Maintenance", 'M', -33, 10, maintenance_menu),
    menu_entry(ACTION, "Add/modify Comments", 'C', -33, 11, nullptr, ACT_COMMENT_EDITOR, 0),
    menu_entry(ACTION, "Import comments", 'I', -33, 12, nullptr, ACT_IMPORT_COMMENTS),
    menu_entry(ACTION, "ABout Katalogr", 'B', -33, 13, nullptr, ACT_BANNER),
    menu_label("Load/Configure", 5, 3),
    menu_entry(ACTION, "Get or merge database", 'G', 5, 4, nullptr, ACT_GET_DATABASE, 0),
    menu_entry(ACTION, "^G get database and CNF file", CTRL('G'), 5, 5, nullptr, ACT_GET_DATABASE, 1),
    menu_entry(SUBMENU, "Change cOnfiguration info", 'O', 5, 6, primary_configuration_menu),
    menu_label("Terminate/suspend", 5, 8),
    menu_entry(ACTION, "Push to DOS", 'S', 5, 9, nullptr, ACT_PUSH_TO_DOS),
    menu_entry(ACTION, "Quit", 'Q', 5, 10, nullptr, ACT_QUIT, 0),
    menu_entry(ACTION, "^Q quick quit", CTRL('Q'), 5, 11, nullptr, ACT_QUIT, 1),
};

// Links the tables first, then fills in the null targets. It stores addresses and not values, so a
// later change to a setting needs no second call.
void build_main_menus()
{
    // std::size needs the full array type. The header declares the tables without a length, so the
    // counts have to be taken in this file; they follow by themselves when a row is added.
    link_menu(main_menu, static_cast<int>(std::size(main_menu)));
    link_menu(indexing_menu, static_cast<int>(std::size(indexing_menu)));
    link_menu(listing_menu, static_cast<int>(std::size(listing_menu)));
    link_menu(maintenance_menu, static_cast<int>(std::size(maintenance_menu)));
    link_menu(edit_database_menu, static_cast<int>(std::size(edit_database_menu)));
    link_menu(primary_configuration_menu, static_cast<int>(std::size(primary_configuration_menu)));
    link_menu(database_size_limits_menu, static_cast<int>(std::size(database_size_limits_menu)));

    CatalogueLimits& limits = settings.limits;
    // Row 0 is the title, so the three maximum rows are 1 to 3. Row 4 is the allocate action and
    // takes no target, which is why the numbers jump to 5 and 6. Inserting a row above any of
    // these would hang a setting on the wrong line.
    database_size_limits_menu[1].target = &limits.maxFiles;
    database_size_limits_menu[2].target = &limits.maxSubdirs;
    database_size_limits_menu[3].target = &limits.maxDisks;
    database_size_limits_menu[5].target = &limits.longestComment;
    database_size_limits_menu[6].target = &limits.longestCategory;

    // Indexing menu: records 8 .. 21 in table order.
    void* targets[] = {
        &settings.firstIndexingDrive, &settings.secondIndexingDrive, &settings.labelingDrive,
        &settings.indexingStartsFrom, &settings.autoCategoryString,
        &settings.askBeforeReplacing, &settings.autoComment, &settings.autoCategory,
        &settings.makeIdEntries, &settings.dummyEntriesIncludeSubdirs,
        &settings.askBeforeExtracting, &settings.indexHidden, &settings.ignoreBackedUp,
        &settings.extractArchiveComments,
    };
    // Rows 0 to 7 are the title and the action, submenu and exit rows, so the 14 targets land on
    // rows 8 to 21, the last of the table. A new setting needs a row and a target at the same
    // place in both lists. The array holds void*, so the compiler does not check that a field
    // suits the kind of its row.
    for (std::size_t i = 0; i < std::size(targets); ++i)
        indexing_menu[8 + i].target = targets[i];
}
