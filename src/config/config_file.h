#pragma once

// The configuration file (default KATALOGR.CNF, magic KTGCONfig) shared by
// the four programs: reading, writing, the name prompt and the derived
// formatting values.

#include <string>

#include "config/settings.h"

class DosFile;

// The configuration file name, at most 60 characters; set at start-up from
// KTGICNF and the command line.
extern std::string configFileName;
inline constexpr std::size_t CONFIG_NAME_LENGTH = 60;

// Reads the configuration file. mode 0 asks for the name first ("Load
// configuration file"); any other mode uses configFileName unchanged.
// Result 0 read, 1 not read or failed (settings read before a failure keep
// their new values).
int getconf(int mode);

// Asks for the output name and saves every setting there. No result.
void write_configuration();

// Lets the user edit configFileName. direction 0 input, 1 output. Answers
// the line editor's end key (Esc when cancelled).
int edit_configuration_name(int direction);

// Recomputes settings.format from the date styles, the export field
// separator, "Time as single field" and "Quote all character strings"; a
// date style above 3 is reset to 0.
void apply_format_settings();
void apply_format_settings(Settings& s);

// Start-up: every setting to its default, then the configuration file
// named by configFileName. A failed read clears databaseNameGiven, so the
// database name is asked for. Answers getconf's result.
int read_startup_configuration();

// ---- the file format on its own, for the utilities and tests ------------

// How far a read got (a failing read names the stage it stopped in).
enum ConfigReadStage : int {
    CONFIG_READ_OK = 0,
    CONFIG_READ_BAD_MAGIC,   // not a KTGCONfig file; nothing changed
    CONFIG_READ_SHORT,       // the file ended early or a line was missing
};

// Reads a whole configuration stream into `s`, overwriting it as far as the
// file goes. `yes_no_done` (optional) is set once the Yes/No section has been
// taken in, so the caller can apply the console settings even after a
// failure further on. `out_of_memory` is set when a list entry could not be
// allocated (the list stays incomplete; reading goes on).
int read_configuration(DosFile& in, Settings& s, bool* yes_no_done = nullptr,
                       bool* out_of_memory = nullptr);
// Writes every section of `s`. False when a write failed.
bool write_configuration_stream(DosFile& out, const Settings& s);

// Copies the keyboard, screen and colour settings into the console layer
// (after a read) and back (before a write: the colour screen edits the
// console's slots).
void settings_to_console(const Settings& s);
void console_to_settings(Settings& s);

// Used by set_default_settings: what the console detected, and the default
// size limits of the catalogue model.
void settings_detected_defaults(Settings& s);
void set_settings_default_limits(CatalogueLimits& limits);
