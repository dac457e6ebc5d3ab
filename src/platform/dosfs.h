#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The DOS view of Linux directories.
//
// A drive letter stands for a directory: KTGDRIVE_A ... KTGDRIVE_Z name them;
// A: defaults to the directory the program was started in; any other letter
// that is not set is a drive the system does not know. A path with a drive
// letter resolves inside that letter's directory; a path without one is an
// ordinary Linux path relative to the current directory. `\` and `/` both
// separate components. Resolution is case-insensitive, component by
// component, and accepts an entry's real name or its DOS short name.
//
// Text is CP437 inside the program: the names given here and the short names
// returned are CP437; real names are the bytes on disk.

// ---- drives -------------------------------------------------------------

// The host directory a drive letter stands for (either case), or an empty
// string for a letter the system does not know. Letter 0 is the current
// directory (".").
std::string drive_directory(char letter);
bool drive_known(char letter);

// The drive letter of a DOS path ("A:..." gives 'A'), or 0 when the path has
// no drive letter and colon (it then names the current directory's drive).
char path_drive(const std::string& dos_path);

// The current directory of a drive as DOS shows it: "\" for a drive letter
// (each drive starts at its root), the Linux working directory for letter 0.
std::string dos_current_directory(char letter);

// ---- paths --------------------------------------------------------------

// Turns a DOS-style path into the host path it names. Each component is
// looked up by exact name first, then case-insensitively by real name, then
// by short name. A component that does not resolve is kept as given
// (converted from CP437 to UTF-8), and so are the ones after it: a new file
// is created under the name as given, and opening a missing one fails in the
// usual way. `for_create` tells that the caller means to create the last
// component; resolution is the same either way. An unknown drive letter gives
// a path that never exists.
std::string host_path(const std::string& dos_path, bool for_create);

// ---- directory search (find first / find next) ----------------------------

// DOS attribute bits.
enum : uint8_t {
    DOS_ATTR_READONLY = 0x01,
    DOS_ATTR_HIDDEN = 0x02,
    DOS_ATTR_SYSTEM = 0x04,
    DOS_ATTR_VOLUME = 0x08,
    DOS_ATTR_DIRECTORY = 0x10,
    DOS_ATTR_ARCHIVE = 0x20,
};

// The name of the label file in a drive's directory: the drive's volume-label
// entry, never reported as a file.
inline constexpr const char* LABEL_FILE_NAME = ".katalogr-label";
inline constexpr const char* LABEL_TEMP_NAME = ".katalogr-label.new";

struct DosDirEntry {
    std::string name;        // real name, bytes as on disk
    std::string shortName;   // DOS 8.3 name (CP437, upper case); the label for a volume entry
    uint8_t attrib = 0;      // DOS_ATTR_* bits
    uint16_t date = 0;       // DOS date word ((year-1980)*512 + month*32 + day)
    uint16_t time = 0;       // DOS time word (hour*2048 + minute*32 + second/2)
    uint32_t size = 0;       // clamped at 4294967295
};

// Results of DosSearch::first.
enum : int {
    SEARCH_OK = 0,           // entries may follow (possibly none)
    SEARCH_NO_PATH = 1,      // the directory does not exist
    SEARCH_UNREADABLE = 2,   // permission denied: report in words and skip
    SEARCH_BAD_DRIVE = 3,    // the drive letter is not known
    SEARCH_DISK_ERROR = 4,   // a device failure, recorded in crit_error
};

// One directory search. `pattern` is a DOS path whose last component is a
// name pattern (`*.*`, `*.ZIP`, `READ?.*`; matched DOS-style against the
// short name), or a path ending in a separator (all entries). `attrib` is the
// DOS search attribute: normal files always come back; hidden, system and
// directory entries only when their bits are asked for; DOS_ATTR_VOLUME adds
// the volume-label entry (in the drive root), and asked for alone gives only
// that. Entries come back sorted by real name (byte order). Only regular
// files and directories are returned: no FIFOs, sockets, devices, broken
// links, links to directories or other mounts; a link to a regular file comes
// back with its target's size and date. "." and ".." are not returned.
struct DosListing;  // the sorted entries of one directory, shared with the layer's memory of it

class DosSearch {
public:
    DosSearch() = default;
    ~DosSearch();
    DosSearch(const DosSearch&) = delete;
    DosSearch& operator=(const DosSearch&) = delete;

    // `directories_only` passes over everything but directories unseen,
    // sparing their status calls (a walk's subdirectory pass).
    int first(const std::string& pattern, uint8_t attrib, bool directories_only = false);
    // The next entry, or false when there are no more. A device failure met
    // on the way sets crit_error and ends the search.
    bool next(DosDirEntry& entry);
    // The host directory being searched.
    const std::string& host_directory() const { return dir_; }

private:
    void close_directory();

    std::string dir_;
    std::string namePattern_;  // 11-byte FCB form, empty for all
    std::string nameWanted_;   // a pattern without wildcards: the real name it also finds
    uint8_t attrib_ = 0;
    bool directoriesOnly_ = false;
    bool labelPending_ = false;
    bool onlyLabel_ = false;
    bool fatAttributes_ = false;
    uint64_t device_ = 0;
    int dirFd_ = -1;
    std::shared_ptr<const DosListing> listing_;
    std::size_t next_ = 0;
};

// The short names of a list of real names in one directory, in the order of
// the names given (which must be sorted by byte order, as the search returns
// them): valid 8.3 names keep their upper-case form, every other name gets a
// deterministic alias BASIS~N.EXT, numbered in the sorted order.
std::vector<std::string> short_names(const std::vector<std::string>& sorted_names);

// DOS-style match of a name against an FCB-style pattern (`*` fills the rest
// of the name or extension field, `?` matches any one character or nothing).
bool dos_pattern_match(const std::string& pattern, const std::string& short_name);

// DOS date and time words of a time_t in local time, clamped to
// 1 January 1980 00:00:00 and 31 December 2107 23:59:58.
void dos_date_time(int64_t seconds, uint16_t& date, uint16_t& time);

// Test seams. The attribute source may change the attribute byte of every
// file the search returns (for example to clear the archive bit); the
// directory fault makes opening the given host directory fail with errno
// `error` (0 removes it), so that unreadable directories can be shown even to
// a superuser. Both are cleared by passing nullptr / an empty path.
using AttributeSource = uint8_t (*)(const std::string& host_path, uint8_t attrib);
void set_attribute_source(AttributeSource source);
void set_directory_fault(const std::string& host_dir, int error);

// Test seams for what only a mounted disk gives. The FAT attribute query
// stands in for the kernel's FAT attribute ioctl (answering false when it
// gives none for an entry), and every directory searched then counts as a
// vfat or msdos mount. The label directory replaces /dev/disk/by-label,
// where udev lists the labels of block devices. nullptr / an empty path
// restore the real ones.
using FatAttributeQuery = bool (*)(const std::string& host_path, uint32_t& fat_attributes);
void set_fat_attribute_query(FatAttributeQuery query);
void set_label_directory(const std::string& dir);

// ---- free space -----------------------------------------------------------

struct DiskSpace {
    // The DOS figures. A filesystem that reports no size at all gives 65535
    // total clusters and 0 free, as such a DOS drive does.
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t totalClusters = 0;
    uint32_t freeClusters = 0;
    // The bytes the figures stand for, each clamped to 4294967295. Use these
    // rather than multiplying the figures (which cannot hold a large disk).
    uint32_t totalBytes = 0;
    uint32_t freeBytes = 0;
    bool noSize = false;  // totalClusters 65535, freeClusters 0
};

// Results of disk_free_space.
enum : int {
    SPACE_OK = 0,
    SPACE_BAD_DRIVE = 1,   // a drive the system does not know
    SPACE_DISK_ERROR = 2,  // recorded in crit_error ("Drive not ready" when the
                           // drive's directory has gone away)
};

// The free space of a drive (letter 0: the current directory's filesystem).
int disk_free_space(char letter, DiskSpace& space);

// Disk reset: the kernel keeps its own buffers right, so this only forgets
// the directory listings the layer remembers (a disk may have changed).
void disk_reset();

// ---- volume labels ----------------------------------------------------------

struct VolumeLabel {
    bool present = false;
    std::string label;   // exactly 11 characters, upper case, blank padded
    uint16_t date = 0;   // DOS words of the label entry, 0 when not available
    uint16_t time = 0;
};

// Reads the label of a drive (letter 0: the current directory): the
// filesystem label of the block device mounted on the drive's directory, else
// the first line of the label file there. A label of blanks only counts as no
// label. False with crit_error set on a device failure, or for an unknown
// drive; true otherwise (label.present tells whether there is one).
bool read_volume_label(char letter, VolumeLabel& label);

// Writes the label file of a drive. False on failure (crit_error tells a
// device failure), and for a drive whose filesystem has a label of its own
// (that label would still be the one read).
bool write_volume_label(char letter, const std::string& label);
