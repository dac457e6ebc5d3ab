// The two database commands of the main menu: the questions and the name
// prompt before a load or a save.

#include "catalogue/database.h"

#include <cctype>
#include <string>

#include "catalogue/catalogue.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "indexing/ready.h"

namespace {

// Asks the questions that precede a database load or save, then passes the settled name to
// load_database or write_database. A load goes through getktg, which keeps the merge answer in
// mergeRequested and the name in databaseFileName. load_database_of_configuration sets the name
// and databaseNameGiven first, so getktg skips its name prompt.
std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void getktg(int mode)
{
    if (catalogue.diskCount > 0 && !mergeRequested) {
        put_prompt("\nMerge with in-memory database? ");
        if (ask_yes_no(2) == 1) {
            mergeRequested = true;
        } else if (catalogue.dirty) {
            put_prompt("\nDatabase has not been saved, reading will destroy the in-memory data.\n"
                       "Do you want to do this? ");
            if (ask_yes_no(0) != 1) {
                mergeRequested = false;
                return;
            }
        }
    }
    if (mode == 1) {
        if (edit_configuration_name(0) == KC_ESC || edit_aborted) {
            mergeRequested = false;
            return;
        }
        // mergeRequested stays set here, so the load that follows the new configuration does not
        // ask the merge question again.
        allocate_catalogue(ALLOC_NEW_CONFIG);
        return;
    }
    if (!databaseNameGiven) {
        if (prompt_file_name(PROMPT_DATABASE_INPUT, databaseFileName) == KC_ESC || edit_aborted) {
            mergeRequested = false;
            return;
        }
    }
    // The flag is cleared before the drive check, so the next load prompts again even if this one
    // stops there.
    databaseNameGiven = false;
    if (Readychk(databaseFileName.c_str()) != 0) {
        mergeRequested = false;
        return;
    }
    load_database(databaseFileName);
}

void load_database_of_configuration()
{
    databaseFileName = replace_extension(configFileName, ".DIR");
    databaseNameGiven = true;
    // With dirty cleared, getktg does not ask about losing unsaved data.
    catalogue.dirty = false;
    getktg(0);
}

void save_catalogue()
{
    if (catalogue.diskCount == 0) {
        show_message("No disks in database");
        return;
    }
    if (prompt_file_name(PROMPT_DATABASE_OUTPUT, databaseFileName) == KC_ESC || edit_aborted)
        return;
    while (!databaseFileName.empty() && databaseFileName.back() == ' ')
        databaseFileName.pop_back();
    if (databaseFileName.find(' ') != std::string::npos) {
        show_message("You don't really want a blank in the middle\nof the file name do you?");
        return;
    }
    // Upper case makes the test ignore case: "old.bak" and its replacement "old.BAK" both become
    // "OLD.BAK" and are refused.
    if (settings.createBakFiles && upper(databaseFileName) == upper(replace_extension(databaseFileName, ".BAK"))) {
        show_message("You don't really want to use .BAK as the file extension do you?");
        return;
    }
    if (Readychk(databaseFileName.c_str()) != 0)
        return;
    write_database(databaseFileName);
}
