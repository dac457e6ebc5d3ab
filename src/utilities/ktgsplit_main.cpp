/*
 * Answers the standard options; any other command line gets the "not built yet" message on
 * standard error and exit code 1.
 */
#include <cstdio>

#include "console/usage.h"

int main(int argc, char** argv)
{
    static const ProgramUsage usage = {
        "ktgsplit", "[configuration [input [first-output [second-output]]]]",
        "Splits one katalogr database file into two.", nullptr};
    int r = handle_standard_options(argc, argv, usage);
    if (r >= 0)
        return r;
    std::fprintf(stderr, "ktgsplit: not built yet\n");
    return 1;
}
