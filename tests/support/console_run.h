#pragma once

// Runs a built program of the system in a directory with scripted standard
// input, for tests of whole runs.

#include <string>
#include <vector>

struct ProgramRun {
    int exit_code = -1;
    std::string output;  // standard output and standard error
};

// A fresh empty directory under /tmp; removed by remove_temp_dir.
std::string make_temp_dir();
void remove_temp_dir(const std::string& dir);
void write_text_file(const std::string& path, const std::string& text);

// Runs KTG_BIN_DIR/<program> with `args` in `dir`, standard input from
// `input`, and `env` given to env(1): "NAME=value" adds to the environment,
// "-u", "NAME" takes a variable out. Stops the run after `timeout_seconds`.
ProgramRun run_program_in(const std::string& dir, const std::string& program,
                          const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& env = {}, int timeout_seconds = 60);

// Quoted for /bin/sh.
std::string sh_quote(const std::string& text);
