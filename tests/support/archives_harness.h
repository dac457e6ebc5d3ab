#pragma once

// Calls an archive reader the way the directory scan does: the archive's own
// record is committed as the last record, then the reader runs with the
// directory pattern, the name and the row's setting. Gathers the records it
// added and what it printed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indexing/reader.h"

struct SeenRecord {
    std::string name;
    std::string ext;
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint16_t diskWord = 0;
    uint16_t parent = 0;
    std::optional<std::string> comment;
};

struct ReaderOutcome {
    int result = -1;
    unsigned archiveIndex = 0;
    std::optional<std::string> archiveComment;
    std::vector<SeenRecord> members;  // the records after the archive's own
    std::string output;               // the plain text printed
};

// Fresh console (stream method, captured), an empty catalogue of `max_files`
// records, the CRC table, comments on or off, no query, stop flag clear.
void reset_archive_world(bool comments, unsigned max_files = 200);

// `dir` is a host directory; the file `name` must be in it. One plain record
// precedes the archive's, so member parents point past index 0. The archive
// lies on disk `disk`.
ReaderOutcome call_reader(ReaderFn reader, const std::string& dir, const std::string& name, int setting,
                          uint16_t disk = 0);

// "NAME.EXT" of a seen record, for compact comparisons.
std::string full_name(const SeenRecord& r);
