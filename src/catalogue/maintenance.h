#pragma once

// Changes to the disk table as a whole (rename, delete, clear, purge of
// duplicate volumes) and the two statistics screens.

#include <cstdint>
#include <string>

// Takes the first disk at index `start` or later named `name` (11
// characters, blank padded, compared exactly) out of all three tables and
// renumbers the rest; shows "Volume " + name + " " + reason. 0 = removed,
// 1 = no such disk.
int remove_disk(const char* name, const char* reason, unsigned start);

// "ReName a disk in database" (upper 1: names upper-cased as typed) and
// "^N rename with mixed case" (upper 0).
void rename_disk(int upper);
void delete_disks();
void clear_database();
void purge_dups();
void show_statistics();
void show_selection_statistics();

// A count with the "Thousands separator" setting applied (0 none, 1 comma,
// 2 period, 3 blank): (digits - 1) / 3 separators, the groups of three
// ending at the last digit.
std::string group_thousands(uint32_t value, int separator_setting);

// A typed volume name filled with blanks (or cut) to 11 characters.
std::string pad_volume_name(const std::string& name);
