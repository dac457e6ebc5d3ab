/*
 * Runs a program through the shell and collects its exit code and output. Input and output go
 * through two files in the run directory, which exist while the program runs, so one that lists
 * hidden files will see them. Both are removed afterwards.
 */
#include "support/console_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string make_temp_dir()
{
    char tmpl[] = "/tmp/ktgtestXXXXXX";
    char* d = mkdtemp(tmpl);
    return d ? std::string(d) : std::string();
}

void remove_temp_dir(const std::string& dir)
{
    // Only names with the prefix from make_temp_dir are deleted; the empty name it returns on
    // failure does nothing.
    if (dir.rfind("/tmp/ktgtest", 0) == 0)
        std::system(("rm -rf " + sh_quote(dir)).c_str());
}

void write_text_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string sh_quote(const std::string& text)
{
    std::string out = "'";
    // A quote inside closes the string, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ProgramRun run_program_in(const std::string& dir, const std::string& program,
                          const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& env, int timeout_seconds)
{
    ProgramRun run;
    std::string in_file = dir + "/.ktg-input", out_file = dir + "/.ktg-output";
    write_text_file(in_file, input);
    std::string cmd = "cd " + sh_quote(dir) + " && env";
    for (const std::string& e : env)
        cmd += " " + sh_quote(e);
    cmd += " timeout " + std::to_string(timeout_seconds) + " " +
           sh_quote(std::string(KTG_BIN_DIR) + "/" + program);
    for (const std::string& a : args)
        cmd += " " + sh_quote(a);
    // Standard error is joined after the output redirection, so both land in the file.
    cmd += " < " + sh_quote(in_file) + " > " + sh_quote(out_file) + " 2>&1";
    int status = std::system(cmd.c_str());
    // A run stopped by timeout normally shows up as exit code 124; -1 means the shell itself did
    // not exit normally.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(out_file, std::ios::binary);
    std::stringstream ss;
    ss << out.rdbuf();
    run.output = ss.str();
    std::remove(in_file.c_str());
    std::remove(out_file.c_str());
    return run;
}
