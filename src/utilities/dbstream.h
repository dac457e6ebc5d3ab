#pragma once

// Record-by-record reading and writing of catalogue database files, for the
// utilities that never hold a whole catalogue in memory. Both variants are
// handled: narrow (magic KATALOGR, 16-bit numbers, member flag in bit 15 of
// the disk word) and wide (KATALOGW, 32-bit numbers, member flag in bit 31).
// Records are held here in one neutral form (disk number and member flag
// apart), so converting between the variants is only a matter of writing.

#include <cstdint>
#include <string>

#include "platform/file.h"

// The limits of a narrow file: counts and disk numbers must fit 14 bits.
inline constexpr uint32_t NARROW_LIMIT = 16383;

// Longest texts kept from a line. Longer lines are read to their end (so the
// records after them stay in step) and cut to these lengths.
inline constexpr std::size_t STREAM_MAX_PATH = 254;
inline constexpr std::size_t STREAM_MAX_COMMENT = 1535;
inline constexpr std::size_t STREAM_MAX_CATEGORY = 254;

struct StreamCounts {
    uint32_t disks = 0;
    uint32_t subdirs = 0;
    uint32_t files = 0;
};

struct StreamDisk {
    char name[11] = {};  // blank padded, no terminator
    uint32_t totalBytes = 0;
    uint32_t freeBytes = 0;
    uint32_t fileCount = 0;
    uint16_t subdirCount = 0;
    uint16_t dateIndexed = 0;
    char bootable = 'N';
    std::string name_text() const { return std::string(name, sizeof name); }
};

struct StreamSubdir {
    uint32_t diskIndex = 0;
    std::string path;
};

struct StreamFile {
    char name[9] = {};  // NUL terminated, zero filled after the NUL
    char ext[4] = {};
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint32_t disk = 0;    // disk number, without the member flag
    bool member = false;  // archive member: parent is a file index
    uint32_t parent = 0;
    bool hasComment = false;
    std::string comment;
    bool hasCategory = false;
    std::string category;
};

// Results of StreamReader::open.
enum : int {
    STREAM_OK = 0,
    STREAM_CANT_OPEN = 1,
    STREAM_NOT_DATABASE = 2,
    STREAM_READ_ERROR = 3,
};

class StreamReader {
public:
    // Opens the file, reads the magic and version lines and the counts.
    // A release-1 file opens (release1() tells); its records have no
    // category fields.
    int open(const std::string& dos_name);
    bool wide() const { return wide_; }
    bool release1() const { return release1_; }
    const std::string& version() const { return version_; }
    const StreamCounts& counts() const { return counts_; }

    // Each answers false on a short read or end of file: the file is
    // truncated or damaged.
    bool read_disk(StreamDisk& disk);
    bool read_subdir(StreamSubdir& subdir);
    bool read_file(StreamFile& file);

    // Whether the counts of the header can be there at all: each record has
    // a least size, so counts larger than the file are damage, found before
    // any output is written.
    bool counts_plausible() const;

    void close() { file_.close(); }

private:
    bool read_line_to_end(std::string& out, std::size_t keep);
    bool read_u16(uint16_t& v);
    bool read_u32(uint32_t& v);

    DosFile file_;
    bool wide_ = false;
    bool release1_ = false;
    std::string version_;
    StreamCounts counts_;
};

class StreamWriter {
public:
    bool open(const std::string& dos_name);
    bool write_header(bool wide, const std::string& version, const StreamCounts& counts);
    bool write_disk(const StreamDisk& disk);
    bool write_subdir(const StreamSubdir& subdir);
    // The member flag goes to bit 15 or bit 31 by the variant; category
    // markers are always written.
    bool write_file(const StreamFile& file);
    // Flushes and closes; false when that failed.
    bool close();
    bool failed() const { return failed_; }

private:
    bool put(const void* data, std::size_t n);
    bool put_u16(uint16_t v);
    bool put_u32(uint32_t v);

    DosFile file_;
    bool wide_ = false;
    bool failed_ = false;
};
