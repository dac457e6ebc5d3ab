#pragma once

// Running another program and waiting for it.

#include <string>
#include <vector>

// Runs `program` (found through PATH when it has no slash) with `args` as its
// argument vector (args[0] is the name it sees) and the current environment,
// and waits for it. Answers its exit status, 128 + signal when a signal ended
// it, or -1 when it could not be started at all.
int run_program(const std::string& program, const std::vector<std::string>& args);

// The text quoted for /bin/sh so that the shell takes it as one word, whatever
// it contains.
std::string shell_quote(const std::string& text);
