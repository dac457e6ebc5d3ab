#pragma once

#include <cstdint>

#include "indexing/reader.h"

// The extension table: which reader sees a found file. Rows are walked in
// this order (order matters, see dispatch_readers); each row's setting value
// is changed by the configuration menus and saved in the configuration file.

enum : int {
    GROUP_ARCHIVE = 0,
    GROUP_GRAPHICS = 1,
    GROUP_SELF_EXTRACTING = 2,
    GROUP_FONT = 3,
    GROUP_SOUND = 4,
    GROUP_MOVIE = 5,
};

inline constexpr int EXTENSION_ROWS = 36;

// Row numbers that other parts name.
enum : int {
    ROW_ARC = 0,
    ROW_ZIP = 7,
    ROW_ARJ = 9,
    ROW_EXE_ARJ = 17,
    ROW_EXE_LZH = 18,
    ROW_EXE_ZIP = 19,
    ROW_EXE_PAK = 20,
    ROW_AU = 27,
    ROW_HAP = 34,
    ROW_RAR = 35,
};

struct ExtensionEntry {
    char pattern[4];       // up to 3 characters, `?` wildcards
    ReaderFn reader;
    uint8_t defaultValue;  // the row's setting value until configured
    bool threeWay;         // 0 "NO", 1 "YES", 2 "Only comments"; else 0 off, 1 on
    uint8_t group;         // GROUP_*
};

extern const ExtensionEntry extensionTable[EXTENSION_ROWS];

// The row's current setting value (kept in the settings record).
int extension_value(int row);
void set_extension_value(int row, int value);

// Whether a row applies to a file's extension (upper case, up to 3
// characters): self-extracting rows to exactly "EXE", the "A??" row only to
// ARJ and A followed by two digits, any other row when its pattern matches.
bool extension_row_matches(int row, const char* ext);

// Offers a committed file (the last record of the file table) to the readers
// of its extension: every enabled self-extracting row in table order for an
// EXE, otherwise the first enabled matching row only. `pattern` is the
// directory's search pattern ending in "*.*". Answers how many readers were
// called. Zero-length files are never offered (the caller checks).
int dispatch_readers(const char* pattern, const char* name, const char* ext);

// Test seam: the reader a row calls (nullptr restores the table's own).
void set_extension_reader(int row, ReaderFn reader);
