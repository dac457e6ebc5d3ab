#pragma once

// --help and --version, the same way in all four programs.

struct ProgramUsage {
    const char* name;         // "katalogr"
    const char* arguments;    // "[configuration-file [database-file]]"
    const char* description;  // one line
    const char* details;      // argument rules, more lines (may be null)
};

// When an argument is exactly "--help" or "--version", prints the usage (the
// arguments and the environment variables) or the version on standard output
// and answers 0, the exit code to end with. Otherwise answers -1 and the
// program goes on; every other argument is a file name.
int handle_standard_options(int argc, char** argv, const ProgramUsage& usage);
