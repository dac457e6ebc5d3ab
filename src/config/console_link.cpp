// Where the settings meet the console layer and the catalogue model.

#include "catalogue/catalogue.h"
#include "config/config_file.h"
#include "console/console.h"

// Overwrites the fixed defaults of four fields with what the console layer holds, so its detection
// must have run before.
void settings_detected_defaults(Settings& s)
{
    int m = console.detected_method;
    // Relies on the METHOD_ constants from CGA to VGA being consecutive; a method outside that
    // range switches colour off.
    s.useColor = (m >= METHOD_CGA && m <= METHOD_VGA) ? 1 : 0;
    s.videoSegment = console.video_segment;
    s.screenHeight = console.rows;
    s.screenWidth = console.columns;
}

void set_settings_default_limits(CatalogueLimits& limits)
{
    set_default_limits();
    const CatalogueLimits& model = catalogue_limits();
    // When the caller passes the model's own record, the values are already in place and the copy
    // is skipped.
    if (&model != &limits) {
        limits.maxFiles = model.maxFiles;
        limits.maxSubdirs = model.maxSubdirs;
        limits.maxDisks = model.maxDisks;
        limits.longestComment = model.longestComment;
        limits.longestCategory = model.longestCategory;
    }
}

// On/off fields are tested against 0, so a stored third state (2) counts as on.
void settings_to_console(const Settings& s)
{
    console.use_colour = s.useColor != 0;
    console.snow_suppress = s.suppressSnow != 0;
    console.dos_prompts = s.useDosPrompts != 0;
    console.raw_mode = s.rawMode != 0;
    console.bios_size_call = s.useBiosScreenSize != 0;
    console.size_ax = s.biosCallAx;
    console.size_bx = s.biosCallBx;
    console.exit_ax = s.biosExitAx;
    console.exit_bx = s.biosExitBx;
    console.alarm_off = s.alarmOff != 0;
    console.use_bios_keyboard = s.useBiosKeyboard != 0;
    console.use_mouse = s.useMouse != 0;
    console.mouse_sensitivity = s.mouseSensitivity;
    console.invert_pages = s.invertPageKeys != 0;
    console.ibm_fkeys = s.ibmFunctionKeys != 0;
    console.wrap_indent = s.wrapIndentation;
    // A file can hold any 16-bit number here; one above METHOD_AUTO is replaced by METHOD_AUTO in
    // the console only, and the setting keeps its value.
    console.configured_method = s.screenWritingMethod <= METHOD_AUTO ? int(s.screenWritingMethod) : int(METHOD_AUTO);
    console.configured_columns = s.screenWidth;
    console.configured_rows = s.screenHeight;
    for (int i = 0; i < COLOUR_SLOTS; ++i) {
        // Each slot takes three words in a row: slot 2 uses colours[6], [7] and [8]. COLOUR_SLOTS
        // must therefore not exceed a third of COLOUR_WORD_COUNT.
        colour_slots[i].style = s.colours[static_cast<std::size_t>(3 * i)];
        colour_slots[i].foreground = s.colours[static_cast<std::size_t>(3 * i + 1)];
        colour_slots[i].background = s.colours[static_cast<std::size_t>(3 * i + 2)];
    }
}

// Copies the colours only, in the layout settings_to_console uses; other console fields changed at
// run time do not reach the settings.
void console_to_settings(Settings& s)
{
    for (int i = 0; i < COLOUR_SLOTS; ++i) {
        s.colours[static_cast<std::size_t>(3 * i)] = colour_slots[i].style;
        s.colours[static_cast<std::size_t>(3 * i + 1)] = colour_slots[i].foreground;
        s.colours[static_cast<std::size_t>(3 * i + 2)] = colour_slots[i].background;
    }
}
