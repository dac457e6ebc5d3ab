/*
 * Brings the program from its command line to the main menu, and handles quitting and running a
 * shell. The configuration and database names are worked out in layers: built-in names in the
 * current directory, then the environment, then the arguments, each layer filling its gaps from
 * the one before. A name that fails a check is reported and the earlier one stays. The start-up
 * state is shared with the menu hook and the shell call, so katalogr_startup has to run before
 * katalogr_main_loop.
 */
#include "catalogue/startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "catalogue/main_menu.h"
#include "catalogue/shared.h"
#include "catalogue/version.h"
#include "config/config_file.h"
#include "config/macros.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/menu.h"
#include "platform/clock.h"
#include "platform/dosfs.h"
#include "platform/environment.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/terminal.h"

StartupState startup;

namespace {


const char DATE_QUESTION[] =
    "You have not initialized the date properly.  This will mess up the\n"
    "date indexed field if you add a new disk to the database, as well\n"
    "as giving an incorrect creation date for any volume labels written.\n\n\n"
    "Do you want to continue? ";

const char PROMPT_REMINDER[] = "type EXIT to return to Katalogr";

bool disks_held()
{
    return catalogue.diskCount > 0;
}

// An emptied catalogue has nothing to save, even when it is marked dirty.
bool unsaved_disks()
{
    return catalogue.dirty && disks_held();
}

[[noreturn]] void default_exit(int code)
{
    std::exit(code);
}
// While this is null, end_program leaves through std::exit.
ProgramExit g_exit = nullptr;

struct NameParts {
    std::string drive;  // "B:" or empty
    std::string dir;    // up to and including the last separator
    std::string name;
    std::string ext;    // from the dot
};

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

// Cuts a path into parts that joined puts together again: "B:\X\DISKS.DIR" gives "B:", "\X\",
// "DISKS" and ".DIR". Both kinds of slash separate directories.
NameParts split_name(const std::string& path)
{
    NameParts p;
    std::string rest = path;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        p.drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    std::size_t sep = rest.find_last_of("/\\");
    if (sep != std::string::npos) {
        p.dir = rest.substr(0, sep + 1);
        rest = rest.substr(sep + 1);
    }
    // These two name directories. Without this step ".." would be cut at its last dot into the
    // name "." and the extension ".".
    if (rest == "." || rest == "..") {
        p.dir += rest + "/";
        rest.clear();
    }
    std::size_t dot = rest.rfind('.');
    // A dot in first place belongs to the name, so ".cnf" has no extension and can still be given
    // one.
    if (dot != std::string::npos && dot > 0) {
        p.name = rest.substr(0, dot);
        p.ext = rest.substr(dot);
    } else {
        p.name = rest;
    }
    return p;
}

// Fills only what is missing in p. Drive and directory are settled together: with neither, both
// are taken over; a relative directory takes just the drive; an absolute directory without a drive
// stays as it is. Name and extension are filled separately, so "WORK" completed from
// "KATALOGR.DIR" becomes "WORK.DIR".
void fill_from(NameParts& p, const NameParts& from)
{
    bool absolute_dir = !p.dir.empty() && is_separator(p.dir[0]);
    if (p.drive.empty() && !absolute_dir && !p.dir.empty()) {
        p.drive = from.drive;
    } else if (p.drive.empty() && p.dir.empty()) {
        p.drive = from.drive;
        p.dir = from.dir;
    } else if (!p.drive.empty() && p.dir.empty()) {
        // A drive letter without a directory: drives have no current
        // directory of their own, so its root.
        p.dir.assign(1, '\\');
    }
    if (p.name.empty())
        p.name = from.name;
    if (p.ext.empty())
        p.ext = from.ext;
}

std::string joined(const NameParts& p)
{
    return p.drive + p.dir + p.name + p.ext;
}

// A name from outside, safe to show: control bytes would act as markers or
// terminal sequences.
std::string shown_name(const std::string& name)
{
    // The cut comes first, so an overlong name shows its first 60 characters and then "...".
    std::string out;
    for (char c : name.substr(0, NAME_LIMIT)) {
        auto b = static_cast<unsigned char>(c);
        out += b < 32 || b == 127 ? '?' : c;
    }
    if (name.size() > NAME_LIMIT)
        out += "...";
    return out;
}

// The directory a completed name lies in exists (or the name has none).
bool directory_exists(const std::string& name)
{
    NameParts p = split_name(name);
    std::string dir = p.drive + p.dir;
    if (dir.empty())
        return true;
    return host_is_directory(host_path(dir, false));
}

// Completes `given` from `current` (the default so far) into `name`,
// reporting a name that is too long or lies in a missing directory; the
// default then stays.
void take_name(const std::string& given, const std::string& current, std::string& name)
{
    // Callers pass the same string as current and name, so the result is kept apart and replaces
    // name only after both the length and the directory have passed.
    std::string result;
    if (given.size() > NAME_LIMIT || !complete_name(given, current, current, result)) {
        show_message("File name " + shown_name(given) +
                     " is longer than 60 characters, default name kept");
        return;
    }
    if (!directory_exists(result)) {
        show_message("Directory of " + shown_name(result) + " not found, default name kept");
        return;
    }
    name = result;
}

// Waits until the clock's second has changed twice. The first change may come almost at once, so
// the pause lasts between one and two seconds.
void wait_two_second_changes()
{
    console_refresh();
    for (int changes = 0; changes < 2;) {
        int second = clock_now().second;
        while (clock_now().second == second)
            clock_sleep_ms(20);
        ++changes;
    }
}

// In PROMPT, $_ is a line break, so the reminder stands on a line above the user's own prompt.
// Without a PROMPT, $n$g shows the drive and ">".
std::string build_prompt_setting()
{
    auto prompt = env_get("PROMPT");
    return std::string(PROMPT_REMINDER) + "$_" + (prompt ? *prompt : std::string("$n$g"));
}

// std::atexit takes a function without arguments, hence this wrapper.
void restore_break_at_exit()
{
    save_break_state(2);
}

}  // namespace

bool complete_name(const std::optional<std::string>& primary, const std::string& fallback,
                   const std::string& default_name, std::string& out)
{
    std::string first = primary ? *primary : fallback;
    NameParts p = split_name(first);
    // Only a name without a closing separator needs the look at the disk; with one, split_name has
    // already put everything into the directory part.
    if (!first.empty() && !p.name.empty() && !is_separator(first.back()) &&
        host_is_directory(host_path(first, false))) {
        // A name that is a directory stands for that directory.
        bool dos_style = first.find('\\') != std::string::npos ||
                         (first.size() >= 2 && first[1] == ':');
        // The added separator moves the last part from name to directory, leaving the name free to
        // be filled: an existing directory "DATA" with the default "KATALOGR.DIR" gives
        // "DATA/KATALOGR.DIR". The separator follows the style the user typed.
        p = split_name(first + (dos_style ? "\\" : "/"));
    }
    // The fallback goes first, so its parts win over those of the default name.
    fill_from(p, split_name(fallback));
    fill_from(p, split_name(default_name));
    std::string result = joined(p);
    if (result.size() > NAME_LIMIT)
        return false;
    out = result;
    return true;
}

StartupNames startup_names(const std::vector<std::string>& args)
{
    StartupNames names;
    const std::string& cwd = startup.currentDirectory;
    // katalogr_startup keeps a current directory of at most 48 characters, which with these
    // 12-character names makes 60, so both defaults fit within NAME_LIMIT. An empty directory
    // leaves the bare names.
    complete_name(std::nullopt, cwd, "KATALOGR.CNF", names.configFileName);
    complete_name(std::nullopt, cwd, "KATALOGR.DIR", names.databaseFileName);

    // The environment's names, completed like the command line's.
    if (auto v = env_get("KTGICNF"))
        take_name(*v, names.configFileName, names.configFileName);
    if (auto v = env_get("KTGIDIR"))
        take_name(*v, names.databaseFileName, names.databaseFileName);

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i >= 2) {
            show_message("Extra command line parameter(s) starting with " + shown_name(arg) +
                         " ignored");
            break;
        }
        // The first argument is the configuration file and the second the database.
        std::string& name = i == 0 ? names.configFileName : names.databaseFileName;
        // Set for any second argument, including "*", "=" and a name that take_name turns down.
        if (i == 1)
            names.databaseNameGiven = true;
        // A leading "*" keeps the name found so far, so a user can give the database name alone.
        if (!arg.empty() && arg[0] == '*')
            continue;
        // As second argument, "=" or "-" names the database after the configuration file:
        // "/x/WORK.CNF" gives "/x/WORK.DIR". As first argument it changes nothing.
        if (arg == "=" || arg == "-") {
            if (i == 1) {
                NameParts p = split_name(names.configFileName);
                p.ext = ".DIR";
                std::string derived = joined(p);
                if (derived.size() <= NAME_LIMIT)
                    name = derived;
            }
            continue;
        }
        take_name(arg, name, name);
    }
    return names;
}

void set_program_exit(ProgramExit exit_fn)
{
    g_exit = exit_fn;
}

// Leaves the console alone, so callers here run restore_console first. If the installed function
// returns, default_exit still ends the program, which keeps the promise of [[noreturn]].
void end_program(int code)
{
    if (g_exit)
        g_exit(code);
    default_exit(code);
}

void show_banner()
{
    put_text(std::string("KATALOGR disk cataloguing program version ") + KTG_VERSION +
             " - Sept. 29, 1996\n");
}

void main_menu_idle()
{
    if (startup.noDatabaseNotice) {
        // Cleared even when disks are held, so emptying the catalogue later does not bring the
        // notice up.
        startup.noDatabaseNotice = false;
        if (!disks_held())
            show_message("No database loaded", MSG_NO_WAIT);
    }
    uint32_t free_bytes = free_memory();
    if (free_bytes < 4096) {
        char text[64];
        std::snprintf(text, sizeof text, "Warning, only %ld bytes of memory left",
                      static_cast<long>(free_bytes));
        show_message(text, MSG_BOTTOM | MSG_NO_WAIT);
    }
    abort_requested = 0;
}

void quit_program(int quick)
{
    bool unsaved = unsaved_disks();
    // A quick quit skips the question only when nothing would be lost; with unsaved disks it goes
    // on to the warning and the question. Any answer but 1 returns to the caller.
    if (quick == 1 && !unsaved) {
        restore_console();
        end_program(0);
    }
    if (unsaved)
        show_message("Warning: in-memory data has not been saved to disk\n", MSG_NO_WAIT);
    put_prompt("\nReturn to DOS? ");
    if (ask_yes_no(unsaved ? 0 : 1) == 1) {
        restore_console();
        end_program(0);
    }
}

// The shell is the first of COMSPEC, SHELL and /bin/sh that is set and not empty. The console is
// given up before it runs and set up again before a failure is shown.
void push_to_dos()
{
    std::string shell;
    if (auto v = env_get("COMSPEC"); v && !v->empty())
        shell = *v;
    else if (auto s = env_get("SHELL"); s && !s->empty())
        shell = *s;
    else
        shell = "/bin/sh";
    restore_console();
    // The new PS1 is built from the current one and stays in the environment, so without the flag
    // each visit to the shell would add another reminder.
    if (settings.changePrompt && !startup.promptInstalled) {
        env_set("PROMPT", startup.promptSetting);
        auto ps1 = env_get("PS1");
        // A real line break: not every shell reads escapes in PS1.
        env_set("PS1", std::string(PROMPT_REMINDER) + "\n" + (ps1 ? *ps1 : std::string("$ ")));
        startup.promptInstalled = true;
    }
    console_print_plain("\nLoading secondary command processor, type EXIT to return to KATALOGR\n");
    int status = run_program(shell, {shell});
    console_init(console.configured_method);
    if (status < 0)
        show_message("Error executing program or unable to load " + shown_name(shell));
    set_console_mode(1);
    save_break_state(1);
}

void katalogr_startup(int argc, char** argv)
{
    // 1. The text buffer is a static array: nothing can fail here.
    // 2. Trapped disk errors fail the call.
    console.crit_action = 3;
    // 3. The catalogue starts empty and clean (the model's initial state).
    // 4.
    save_break_state(0);
    // Registered this early so that leaving at the date question below also runs it.
    std::atexit(restore_break_at_exit);
    // 5.
    console_init(-1);
    clear_screen();
    // 6.
    show_banner();
    // 7.
    console.stdin_redirected = !stdin_is_terminal();
    // 8.
    if (console.method == METHOD_DOS && console.configured_rows > 24)
        put_text("If you see garbage characters below, see the overview section of the manual.\n\n");
    // 9.
    wait_two_second_changes();
    // 10.
    read_today();
    // A clock before 1996 counts as not set. Only the answer 0 ends the program here.
    if (today.year + 1900 < 1996) {
        put_text(DATE_QUESTION);
        beep();
        if (ask_yes_no(0) == 0) {
            restore_console();
            end_program(0);
        }
    }
    // 11.
    install_break_handler();
    // 12. The indexing drive strings follow the drive letter settings
    //     (drive_root / drive_wildcard of the configuration).
    // 13.
    std::string cwd = current_directory();
    // Not fatal: the directory stays empty and the default names are then relative.
    if (cwd.empty())
        show_message("Unable to determine current working directory");
    // Names must stay within 60 characters; in a deeper directory they stay
    // relative, which still means the current directory.
    startup.currentDirectory = cwd.size() + 12 <= NAME_LIMIT ? cwd : std::string();
    // 14.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    StartupNames names = startup_names(args);
    configFileName = names.configFileName;
    databaseFileName = names.databaseFileName;
    databaseNameGiven = names.databaseNameGiven;
    // 15.
    keyboard_macros(0);
    // 16.
    build_crc_table();
    // 17.
    startup.promptSetting = build_prompt_setting();
    build_main_menus();
    // The menus and their hook are in place before allocate_catalogue, because its result 1 opens
    // a menu straight away.
    set_menu_idle_hook(main_menu_idle);
    // 18.
    // 19. The user chose not to give up: let smaller limits be chosen.
    if (allocate_catalogue(ALLOC_STARTUP) == 1)
        run_menu(database_size_limits_menu, false);
}

// When the main menu returns it is simply run again; quitting goes through end_program and never
// comes back here.
void katalogr_main_loop()
{
    for (;;)
        run_menu(main_menu, true);
}
