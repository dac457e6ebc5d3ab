#pragma once

// The in-memory catalogue of katalogr: the disk, subdirectory and file
// tables, their capacity limits, and the checks that indexing calls while it
// appends records.
//
// The tables are allocated once at fixed capacities (contiguous, zero-filled,
// no allocation per record); the only separate heap blocks are subdirectory
// paths, comments and categories, held as HeapString, which keeps "none"
// (no block at all) distinct from an empty text.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// ---- owned text -----------------------------------------------------------

// A heap string that may be absent. An absent one costs no block; an empty
// one is a block holding only the terminator. Move-only: the record that
// holds it owns it.
class HeapString {
public:
    HeapString() = default;
    HeapString(HeapString&&) noexcept = default;
    HeapString& operator=(HeapString&&) noexcept = default;
    HeapString(const HeapString&) = delete;
    HeapString& operator=(const HeapString&) = delete;

    // True when a string is held (possibly empty).
    bool present() const { return text_ != nullptr; }
    explicit operator bool() const { return present(); }
    // The text, or nullptr when none.
    const char* get() const { return text_.get(); }
    // The text, or `fallback` when none.
    const char* or_else(const char* fallback) const { return text_ ? text_.get() : fallback; }
    // Writable text for in-place edits that do not lengthen it; nullptr when none.
    char* data() { return text_.get(); }
    std::size_t length() const { return text_ ? std::strlen(text_.get()) : 0; }
    std::string_view view() const { return text_ ? std::string_view(text_.get()) : std::string_view(); }

    // Replaces the text (the old block is freed). False when memory ran
    // out: the string is then none.
    bool assign(std::string_view text);
    // Becomes none.
    void reset() { text_.reset(); }
    // A separate copy (none stays none). `ok` is false when memory ran out.
    HeapString copy(bool* ok = nullptr) const;
    // Takes over a block allocated with new char[].
    void adopt(char* block) { text_.reset(block); }

private:
    std::unique_ptr<char[]> text_;
};

// ---- records ----------------------------------------------------------------

// FileRecord::flags (held in memory only, never saved).
enum : uint8_t {
    SUBSET_MARK = 0x01,     // belonged to the previous selection
    TAG_DIRECT = 0x02,      // tagged by the user
    TAG_BY_ARCHIVE = 0x04,  // its archive was tagged
    TAG_BY_SUBDIR = 0x08,   // its subdirectory's .ID entry was tagged
    TAG_BY_DISK = 0x10,     // its disk's .ID entry was tagged
    TAG_MASK = 0x1E,        // any of these: the record counts as tagged
};

// FileRecord::diskWord.
enum : uint16_t {
    DISK_NUMBER_MASK = 0x7FFF,
    ARCHIVE_MEMBER = 0x8000,  // the record is a member of an archive file
};

// SelectionList entries: file index in bits 0-14, bit 15 the page-start mark.
enum : uint16_t {
    LIST_MARK = 0x8000,
    LIST_INDEX_MASK = 0x7FFF,
};

// "No entry" in 16-bit index tables (screen-line maps, disk-to-.ID tables).
inline constexpr uint16_t NO_INDEX = 0xFFFF;

// Bootable marks of DiskRecord.
inline constexpr char BOOT_YES = 'Y';
inline constexpr char BOOT_NO = 'N';
inline constexpr char BOOT_UNKNOWN = '?';  // dummy entry, directory not read

// Length of a volume name; the name field holds it plus a terminator.
inline constexpr int VOLUME_NAME_LENGTH = 11;

struct DiskRecord {
    char name[12] = {};         // exactly 11 characters, blank-padded, NUL
    uint32_t totalBytes = 0;
    uint32_t freeBytes = 0;
    uint16_t fileCount = 0;     // archive members included, .ID entries not
    uint16_t subdirCount = 0;
    uint16_t dateIndexed = 0;   // DOS-packed date
    char bootable = BOOT_NO;    // 'Y', 'N' or '?'
};

// One subdirectory. Entry 0 is "Root" on disk 0 and stands for the root
// directory of every disk.
struct SubdirEntry {
    uint16_t diskIndex = 0;
    HeapString path;            // \DOS\UTIL: no drive, no trailing backslash
};

struct FileRecord {
    uint8_t flags = 0;
    char name[9] = {};          // at most 8 characters; empty for a .ID entry
    char ext[4] = {};           // at most 3 characters, without the dot
    uint16_t date = 0;          // DOS-packed
    uint16_t time = 0;          // DOS-packed
    uint32_t size = 0;
    uint16_t diskWord = 0;      // disk number | ARCHIVE_MEMBER
    uint16_t parent = 0;        // subdirectory index, or for a member its archive's file index
    HeapString comment;
    HeapString category;

    uint16_t disk() const { return diskWord & DISK_NUMBER_MASK; }
    bool is_member() const { return (diskWord & ARCHIVE_MEMBER) != 0; }
    bool is_id_entry() const { return name[0] == 0 && std::strcmp(ext, "ID") == 0; }
    bool is_tagged() const { return (flags & TAG_MASK) != 0; }
};

// Copies a volume name into a disk record: cut to 11 characters and padded
// with blanks.
void set_disk_name(DiskRecord& disk, std::string_view name);
// Sets a record's name and extension, each cut to its field (8 and 3).
void set_file_name(FileRecord& file, std::string_view name, std::string_view ext);

// ---- capacity limits --------------------------------------------------------

inline constexpr uint16_t MAX_TABLE_ENTRIES = 16384;
inline constexpr uint32_t LARGE_MEMORY_THRESHOLD = 119000;  // bytes free for the larger defaults
inline constexpr uint32_t LOW_MEMORY_THRESHOLD = 4096;      // "Almost out of memory"
inline constexpr uint16_t MAX_COMMENT_LENGTH = 1023;
inline constexpr uint16_t MAX_CATEGORY_LENGTH = 64;

// The requested limits are what the "Database size limits" menu edits and the
// configuration file stores; the allocated ones are what the tables hold now.
// The one instance is part of the settings (settings.limits); catalogue_limits()
// reaches it.
struct CatalogueLimits {
    uint16_t maxFiles = 1000;         // requested
    uint16_t maxSubdirs = 200;
    uint16_t maxDisks = 100;
    uint16_t allocatedFiles = 0;      // 0 while nothing is allocated
    uint16_t allocatedSubdirs = 0;
    uint16_t allocatedDisks = 0;
    uint16_t longestComment = 64;
    uint16_t longestCategory = 64;
};

CatalogueLimits& catalogue_limits();

// ---- the catalogue ------------------------------------------------------------

struct Catalogue {
    std::unique_ptr<DiskRecord[]> disks;      // capacity: allocatedDisks
    uint16_t diskCount = 0;
    std::unique_ptr<SubdirEntry[]> subdirs;   // capacity: allocatedSubdirs
    uint16_t subdirCount = 0;                 // entry 0 included
    std::unique_ptr<FileRecord[]> files;      // capacity: allocatedFiles
    uint16_t fileCount = 0;
    // Storage of the SelectionList: one slot per file capacity.
    std::unique_ptr<uint16_t[]> selection;
    uint16_t selectionCount = 0;

    bool dirty = false;           // unsaved changes
    bool tagsValid = false;       // tag bits initialised since the last structural change
    bool selectionValid = false;  // selection holds a current selection

    bool allocated() const { return files != nullptr; }
};

// The one catalogue of katalogr.
extern Catalogue catalogue;

// Ends the current indexing run or long operation. Set by the limit checks,
// by the low-memory checks and, asynchronously, by Ctrl-Break.
extern volatile std::sig_atomic_t stop_requested;

inline FileRecord& file_at(unsigned index) { return catalogue.files[index]; }
inline DiskRecord& disk_at(unsigned index) { return catalogue.disks[index]; }
inline SubdirEntry& subdir_at(unsigned index) { return catalogue.subdirs[index]; }

// ---- operations -----------------------------------------------------------------

// allocate_catalogue mode codes.
enum : int {
    ALLOC_STARTUP = 0,      // defaults, configuration file, allocate, load the database
    ALLOC_NEW_CONFIG = 3,   // a configuration file was chosen: read it, reallocate, load its .DIR
    ALLOC_LEAVE_CONFIG = 5, // leaving the primary configuration menu
    ALLOC_AND_STATUS = 6,   // "Allocate Memory and display status"
};

// Sets the requested limits to the defaults for the free memory now:
// 3000/600/300 above 119,000 bytes free, 1000/200/100 otherwise; the longest
// comment and category to 64.
void set_default_limits();

// (Re)allocates the tables for the requested limits when needed, then does
// the follow-up of the mode. 0 = done, 1 = allocation failed (and the user
// chose not to give up) or a follow-up failed.
int allocate_catalogue(int mode);

// Frees every path, comment and category and sets the three counts to 0;
// the tables stay allocated.
void free_catalogue_contents();

// Makes subdirectory entry 0 ("Root", disk 0); subdirCount becomes 1.
void create_root_entry();

// The scratch slots at index fileCount and subdirCount, cleared (strings
// freed, fields zero) for a producer to fill in before committing.
FileRecord& next_file_slot();
SubdirEntry& next_subdir_slot();

// Call after filling the record at index fileCount. 0 = go on; 1 = the table
// is full: "Reached limit of %d files", the record is dropped, stop set.
int commit_file_record();
// The same for the subdirectory entry at index subdirCount.
int commit_subdir_entry();
// Call before adding a disk. 0 = room; 1 = "Reached limit of %d disks", stop set.
int check_disk_room();

// The first file index in [low, high) whose disk number is at least `disk`
// (high when none), by binary search over the disk order of the file table.
unsigned first_file_of_disk(unsigned disk, unsigned low, unsigned high);

// Releases every table (contents included); allocated limits become 0.
void release_catalogue();
