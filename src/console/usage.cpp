/*
 * Scans the arguments in order for the two standard options; the first match decides, so "--help
 * --version" prints only the help. The text is built as one string from the program's own
 * ProgramUsage record and the shared ENVIRONMENT block, then written and flushed before the
 * function returns.
 */
#include "console/usage.h"

#include <cstring>
#include <string>

#include "catalogue/version.h"
#include "platform/terminal.h"

namespace {

// Appended to the help as it stands, so its last line must keep its newline.
const char ENVIRONMENT[] =
    "Environment:\n"
    "  KTGICNF        configuration file name or directory (default KATALOGR.CNF)\n"
    "  KTGIDIR        database file name or directory (default KATALOGR.DIR)\n"
    "  KTGDISP        screen: D stream (plain text), M monochrome, C/E/V colour\n"
    "  KTGPRINT       printer definition file (default KTGPRINT.DEF)\n"
    "  KTGDRIVE_A..Z  directory each drive letter stands for (A: = start directory)\n"
    "  KTGPRN_PRN, KTGPRN_LPT1..3, KTGPRN_EPT  printer outputs: a path or |command\n"
    "  COMSPEC, SHELL the shell of Push to DOS; PROMPT its prompt\n"
    "  KTGCLOCK       \"YYYY-MM-DD HH:MM:SS\": run with the clock set (for tests)\n";

}  // namespace

int handle_standard_options(int argc, char** argv, const ProgramUsage& usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::string text = std::string(usage.name) + " " + KTG_VERSION + "\n";
            stream_write(text);
            stream_flush();
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::string text = std::string("Usage: ") + usage.name + " " + usage.arguments + "\n" +
                               usage.description + "\n\n";
            text += "An argument * keeps the default name.\n";
            // Only details may be null; the other fields go into strings untested, and building a
            // std::string from a null pointer is undefined.
            if (usage.details)
                text += std::string(usage.details) + "\n";
            text += "\n";
            text += ENVIRONMENT;
            text += "\n  --help     this text\n  --version  the version\n";
            stream_write(text);
            stream_flush();
            return 0;
        }
    }
    return -1;
}
