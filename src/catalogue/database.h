#pragma once

// The catalogue database file (default KATALOGR.DIR, magic KATALOGR): the
// loader with its merge, checks and repairs, the saver with the .BAK rule,
// and the record codec the utilities share.

#include <cstdint>
#include <string>

class DosFile;

// Current database file name (at most 60 characters).
extern std::string databaseFileName;
inline constexpr std::size_t DATABASE_NAME_LENGTH = 60;
// The name was fixed by the command line or a configuration file: the next
// load skips the name prompt (and clears the flag).
extern bool databaseNameGiven;
// Set by the merge question; cleared at the end of every load attempt.
extern bool mergeRequested;

// Loads the database. mode 0 the database file; 1 first choose a
// configuration file ("^G get database and CNF file").
void getktg(int mode);
// "Write database to disk".
void save_catalogue();

// ---- record codec --------------------------------------------------------

inline constexpr const char* DB_MAGIC = "KATALOGR";
inline constexpr const char* DB_MAGIC_WIDE = "KATALOGW";
inline constexpr std::size_t DB_DISK_RECORD_SIZE = 26;
inline constexpr std::size_t DB_WIDE_DISK_RECORD_SIZE = 28;
inline constexpr std::size_t DB_FILE_FIXED_SIZE = 25;       // before the comment marker
inline constexpr std::size_t DB_WIDE_FILE_FIXED_SIZE = 29;
inline constexpr std::size_t DB_PATH_LIMIT = 255;            // line limit incl. terminator
inline constexpr std::size_t DB_COMMENT_LIMIT = 1224;
inline constexpr std::size_t DB_CATEGORY_LIMIT = 255;

struct DbHeader {
    bool wide = false;
    bool release1 = false;     // version line starts with '1': no categories
    std::string version;       // at most 6 characters
    uint32_t diskCount = 0;
    uint32_t subdirCount = 0;
    uint32_t fileCount = 0;
};

struct DbDisk {
    char name[12] = {};        // 11 characters, blank-padded, NUL
    uint32_t totalBytes = 0;
    uint32_t freeBytes = 0;
    uint32_t fileCount = 0;    // 16 bits in narrow files
    uint16_t subdirCount = 0;
    uint16_t dateIndexed = 0;
    char bootable = 'N';
};

struct DbSubdir {
    uint32_t diskIndex = 0;
    std::string path;
};

struct DbFile {
    char name[9] = {};
    char ext[4] = {};
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t size = 0;
    uint32_t disk = 0;         // disk number without the member flag
    bool member = false;       // bit 15 (narrow) or 31 (wide) of the disk word
    uint32_t parent = 0;
    bool hasComment = false;   // a non-empty comment follows
    std::string comment;
    bool hasCategory = false;
    std::string category;
};

enum DbReadResult : int {
    DB_OK = 0,
    DB_SHORT,          // end of file or a short read
    DB_NOT_KATALOGR,   // magic line is neither KATALOGR nor KATALOGW
};

// Reads the magic line, the version line and the three counts.
int db_read_header(DosFile& in, DbHeader& h);
bool db_write_header(DosFile& out, const DbHeader& h);
int db_read_disk(DosFile& in, bool wide, DbDisk& d);
bool db_write_disk(DosFile& out, bool wide, const DbDisk& d);
int db_read_subdir(DosFile& in, bool wide, DbSubdir& s);
bool db_write_subdir(DosFile& out, bool wide, const DbSubdir& s);
// Reads one file record; a comment is kept up to comment_limit - 1
// characters of its line (the rest of the line is skipped), a category up
// to 254. `release1`: no category marker.
int db_read_file(DosFile& in, bool wide, bool release1, DbFile& f,
                 std::size_t comment_limit = DB_COMMENT_LIMIT);
bool db_write_file(DosFile& out, bool wide, const DbFile& f);
