#pragma once

// What the readers of ARC, ARJ, LZH, ZOO, RAR, LBR, HAP and HYPER archives
// share: opening the scanned file, member records, comments, the memory check
// and the damage report. A reader owns one ArchiveRun for its call; the stream
// closes itself on every way out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

struct FileRecord;

// The program's text buffer holds 1224 bytes, so at most this much of any
// comment is read.
inline constexpr std::size_t COMMENT_READ_LIMIT = 1223;

struct ArchiveRun {
    DosFile file;
    unsigned archiveIndex = 0;   // the archive's own record
    int setting = 0;             // the row's value: 0 NO, 1 YES, 2 Only comments
    const char* routine = "";    // named in "Out of memory in ..."
    const char* damageText = ""; // the format's damage message
};

// The query and the opening of the reader contract. READER_DONE when the
// file is open and the reader goes on; otherwise the result to return.
int open_archive(ArchiveRun& run, const char* pattern, const char* name, int setting,
                 const char* routine, const char* damageText);

// The archive's own record (the last record when the reader was called).
FileRecord& archive_record(const ArchiveRun& run);

// "Extract Comments from archive files".
bool archive_comments_wanted();

// Fills the next free record as a member of the archive: name and extension
// split from the upper-cased member name, the DOS date and time, the original
// size. Returns the record, not yet committed.
FileRecord& member_record(const ArchiveRun& run, std::string_view member_name,
                          uint16_t date, uint16_t time, uint32_t size);
// The same, with name and extension taken as they are (LBR directories).
FileRecord& member_record_as_stored(const ArchiveRun& run, std::string_view name,
                                    std::string_view ext, uint16_t date, uint16_t time,
                                    uint32_t size);

// Offers a comment text to a record through the comment merge, when comments
// are wanted. READER_DONE, or READER_STOPPED after "Out of memory in
// <routine>" (the stop flag is then set).
int apply_archive_comment(const ArchiveRun& run, FileRecord& target, const char* text,
                          std::size_t length);

// Commits the member record. READER_DONE, or READER_STOPPED at the file limit.
int commit_member();

// After a member: with less than 4096 bytes of heap left, sets the stop flag,
// shows "Almost out of memory, directory partially processed" and answers
// READER_STOPPED.
int check_member_memory();

// Prints, on a new line, the file's path and the format's damage message,
// closes the file and answers READER_DAMAGED.
int report_damage(ArchiveRun& run);
// The same with another message.
int report_damage(ArchiveRun& run, const char* message);

// ---- reading helpers ----------------------------------------------------

inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// True when exactly n bytes were read.
bool read_exact(DosFile& file, void* dest, std::size_t n);

// Moves to an absolute position that lies within the file (its end
// included); false for a position beyond the end, where only damage lies.
bool seek_within(DosFile& file, int64_t position);

// A zero-terminated text inside a fixed field: the bytes up to the first NUL
// or the end of the field.
std::string_view field_text(const uint8_t* field, std::size_t width);

// The part of a member name after its last separator (any byte of
// `separators`).
std::string_view after_last_separator(std::string_view name, std::string_view separators);

// Seconds since 1 January 1970 UTC as DOS date and time words. Times before
// 1980 become 1 January 1980 00:00:00, times after 2107 the last DOS second.
void unix_time_to_dos(int64_t seconds, uint16_t& date, uint16_t& time);
