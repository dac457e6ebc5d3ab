#pragma once

// 4DOS/NDOS description files: DESCRIPT.ION in a directory, one line per
// file or subdirectory ("NAME.EXT description"), read while the directory is
// indexed.

// Applies the description file of directory `dir_path` (ending in a
// backslash), when "Extract comments from 4DOS/NDOS description files" is on.
//  - After a directory's files: `start` is the first record added for the
//    directory and `subdir_name` empty (or null); each line describes the
//    first of those records (archive members excepted) with its name and
//    extension.
//  - For a subdirectory's .ID record, before it is committed: `start` is the
//    file count (the index the record is being built at) and `subdir_name`
//    the subdirectory's name; the line naming it becomes the record's
//    comment.
// 0 normally (also when the setting is off or there is no file); 1 after
// running out of memory ("Out of memory while processing 4/NDOS
// descriptions", stop_requested set): the walk then stops.
int apply_descriptions(const char* dir_path, unsigned start, const char* subdir_name);
