#pragma once

// The catalogue database file (default KATALOGR.DIR, magic KATALOGR): the
// loader with its merge, checks and repairs, the saver with the .BAK rule,
// and the record codec the utilities share.

#include <cstdint>
#include <string>

class ByteReader;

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

// The follow-up of "^G get database and CNF file" once the chosen
// configuration file is read and the tables fit it: the database named
// after the configuration file (extension .DIR) is loaded without a prompt.
void load_database_of_configuration();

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
    DB_SHORT,          // end of file or a short read (a marker 0xFF counts as the end)
    DB_NOT_KATALOGR,   // magic line is neither KATALOGR nor KATALOGW
};

// Readers work on one ByteReader for the whole file (it reads ahead);
// writers append the encoded bytes to `out`.
int db_read_header(ByteReader& in, DbHeader& h);
void db_put_header(std::string& out, const DbHeader& h);
int db_read_disk(ByteReader& in, bool wide, DbDisk& d);
void db_put_disk(std::string& out, bool wide, const DbDisk& d);
int db_read_subdir(ByteReader& in, bool wide, DbSubdir& s);
void db_put_subdir(std::string& out, bool wide, const DbSubdir& s);
// Reads one file record. The comment line is read with the limit
// `comment_limit` (so at most comment_limit - 1 characters), the category
// line with 255. `release1`: there is no category marker. An empty line
// counts as none.
int db_read_file(ByteReader& in, bool wide, bool release1, DbFile& f,
                 std::size_t comment_limit = DB_COMMENT_LIMIT);
void db_put_file(std::string& out, bool wide, const DbFile& f);

// ---- the steps of getktg and save_catalogue after the name is settled -----

// Loads (or, with mergeRequested, merges) the named file into the catalogue:
// every message, check and repair of a load. 0 loaded, 1 not loaded.
// mergeRequested is cleared.
int load_database(const std::string& name);
// Saves the catalogue under `name` (the name already checked): the .BAK
// rule or the overwrite question, then the file itself. 0 saved.
int write_database(const std::string& name);
// The name with its extension replaced by `ext` (".BAK", ".DIR").
std::string replace_extension(const std::string& name, const char* ext);
