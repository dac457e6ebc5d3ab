#pragma once

#include "platform/file.h"

// The one contract of every row of the extension table, archive and
// information readers alike. A reader is called with the search pattern of
// the directory being scanned (ending in "*.*"), the found file's name and
// the row's setting value. The file's own FileRecord is already committed
// and is the last record of the file table.
using ReaderFn = int (*)(const char* pattern, const char* name, int setting);

enum : int {
    READER_DONE = 0,
    READER_DECLINED = 2,     // the user declined extraction
    READER_NOT_FORMAT = 3,   // not this format, nothing printed
    READER_OPEN_FAILED = 4,  // the file could not be opened
    READER_DAMAGED = 5,      // damaged, message printed
    READER_STOPPED = 6,      // stopped by memory or capacity
};

// Asks "Extract file/comment info from NAME? " when that setting is on.
// False when the user said No: the reader then returns READER_DECLINED.
bool ask_extract(const char* name);

// Opens the scanned file (pattern's trailing "*.*" replaced by the name) for
// binary reading. On failure prints "\vUnable to open " + path and a line
// end and returns false: the reader then returns READER_OPEN_FAILED.
bool open_scanned_file(const char* pattern, const char* name, DosFile& file);

// The path of the file last opened by open_scanned_file, and the length of
// its directory part (for messages).
const char* scanned_file_path();
int scanned_dir_length();
