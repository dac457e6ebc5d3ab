#pragma once

#include <string>
#include <vector>

// The directory tree scan: reads one directory tree of a disk into the
// catalogue, lists a directory on the screen, collects names, reads labels.

// Indexing modes (those of the indexing run, plus the name lists of mode 3).
enum : int {
    SCAN_INDEX = 0,
    SCAN_DUMMY = 1,
    SCAN_LIST = 2,        // list on the screen, store nothing
    SCAN_NAMES = 3,       // name lists for the file-name popup
    SCAN_INDEX_NO_LABELS = 4,
};

// filedirx kinds: the DOS search attribute asked for.
enum : int {
    KIND_FILES = 0,
    KIND_LABEL = 8,
    KIND_SUBDIRS = 16,
};

// The longest path the catalogue stores (one database line).
inline constexpr int MAX_CATALOGUE_PATH = 254;

// The subdirectory number that new file records get: 0 (the root) at the
// start of a disk, then the entry being walked.
extern int current_subdir;

struct FiledirResult {
    bool ok = true;           // false: memory ran out (the message has been shown)
    bool found = false;       // file kinds: a file passed the attribute and backed-up tests
    bool unreadable = false;  // the directory could not be read (reported in words)
    std::vector<std::string> names;  // list kinds: names in search order
    bool hasLabel = false;    // label kind
    std::string label;        // label kind: 11 characters
};

// The directory reader. `pattern` is a path ending in "*.*" (or another name
// pattern), or for the label a drive path; `kind` is KIND_*; `mode` SCAN_*.
//   files, mode 0, 1 or 4: appends a FileRecord per qualifying file and calls
//                          its readers; answers `found`
//   files, mode 2:         prints the pattern, then each qualifying name
//   files or subdirs, mode 3: the names of qualifying entries
//   subdirs, other modes:  the names of the subdirectories
//   label:                 the label (see indexing/ready.h)
FiledirResult filedirx(const char* pattern, int kind, int mode);

// Before the first line of a listing: when a menu leaves fewer than 8 rows
// below the cursor, the screen is cleared so the listing gets whole pages
// between its "--More--" stops.
void prepare_listing_screen();

// The walk from directory `path` (ending in a backslash, for example A:\ or
// A:\GAMES\) with an indexing mode and the directories-only flag. Reports
// trouble through messages and stop_requested.
void ktgifl(const char* path, int mode, bool dirs_only);
