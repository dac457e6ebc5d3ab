// Loading a database file into the catalogue, alone or merged behind what is
// already there, with the consistency checks and the member repair.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/line_io.h"
#include "console/console.h"
#include "platform/file.h"

// Reads a database file into the catalogue tables, either replacing their contents or appending to
// them. load_database creates one Loader per attempt, and its run method checks the header and
// table limits before it stores any record. Disks, subdirectories and files are then read in that
// order, because the checks on files look up the other two tables. New records go behind the old
// counts, and the catalogue's own counts are raised only after the last record. A failure once the
// file is open goes through discard.
std::string databaseFileName = "KATALOGR.DIR";
bool databaseNameGiven = false;
bool mergeRequested = false;

namespace {

// Puts the text in place of the first "%s", which the format must contain. The text is not treated
// as a format, so a percent sign in a file name stays as it is.
std::string formatted(const char* format, const std::string& a)
{
    std::string out;
    std::size_t p = std::string(format).find("%s");
    out = std::string(format).substr(0, p) + a + std::string(format).substr(p + 2);
    return out;
}

// "Hit any key to return to menu..."; like every message it does not wait
// when the keys come from a file.
void wait_to_return()
{
    if (console.stdin_redirected)
        show_message("Hit any key to return to menu...", MSG_NO_BEEP | MSG_NO_WAIT);
    else
        return_to_menu_prompt();
}

std::string disk_label(unsigned disk)
{
    return std::string(disk_at(disk).name, VOLUME_NAME_LENGTH);
}

// State of a single load attempt. The old counts stay 0 in a plain load, so the same index
// arithmetic serves both loading and merging.
class Loader {
public:
    explicit Loader(const std::string& name) : name_(name) {}
    int run();

private:
    // Drops what this load read: the strings in the slots beyond the old
    // counts are freed; a plain load leaves the catalogue as after clearing.
    void discard();
    void read_error();
    int read_files(ByteReader& in);

    std::string name_;
    bool merge_ = false;
    // Disks, subdirectories and files already in memory when a merge starts. They are also the
    // first free slots and the offsets added to the numbers in the file.
    unsigned D_ = 0, S_ = 0, F_ = 0;
    unsigned disks_ = 0, subdirs_ = 0, files_ = 0;  // totals
    DbHeader header_;
    // Progress shown by read_error, with -1 for a stage not reached. nv_ and nf_ are set before
    // their record is read, ns_ after it is stored: a short read in subdirectory record 3 shows ns
    // = 2.
    int nv_ = -1, ns_ = -1, nf_ = -1;
    // Slots written so far, for discard().
    unsigned subdirs_written_ = 0, files_written_ = 0;
    bool truncated_ = false;
    // Makes run wait for a key at the end, so the reindex requests can be read.
    bool reindex_shown_ = false;
};

void Loader::discard()
{
    // The loops follow the written counters and not the header's counts, so a failure halfway
    // touches only slots this load has filled.
    for (unsigned i = S_; i < S_ + subdirs_written_; ++i)
        subdir_at(i).path.reset();
    for (unsigned i = F_; i < F_ + files_written_; ++i) {
        file_at(i).comment.reset();
        file_at(i).category.reset();
    }
    if (merge_) {
        catalogue.diskCount = static_cast<uint16_t>(D_);
        catalogue.subdirCount = static_cast<uint16_t>(S_);
        catalogue.fileCount = static_cast<uint16_t>(F_);
    } else {
        // The old contents were freed when the plain load began and cannot come back, so an empty
        // catalogue with its root entry is left.
        catalogue.diskCount = 0;
        catalogue.fileCount = 0;
        catalogue.subdirCount = 0;
        create_root_entry();
        catalogue.dirty = false;
    }
}

void Loader::read_error()
{
    char text[96];
    std::snprintf(text, sizeof text, "Error reading database, nv, ns, nf = %d, %d, %d.", nv_, ns_, nf_);
    show_message(text);
    discard();
}

int Loader::run()
{
    DosFile file;
    // The file is opened before anything in memory is touched, which is why a missing file leaves
    // the catalogue intact.
    if (!file.open(name_, OpenMode::Read)) {
        show_message(formatted("File %s not found, any in-memory\ndata preserved, default name updated", name_));
        return 1;
    }

    catalogue.tagsValid = false;
    catalogue.selectionValid = false;
    // Kept as a copy because discard and read_files still need the mode, while load_database
    // resets the global after the run.
    merge_ = mergeRequested;
    if (merge_) {
        D_ = catalogue.diskCount;
        S_ = catalogue.subdirCount;
        F_ = catalogue.fileCount;
    } else {
        free_catalogue_contents();
    }
    put_text("\nLoading from " + name_ + "...");

    ByteReader in(file);
    int r = db_read_header(in, header_);
    // Tested before the read result, since a wide header that ends early also sets this flag. The
    // record reads below can then all pass false for wide.
    if (header_.wide) {
        show_message("This database requires KATALOGR/Wide");
        discard();
        return 1;
    }
    if (r == DB_NOT_KATALOGR) {
        show_message(formatted("%s is not a KATALOGR database!", name_));
        discard();
        return 1;
    }
    if (r != DB_OK) {
        read_error();
        return 1;
    }

    // Totals after the load. With 10 subdirectories in memory and 5 in the file, a merge gives 10
    // + 5 - 1 = 14 and a plain load gives 5.
    disks_ = D_ + header_.diskCount;
    // A merge drops the file's own entry 0, "Root".
    if (merge_)
        subdirs_ = S_ + (header_.subdirCount > 0 ? header_.subdirCount - 1 : 0);
    else
        subdirs_ = header_.subdirCount;
    files_ = F_ + header_.fileCount;

    const CatalogueLimits& limits = catalogue_limits();
    // The slots written below all lie under these totals, so this one test keeps the disk,
    // subdirectory and file writes inside the allocated tables.
    if (disks_ > limits.allocatedDisks || subdirs_ > limits.allocatedSubdirs ||
        files_ > limits.allocatedFiles) {
        char text[128];
        std::snprintf(text, sizeof text, "Database too large, requires %u files, %u subdirectories, %u disks",
                      files_, subdirs_, disks_);
        show_message(text, MSG_NO_WAIT);
        show_message("Configuration info must be changed to read this database.");
        discard();
        return 1;
    }

    DbDisk d;
    for (unsigned i = 0; i < header_.diskCount; ++i) {
        nv_ = static_cast<int>(i);
        if (db_read_disk(in, false, d) != DB_OK) {
            read_error();
            return 1;
        }
        DiskRecord& disk = disk_at(D_ + i);
        std::memcpy(disk.name, d.name, sizeof disk.name);
        disk.totalBytes = d.totalBytes;
        disk.freeBytes = d.freeBytes;
        disk.fileCount = static_cast<uint16_t>(d.fileCount);
        disk.subdirCount = d.subdirCount;
        disk.dateIndexed = d.dateIndexed;
        disk.bootable = d.bootable;
    }

    DbSubdir s;
    // Counts apart from i because a merge skips record 0: record 1 of the file then lands in slot
    // S_.
    unsigned slot = S_;
    for (unsigned i = 0; i < header_.subdirCount; ++i) {
        if (db_read_subdir(in, false, s) != DB_OK) {
            read_error();
            return 1;
        }
        // The skipped record must still be read, so that the reader stands at the next one.
        if (merge_ && i == 0)
            continue;
        SubdirEntry& entry = subdir_at(slot++);
        entry.diskIndex = static_cast<uint16_t>(s.diskIndex + D_);
        // Counted before the path is assigned, so discard also resets this slot if the assignment
        // fails.
        ++subdirs_written_;
        if (!entry.path.assign(s.path)) {
            show_message("Out of memory in routine getktg, quit and restart recommended");
            discard();
            return 1;
        }
        ns_ = static_cast<int>(i);
    }

    r = read_files(in);
    if (r != 0)
        return 1;

    catalogue.diskCount = static_cast<uint16_t>(disks_);
    catalogue.subdirCount = static_cast<uint16_t>(subdirs_);
    catalogue.fileCount = static_cast<uint16_t>(files_);
    if (catalogue.subdirCount == 0)
        create_root_entry();  // a file without entry 0 still needs "Root"
    // A failed close is only reported. The records are already in place and the load still counts
    // as done.
    if (!file.close())
        show_message("\nError closing file");
    else
        show_message("\n\nDatabase load completed", MSG_NO_WAIT | MSG_NO_BEEP);
    if (truncated_)
        show_message("Warning, long comment(s) were found and truncated");
    // A merged catalogue matches no single file on disk, so it counts as unsaved.
    catalogue.dirty = merge_;
    if (reindex_shown_)
        wait_to_return();
    return 0;
}

// Stores and checks the file records strictly in order. A member is judged by the disk of the
// record before it and by its parent, which must be an earlier record that has already been
// through these checks. Returns 1 after it has reported the error and discarded the load.
int Loader::read_files(ByteReader& in)
{
    const CatalogueLimits& limits = catalogue_limits();
    const unsigned longest = limits.longestComment;
    bool inconsistency_reported = false;
    bool member_message_shown = false;
    // One flag per disk, so that each disk is named for reindexing only once.
    std::vector<bool> disk_named(disks_, false);
    unsigned current = D_;

    // Files but no disk to hold them: no disk number the repairs could give
    // them would point into the disk table, so the file is damaged.
    if (header_.fileCount > 0 && header_.diskCount == 0) {
        nf_ = 0;
        read_error();
        return 1;
    }

    DbFile f;
    for (unsigned i = 0; i < header_.fileCount; ++i) {
        nf_ = static_cast<int>(i);
        const unsigned index = F_ + i;
        if (db_read_file(in, false, header_.release1, f) != DB_OK) {
            read_error();
            return 1;
        }
        FileRecord& rec = file_at(index);
        rec.flags = 0;
        std::memcpy(rec.name, f.name, sizeof rec.name);
        std::memcpy(rec.ext, f.ext, sizeof rec.ext);
        rec.date = f.date;
        rec.time = f.time;
        rec.size = f.size;
        // Joins the number and the flag again into the one word that is_member and disk work on.
        rec.diskWord = static_cast<uint16_t>(f.disk | (f.member ? ARCHIVE_MEMBER : 0));
        rec.parent = static_cast<uint16_t>(f.parent);
        rec.comment.reset();
        rec.category.reset();
        ++files_written_;

        // a. Merge adjustment.
        if (merge_) {
            // The sum leaves the member bit alone as long as the disk number fits below it: 0x8003
            // with four disks in memory becomes 0x8007.
            rec.diskWord = static_cast<uint16_t>(rec.diskWord + D_);
            // The parent of a member is a file index, that of other files a subdirectory index.
            // With F_ = 100, member parent 7 becomes 107. With S_ = 10, subdirectory 3 becomes 12,
            // as the file's entry 0 was dropped. Parent 0 stays the root.
            if (rec.is_member())
                rec.parent = static_cast<uint16_t>(rec.parent + F_);
            else if (rec.parent != 0)
                rec.parent = static_cast<uint16_t>(rec.parent + S_ - 1);
        }

        // c. Subdirectory check, reported once.
        if (!inconsistency_reported && !rec.is_member() && rec.parent != 0) {
            // The range is tested first, so subdir_at is not called with an index past the table.
            // The second half catches a subdirectory that belongs to another disk.
            if (rec.parent >= subdirs_ || subdir_at(rec.parent).diskIndex != rec.disk()) {
                inconsistency_reported = true;
                std::string text = "\nInconsistent subdirectory info found starting at disk ";
                if (rec.disk() < disks_)
                    text += disk_label(rec.disk());
                else if (current + 1 < disks_)
                    text += disk_label(current + 1);
                text += "\nContact Quillon for help with data recovery";
                show_message(text, MSG_NO_WAIT);
                wait_to_return();
            }
        }

        // A reference past the subdirectory table would send every later
        // reader of the path out of bounds: such a file goes to the root.
        if (!rec.is_member() && rec.parent >= subdirs_)
            rec.parent = 0;

        // d. Member check and repair.
        if (rec.is_member()) {
            if (rec.disk() != current) {
                if (!member_message_shown) {
                    member_message_shown = true;
                    show_message("Invalid volume number found for archive file member(s).  Attempting\n"
                                 "repair, some disks may be flagged for reindexing");
                }
                // The member moves to the current disk and keeps its flag: with current 4, 0x8009
                // becomes 0x8004.
                rec.diskWord = static_cast<uint16_t>((current & DISK_NUMBER_MASK) | ARCHIVE_MEMBER);
            }
            // The order matters: a parent beyond index is refused before file_at looks at a slot
            // not yet read. A record that names itself is caught by is_member, since it is a
            // member. The last test needs the parent on the same disk.
            bool orphan = rec.parent > index || file_at(rec.parent).is_member() ||
                          file_at(rec.parent).disk() != current;
            if (orphan) {
                // An orphan is kept as a plain file in the root of the current disk. Clearing the
                // member bit also changes the meaning of parent from file index to subdirectory
                // index, so it is set to 0 as well.
                rec.parent = 0;
                rec.diskWord = static_cast<uint16_t>(rec.diskWord & DISK_NUMBER_MASK);
                if (current < disks_ && !disk_named[current]) {
                    disk_named[current] = true;
                    reindex_shown_ = true;
                    put_text("\nPlease reindex " + disk_label(current));
                }
            }
        }

        // A plain file on a disk the file does not hold would send every
        // reader of its disk record out of bounds: it joins the current disk.
        if (!rec.is_member() && rec.disk() >= disks_)
            rec.diskWord = static_cast<uint16_t>(current & DISK_NUMBER_MASK);

        // e. The current disk follows the records.
        if (rec.disk() < disks_)
            current = rec.disk();

        // f. Comment, cut to the longest allowed.
        if (f.hasComment) {
            if (f.comment.size() > longest) {
                // With a limit of 10, "red green blue" is cut to "red green " and then loses the
                // trailing blank, leaving nine characters. A cut that leaves only blanks ends up
                // empty and is not stored.
                f.comment.resize(longest);
                while (!f.comment.empty() && f.comment.back() == ' ')
                    f.comment.pop_back();
                truncated_ = true;
            }
            if (!f.comment.empty() && !rec.comment.assign(f.comment)) {
                show_message("Out of memory in routine getktg, quit and restart recommended");
                discard();
                return 1;
            }
        }
        // g. Category, never cut.
        if (f.hasCategory && !rec.category.assign(f.category)) {
            show_message("Out of memory in routine getktg, quit and restart recommended");
            discard();
            return 1;
        }
    }
    return 0;
}

}  // namespace

int load_database(const std::string& name)
{
    Loader loader(name);
    int r = loader.run();
    // Cleared whatever the result, so a failed merge does not turn the next load into one.
    mergeRequested = false;
    return r;
}
