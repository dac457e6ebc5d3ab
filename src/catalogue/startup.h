#pragma once

// katalogr from its first instruction to the main menu, and the operations
// that leave or suspend it.

#include <optional>
#include <string>
#include <vector>

inline constexpr std::size_t NAME_LIMIT = 60;  // longest file name a user gives

struct StartupState {
    std::string currentDirectory;  // ends in '/', or empty (names stay relative)
    std::string promptSetting;     // the shell's PROMPT
    bool promptInstalled = false;
    bool noDatabaseNotice = true;
};
extern StartupState startup;

// Name completion: the primary name (or the fallback when absent), its
// missing drive, directory, name and extension taken from the fallback, then
// from the default name. A primary that names an existing directory counts
// as that directory. Answers false (and leaves `out` alone) when the result
// would be longer than NAME_LIMIT.
bool complete_name(const std::optional<std::string>& primary, const std::string& fallback,
                   const std::string& default_name, std::string& out);

// The names start-up works out before the configuration is read.
struct StartupNames {
    std::string configFileName;
    std::string databaseFileName;
    bool databaseNameGiven = false;
};
// Forms both names from KTGICNF and KTGIDIR and then the command-line
// arguments (argv without the program name), reporting bad ones in words.
StartupNames startup_names(const std::vector<std::string>& args);

// Start-up steps 1 to 19; then katalogr_main runs the main menu for ever.
void katalogr_startup(int argc, char** argv);
[[noreturn]] void katalogr_main_loop();

// The main-menu hook: start-up notices, low memory, the abort flag.
void main_menu_idle();

// Menu operations of this part.
void show_banner();
void push_to_dos();
void quit_program(int quick);

// Ends the program (restoring the console first). Tests replace the way it
// ends so the process survives.
using ProgramExit = void (*)(int code);
void set_program_exit(ProgramExit exit_fn);
[[noreturn]] void end_program(int code);
