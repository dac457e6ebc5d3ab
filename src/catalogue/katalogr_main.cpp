/*
 * Starts the catalogue program: standard options are dealt with first, and only when none of them
 * ends the run do start-up and then the main loop get their turn.
 */
#include "catalogue/startup.h"
#include "console/usage.h"

int main(int argc, char** argv)
{
    static const ProgramUsage usage = {
        "katalogr", "[configuration-file [database-file]]",
        "Catalogues disks, directories and archives, and lists, searches and edits the catalogue.",
        "The first argument names the configuration file (default KATALOGR.CNF), the\n"
        "second the database file (default KATALOGR.DIR); = or - as the second takes\n"
        "the configuration file's name with the extension .DIR. A name is completed\n"
        "from the default: a bare name keeps the default directory and extension.\n"
        "Keys can be scripted on standard input; see README.md."};
    int r = handle_standard_options(argc, argv, usage);
    // A result of 0 or more is the exit code; a negative one means carry on.
    if (r >= 0)
        return r;
    katalogr_startup(argc, argv);
    katalogr_main_loop();
}
