#pragma once

// The environment and the current directory.

#include <optional>
#include <string>

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> env_get(const char* name);
// Places NAME=value into the program's environment (inherited by programs it
// runs). False on failure.
bool env_set(const char* name, const std::string& value);
bool env_unset(const char* name);
// The current directory as a Linux path ending in '/'; empty when it cannot
// be determined.
std::string current_directory();
// True when `path` (a host path) names an existing directory.
bool host_is_directory(const std::string& path);
