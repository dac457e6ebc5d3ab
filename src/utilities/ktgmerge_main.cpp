/*
 * Answers the standard options itself, or else sets up the console and break handling around one
 * call of ktgmerge_run and passes its exit code on.
 */
#include "console/console.h"
#include "console/usage.h"
#include "platform/terminal.h"
#include "utilities/ktgmerge.h"

int main(int argc, char** argv)
{
    static const ProgramUsage usage = {
        "ktgmerge",
        "[configuration-file [first-input [second-input [output [category-1 [category-2]]]]]]",
        "Merges two catalogue database files into a third.",
        "A file name is completed from the default. A category argument - means no\n"
        "common category. Inputs default to KTGIDIR (or KATALOGR.DIR here), the output\n"
        "to MERGED.DIR in the same directory. Exit code 1 after a bad or damaged input.",
    };
    int code = handle_standard_options(argc, argv, usage);
    if (code >= 0)
        return code;
    console.crit_action = 3;
    save_break_state(0);
    console_init(-1);
    console.stdin_redirected = !stdin_is_terminal();
    install_break_handler();
    code = ktgmerge_run(argc, argv);
    // Restoring has to stay between the run and the return, as nothing later in main puts the
    // console and break state back.
    restore_console();
    save_break_state(2);
    return code;
}
