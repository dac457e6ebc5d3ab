#pragma once

#include <string>

// The DOS view of Linux directories: drive letters stand for directories
// (KTGDRIVE_A ... KTGDRIVE_Z; A: defaults to the start directory).

// Turns a DOS-style path into the host path it names. A path with a drive
// letter resolves inside that letter's directory; a path without one is an
// ordinary path relative to the current directory. `for_create`: the last
// component may not exist yet and is then kept as given.
std::string host_path(const std::string& dos_path, bool for_create);
