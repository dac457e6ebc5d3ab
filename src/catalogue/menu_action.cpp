#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "catalogue/main_menu.h"
#include "catalogue/startup.h"
#include "config/config_file.h"
#include "config/macros.h"
#include "console/console.h"
#include "console/menu.h"
#include "indexing/ready.h"
#include "catalogue/maintenance.h"
#include "indexing/diskadd.h"

// The operation behind every action code of katalogr's menus. Each area
// fills in the case of the operation it builds.
int menu_action(int code, int argument)
{
    switch (code) {
    case ACT_BANNER:  // show the banner ("ABout Katalogr")
        show_banner();
        return 0;
    case ACT_COMMENT_EDITOR:  // comment editor
        break;
    case ACT_ALLOCATE:  // allocate_catalogue with the argument as mode
        return allocate_catalogue(argument);
    case ACT_INDEX:  // disk indexing run with the argument as mode
        diskadd(argument);
        return 0;
    case ACT_SCREEN_METHOD:  // reinitialise the display for a screen writing method
        console_init(argument);
        return 0;
    case ACT_PUSH_TO_DOS:  // push to DOS
        push_to_dos();
        return 0;
    case ACT_QUIT:  // quit (argument 1 = quick quit)
        quit_program(argument);
        return 0;
    case ACT_PRINT_LISTING:  // print_listing with the argument as listing kind
        break;
    case ACT_READ_CONFIG:  // read a configuration file
        getconf(argument);
        return 0;
    case ACT_GET_DATABASE:  // getktg with the argument as mode
        getktg(argument);
        return 0;
    case ACT_LABEL_DISK:  // label a disk
        label_disk();
        return 0;
    case ACT_DISK_LABELS:  // disk labels
        break;
    case ACT_LIST_DIRECTORY:  // list a directory ("^D list directory")
        list_directory();
        return 0;
    case ACT_KEYBOARD_MACROS:  // keyboard macros
        keyboard_macros(argument);
        return 0;
    case ACT_READ_PRINTER_DEF:  // read the printer definition file
        break;
    case ACT_PURGE_DUPLICATES:  // purge duplicate volumes
        purge_dups();
        return 0;
    case ACT_SAVE_CONFIG:  // save the configuration file
        write_configuration();
        return 0;
    case ACT_SAVE_CATALOGUE:  // save_catalogue
        save_catalogue();
        return 0;
    case ACT_CLEAR_DATABASE:  // clear the database
        clear_database();
        return 0;
    case ACT_DELETE_DISKS:  // delete disks
        delete_disks();
        return 0;
    case ACT_RENAME_DISK:  // rename a disk (argument 1 = upper case, 0 = mixed case)
        rename_disk(argument);
        return 0;
    case ACT_STATISTICS:  // display statistics
        show_statistics();
        return 0;
    case ACT_MULTI_COLUMN_ANALYSIS:  // multi-column duplicate, unique and not-backed-up listings
        break;
    case ACT_MULTI_COLUMN:  // multi-column printing and disk covers
        break;
    case ACT_LIST_VOLUMES:  // list volumes
        break;
    case ACT_QUICK_VOLUMES:  // quick volume list
        break;
    case ACT_IMPORT_COMMENTS:  // import comments
        break;
    case ACT_SET_COLOURS:  // set colours
        colour_selection();
        return 0;
    case ACT_FORMAT_SETTINGS:  // recompute the output formatting settings after the format menus
        apply_format_settings();
        return 0;
    case ACT_TOGGLE_GROUP:  // toggle all extensions of one extraction group
        break;
    case ACT_SELECTED_STATS:  // statistics for the selected files
        show_selection_statistics();
        return 0;
    case ACT_TAGGING:  // tag, untag and bulk-edit operations, with the argument as operation
        break;
    default:  // any other code does nothing
        break;
    }
    return 0;
}
