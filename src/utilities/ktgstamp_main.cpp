/*
 * Only the standard options are served here; every other call ends with a message on standard
 * error and exit code 1.
 */
#include <cstdio>

#include "console/usage.h"

int main(int argc, char** argv)
{
    static const ProgramUsage usage = {
        "ktgstamp", "[configuration [database]]",
        "Adds the missing .ID entries to a katalogr database file.", nullptr};
    int r = handle_standard_options(argc, argv, usage);
    if (r >= 0)
        return r;
    std::fprintf(stderr, "ktgstamp: not built yet\n");
    return 1;
}
