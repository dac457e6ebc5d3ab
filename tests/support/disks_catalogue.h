#pragma once

#include <string>
#include <vector>

// Test helpers of the disk layer's tests: a small catalogue, freshly
// allocated, with default settings and a clean console; and the catalogue's
// contents as readable lines for exact comparisons.
void disks_fresh_catalogue(unsigned max_files = 400, unsigned max_subdirs = 100);
void disks_release_catalogue();

// One line per file record: "NAME.EXT parent size date time", .ID records as
// ".ID parent"; categories and comments appended when present.
std::vector<std::string> disks_file_lines();
// One line per subdirectory entry after the root: "number path".
std::vector<std::string> disks_subdir_lines();
