/*
 * Changes and reports on the catalogue held in memory: it removes, renames and clears disks,
 * purges duplicate names and prints statistics. Disks, subdirectories and files sit in gapless
 * tables that refer to each other by index, so remove_disk renumbers all three, and both
 * delete_disks and purge_dups go through it. Volume names are compared over their full width,
 * which is why typed names and drive labels pass through pad_volume_name first. Removing or
 * clearing disks also marks tags and selection invalid, since they would no longer match the file
 * table.
 */
#include "catalogue/maintenance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "indexing/ready.h"
#include "platform/memory.h"

namespace {

// Compares the full width and takes no notice of a terminator, so name must already be padded with
// blanks to VOLUME_NAME_LENGTH.
bool same_name(const DiskRecord& disk, const char* name)
{
    return std::memcmp(disk.name, name, VOLUME_NAME_LENGTH) == 0;
}

// Gives the first match at or after start, or -1. purge_dups relies on start to reach one
// particular disk among several of the same name.
int find_disk(const char* name, unsigned start)
{
    for (unsigned i = start; i < catalogue.diskCount; ++i)
        if (same_name(disk_at(i), name))
            return static_cast<int>(i);
    return -1;
}

bool no_disks()
{
    if (catalogue.diskCount != 0)
        return false;
    show_message("No disks in database");
    return true;
}

// A volume name typed by the user, padded to 11; false when cancelled or
// empty.
bool read_volume_name(bool upper, std::string& name)
{
    HeapString typed = getname(VOLUME_NAME_LENGTH, upper);
    if (!typed)
        return false;
    name = pad_volume_name(typed.get());
    return true;
}

std::string right_aligned(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string pad_volume_name(const std::string& name)
{
    std::string out = name.substr(0, VOLUME_NAME_LENGTH);
    out.resize(VOLUME_NAME_LENGTH, ' ');
    return out;
}

// A separator goes before a digit when the digits still to come are a multiple of three. 1234567
// has n = 7, so they fall at i = 1 and i = 4, giving 1,234,567 with setting 1. Setting 0 and
// values outside 0 to 3 leave the number plain.
std::string group_thousands(uint32_t value, int separator_setting)
{
    static const char separators[] = {0, ',', '.', ' '};
    std::string digits = std::to_string(value);
    char sep = separator_setting >= 0 && separator_setting < 4 ? separators[separator_setting] : 0;
    if (sep == 0)
        return digits;
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// Removes the first disk of that name at or after start, with its subdirectories and files, and
// returns 0; 1 means no match and an untouched catalogue. The gaps are closed, so disk,
// subdirectory and file indexes a caller still holds may be out of date afterwards.
int remove_disk(const char* name, const char* reason, unsigned start)
{
    int found = find_disk(name, start);
    if (found < 0)
        return 1;
    const unsigned gone = static_cast<unsigned>(found);
    put_text(std::string("Volume ") + std::string(name, VOLUME_NAME_LENGTH) + " " + reason);

    --catalogue.diskCount;
    catalogue.tagsValid = false;
    catalogue.selectionValid = false;
    for (unsigned i = gone; i < catalogue.diskCount; ++i)
        disk_at(i) = disk_at(i + 1);

    // Subdirectory table from entry 1 on; the new number of every entry is
    // kept so that file records can follow their entries.
    std::vector<uint16_t> subdir_to(catalogue.subdirCount, NO_INDEX);
    // Entry 0 is the root entry and stays whichever disk goes, so it maps to itself and the count
    // of kept entries starts at 1.
    if (!subdir_to.empty())
        subdir_to[0] = 0;
    unsigned kept_subdirs = 1;
    for (unsigned i = 1; i < catalogue.subdirCount; ++i) {
        SubdirEntry& entry = subdir_at(i);
        if (entry.diskIndex == gone) {
            entry.path.reset();
            continue;
        }
        if (entry.diskIndex > gone)
            --entry.diskIndex;
        subdir_to[i] = static_cast<uint16_t>(kept_subdirs);
        if (kept_subdirs != i) {
            subdir_at(kept_subdirs).diskIndex = entry.diskIndex;
            subdir_at(kept_subdirs).path = std::move(entry.path);
        }
        ++kept_subdirs;
    }
    for (unsigned i = kept_subdirs; i < catalogue.subdirCount; ++i) {
        subdir_at(i).path.reset();
        subdir_at(i).diskIndex = 0;
    }
    catalogue.subdirCount = static_cast<uint16_t>(kept_subdirs);

    // File table, order kept. Records of one disk are contiguous, so every
    // later record moves down by the records dropped before it; the index
    // maps give the same numbers without relying on it.
    std::vector<uint16_t> file_to(catalogue.fileCount, NO_INDEX);
    // This is a pass of its own because the next one looks up parents in file_to and needs the
    // whole map. If the records belong to disks 0, 1, 1, 2 and disk 1 goes, file_to is 0,
    // NO_INDEX, NO_INDEX, 1.
    unsigned kept = 0;
    for (unsigned i = 0; i < catalogue.fileCount; ++i)
        if (file_at(i).disk() != gone)
            file_to[i] = static_cast<uint16_t>(kept++);
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        FileRecord& rec = file_at(i);
        unsigned disk = rec.disk();
        if (disk == gone) {
            rec.comment.reset();
            rec.category.reset();
            continue;
        }
        // The word holds the archive-member flag as well as the disk number, so the flag is
        // carried over beside the lowered number.
        if (disk > gone)
            rec.diskWord = static_cast<uint16_t>((rec.diskWord & ARCHIVE_MEMBER) | (disk - 1));
        // parent means two things: for a member it is the file index of its archive, otherwise an
        // entry of the subdirectory table. Each is translated through its own map.
        if (rec.is_member()) {
            if (rec.parent < file_to.size() && file_to[rec.parent] != NO_INDEX) {
                rec.parent = file_to[rec.parent];
            } else {
                // Its archive went with the disk: what is left is a plain file.
                rec.diskWord &= DISK_NUMBER_MASK;
                rec.parent = 0;
            }
        } else if (rec.parent != 0) {
            rec.parent = rec.parent < subdir_to.size() && subdir_to[rec.parent] != NO_INDEX ? subdir_to[rec.parent] : 0;
        }
        // to cannot be above i, as dropped records only pull later ones down, so the move lands on
        // a slot already dealt with.
        unsigned to = file_to[i];
        if (to != i) {
            file_at(to) = std::move(rec);
            rec = FileRecord();
        }
    }
    catalogue.fileCount = static_cast<uint16_t>(kept);
    catalogue.dirty = true;
    return 0;
}

void rename_disk(int upper)
{
    if (no_disks())
        return;
    put_prompt("\nEnter old disk name: \n");
    std::string old_name;
    if (!read_volume_name(upper != 0, old_name))
        return;
    int index = find_disk(old_name.c_str(), 0);
    if (index < 0) {
        show_message("Not found in database", MSG_NO_WAIT);
        return;
    }
    put_prompt("Enter new disk name: ");
    std::string new_name;
    if (!read_volume_name(upper != 0, new_name))
        return;
    // This also refuses the old name typed again, since that disk is still in the table.
    if (find_disk(new_name.c_str(), 0) >= 0) {
        show_message("That name already exists in the database", MSG_NO_WAIT);
        return;
    }
    set_disk_name(disk_at(static_cast<unsigned>(index)), new_name);
    put_text("Name changed to " + new_name + " in database.\n");
    catalogue.dirty = true;
}

// Repeats until another key or a cancelled entry ends it. Each round removes at most one disk, the
// first of that name, so a duplicated name has to be given again.
void delete_disks()
{
    if (no_disks())
        return;
    for (;;) {
        char letter = settings.firstIndexingDrive;
        put_text(std::string("\nHit \fspace\t to read volume name from disk drive ") + letter +
                 ", \fE\t to enter by\nhand (\f^E\t mixed case), or \fENTER\t to return to main menu: ");
        int key = read_answer_char(-1);
        std::string name;
        if (key == ' ') {
            std::string root = drive_root(letter);
            if (Readychk(root.c_str()) != 0)
                continue;
            std::string label;
            if (!read_label(root.c_str(), 0, label) || label.empty()) {
                put_text("No volume name found\n");
                continue;
            }
            name = pad_volume_name(label);
        } else if (key == 'E' || key == KC_CTRL_E) {
            put_prompt("Enter name of volume to remove: ");
            if (!read_volume_name(key == 'E', name))
                return;
        } else {
            return;
        }
        if (remove_disk(name.c_str(), "deleted", 0) != 0)
            put_text("Volume " + name + "not found in database\n");
    }
}

void clear_database()
{
    if (no_disks())
        return;
    if (catalogue.dirty)
        show_message("Warning: in-memory data has not been saved to disk\n", MSG_NO_WAIT);
    put_prompt("\nClear database in memory? ");
    if (ask_yes_no(catalogue.dirty ? 0 : 1) != 1)
        return;
    free_catalogue_contents();
    // The subdirectory table needs its entry 0 back, which remove_disk takes for granted.
    create_root_entry();
    catalogue.tagsValid = false;
    catalogue.selectionValid = false;
    catalogue.dirty = false;
}

void purge_dups()
{
    if (no_disks())
        return;
    std::vector<unsigned> order;
    try {
        order.resize(catalogue.diskCount);
    } catch (const std::bad_alloc&) {
        show_message("Out of memory in routine purge_dups");
        return;
    }
    put_text("\nSorting volume names\n");
    for (unsigned i = 0; i < order.size(); ++i)
        order[i] = i;
    // Of the disks of one name the newest comes first, then the one with
    // more files, then the one added first: that one stays.
    std::sort(order.begin(), order.end(), [](unsigned a, unsigned b) {
        const DiskRecord& x = disk_at(a);
        const DiskRecord& y = disk_at(b);
        int c = std::memcmp(x.name, y.name, VOLUME_NAME_LENGTH);
        if (c != 0)
            return c < 0;
        if (x.dateIndexed != y.dateIndexed)
            return x.dateIndexed > y.dateIndexed;
        if (x.fileCount != y.fileCount)
            return x.fileCount > y.fileCount;
        // Disk numbers differ, so no two disks compare equal and the outcome does not depend on
        // how std::sort treats ties.
        return a < b;
    });
    unsigned removed = 0;
    // A position in order, not a disk number: it marks the disk that stays for the current name.
    std::size_t kept = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (std::memcmp(disk_at(order[i]).name, disk_at(order[kept]).name, VOLUME_NAME_LENGTH) != 0) {
            kept = i;
            continue;
        }
        unsigned victim = order[i];
        char name[VOLUME_NAME_LENGTH + 1];
        std::memcpy(name, disk_at(victim).name, sizeof name);
        // Searching from victim finds victim itself; a start of 0 could hit the disk meant to stay
        // when that one has the lower number.
        if (remove_disk(name, "- duplicate deleted\n", victim) != 0) {
            show_message("Error: unable to remove duplicates");
            break;
        }
        ++removed;
        // Follows the renumbering done by remove_disk. Say disks 0 and 2 share a name, 2 is newer
        // and disk 1 has a later name: order is 2, 0, 1. Removing 0 turns it into 1, 0, 0, where
        // the last 0 is the former disk 1. Entries before kept are not read again.
        for (std::size_t k = kept; k < order.size(); ++k)
            if (order[k] > victim)
                --order[k];
    }
    show_message(std::to_string(removed) + " duplicates removed");
}

void show_statistics()
{
    int sep = settings.thousandsSeparator;
    // The figures shown as max are the allocated table sizes, which are separate fields from the
    // maxima edited in the size limits menu.
    const CatalogueLimits& limits = catalogue_limits();
    put_text(right_aligned(group_thousands(catalogue.fileCount, sep), 10) + "  files          (" +
             std::to_string(limits.allocatedFiles) + " max)\n");
    put_text(right_aligned(group_thousands(catalogue.subdirCount, sep), 10) + "  subdirectories (" +
             std::to_string(limits.allocatedSubdirs) + " max)\n");
    put_text(right_aligned(group_thousands(catalogue.diskCount, sep), 10) + "  disks          (" +
             std::to_string(limits.allocatedDisks) + " max)\n");
    put_text(right_aligned(group_thousands(free_memory(), sep), 10) +
             "  bytes of (contiguous) memory remaining.");
    put_text("\n\nCurrent database name: " + databaseFileName);
    new_line();
}

void show_selection_statistics()
{
    if (!catalogue.selectionValid) {
        show_message("No files selected", MSG_NO_WAIT);
        return;
    }
    unsigned count = catalogue.selectionCount;
    put_text(std::to_string(count) + " files selected\n");
    for (uint32_t cluster = 512; cluster <= 32768; cluster *= 2) {
        // 64-bit sums: a selection of several gigabytes must not wrap.
        uint64_t sum = 0;
        for (unsigned i = 0; i < count; ++i) {
            // The mask leaves the index part of a list entry; an index beyond the file table is
            // skipped rather than read.
            unsigned index = catalogue.selection[i] & LIST_INDEX_MASK;
            if (index >= catalogue.fileCount)
                continue;
            uint64_t size = file_at(index).size;
            // Rounds up to whole clusters: 513 bytes at 512 give (513 + 511) / 512 = 2 clusters,
            // or 1024 bytes. An empty file adds nothing.
            sum += (size + cluster - 1) / cluster * cluster;
        }
        char line[64];
        std::snprintf(line, sizeof line, "%9llu KB assuming cluster size of%7u\n",
                      static_cast<unsigned long long>(sum / 1024), static_cast<unsigned>(cluster));
        put_text(line);
    }
}
