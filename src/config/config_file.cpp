/*
 * Loads and saves the configuration file and keeps its current name. Loading reads the file into
 * the shared settings and then passes them on to the console; saving first collects the console's
 * values into the settings and then writes them through a SafeWrite. Start-up sets defaults before
 * loading, so a missing file still leaves usable settings.
 */
#include "config/config_file.h"

#include "catalogue/database.h"
#include "console/console.h"
#include "console/editor.h"
#include "indexing/ready.h"
#include "platform/critical.h"
#include "platform/file.h"
#include "platform/safe_write.h"

std::string configFileName = "KATALOGR.CNF";

namespace {

// Replaces the first "%s" only and inserts the name as plain text, so a percent sign in a file
// name does no harm.
std::string with_name(const char* format, const std::string& name)
{
    std::string text = format;
    std::size_t p = text.find("%s");
    if (p != std::string::npos)
        text.replace(p, 2, name);
    return text;
}

}  // namespace

int edit_configuration_name(int direction)
{
    return prompt_file_name(direction == 0 ? PROMPT_CONFIG_INPUT : PROMPT_CONFIG_OUTPUT, configFileName);
}

// Mode 0 lets the user edit the name first; other modes take it as it stands. Answers 0 when the
// file was loaded and 1 otherwise.
int getconf(int mode)
{
    if (mode == 0 && (edit_configuration_name(0) == KC_ESC || edit_aborted))
        return 1;
    if (Readychk(configFileName.c_str()) != 0)
        return 1;
    DosFile in;
    if (!in.open(configFileName, OpenMode::Read)) {
        show_message(with_name("Configuration file %s not found.\nConfiguration unchanged", configFileName));
        return 1;
    }

    bool yes_no_done = false;
    bool out_of_memory = false;
    int result = read_configuration(in, settings, &yes_no_done, &out_of_memory);
    in.close();
    if (out_of_memory)
        show_message("Out of memory in getconf");
    // Tested before the result, so these settings take effect even when the read as a whole fails.
    if (yes_no_done) {
        // The keyboard and screen settings take effect at once.
        settings_to_console(settings);
        set_console_mode(1);
    }
    if (result != CONFIG_READ_OK) {
        // After a failed read the display uses the detected method, not the configured one.
        console_init(console.detected_method);
        clear_screen();
        show_message(with_name("\nError reading configuration file %s", configFileName), MSG_NO_WAIT);
        show_message("possibly created by a previous version of KATALOGR?");
        return 1;
    }
    apply_colours(true);
    console_init(console.configured_method);
    clear_screen();
    show_message("Configuration initialized from file " + configFileName);
    return 0;
}

void write_configuration()
{
    if (edit_configuration_name(1) == KC_ESC || edit_aborted)
        return;
    // Blanks at the end are dropped, while one inside, as in "MY FILE.CNF", is refused.
    while (!configFileName.empty() && configFileName.back() == ' ')
        configFileName.pop_back();
    if (configFileName.find(' ') != std::string::npos) {
        show_message("You don't really want a blank in the middle\nof the file name do you?");
        return;
    }
    if (Readychk(configFileName.c_str()) != 0)
        return;

    console_to_settings(settings);
    SafeWrite out;
    // Cleared before the open and copied before the trap is disarmed, so it tells a disk error in
    // this open from other failures.
    crit_error = 0;
    arm_error_trap();
    bool opened = out.open(configFileName);
    int error = crit_error;
    disarm_error_trap();
    if (!opened) {
        if (error)
            show_message("Can't write, check disk for write protection");
        else
            show_message(with_name("Unable to open %s, configuration info not saved", configFileName));
        return;
    }
    // The commit runs only after a complete write; if either fails, the output is abandoned.
    if (!write_configuration_stream(out.file(), settings) || !out.commit()) {
        out.abandon();
        show_message("Error writing configuration file");
        return;
    }
    show_message("\nConfiguration file " + configFileName + " saved");
}

int read_startup_configuration()
{
    set_default_settings();
    int result = getconf(1);
    // Without a loaded configuration, the database name no longer counts as given by the user.
    if (result != 0)
        databaseNameGiven = false;
    return result;
}
