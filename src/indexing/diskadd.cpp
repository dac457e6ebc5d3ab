/*
 * Runs the indexing loop that turns disk after disk into catalogue records, plus the on-screen
 * listing that stores nothing. Each round picks a drive, settles a volume name, builds the new
 * disk behind the existing table entries and only then raises the disk count. A disk already held
 * under the same name stays until its comments and categories have been copied to the new records,
 * and is removed afterwards. Disk errors arrive through the shared crit_error, tested after each
 * label read and each walk that indexes, while the error trap is armed.
 */
#include "indexing/diskadd.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "catalogue/maintenance.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/editor.h"
#include "indexing/ready.h"
#include "indexing/scan.h"
#include "platform/critical.h"
#include "platform/dosfs.h"
#include "platform/memory.h"
#include "selection/filespec.h"

AutoCommentEditor auto_comment_editor = nullptr;

namespace {

// The extensions whose files keep their comments across a change of
// extension when "Ignore archive extension when copying comments" is on:
// the extension table's own, self-extracting EXE apart.
const char* const CARRY_EXTENSIONS[] = {"ARC", "ARK", "LBR", "LZH", "LZS", "PAK", "PKA", "ZIP", "ZOO", "GIF",
                                        "SDN", "BMP", "PCX", "TIF", "HYP", "JPG", "PNG", "TGA", "PFA", "PFB",
                                        "GSF", "TTF", "AU",  "MOD", "VOC", "WAV", "FLC", "FLI", "MPG", "HAP"};

// The comparison is exact and case-sensitive, so only upper-case extensions match.
bool carry_extension(const char* ext)
{
    for (const char* e : CARRY_EXTENSIONS)
        if (std::strcmp(e, ext) == 0)
            return true;
    return false;
}

// The error line of a disk error during the run.
std::string disk_error_line()
{
    return std::string(disk_error_text(crit_error)) + " error reading disk.";
}

// The indexing run's starting directory: \DIR\SUB in upper case, or empty
// for the root.
std::string starting_directory()
{
    std::string dir = settings.indexingStartsFrom;
    trim_trailing_blanks(dir);
    if (dir.empty())
        return dir;
    if (dir[0] != '\\')
        dir.insert(dir.begin(), '\\');
    if (dir.back() == '\\')
        dir.pop_back();
    for (char& c : dir)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return dir;
}

// Takes the records and subdirectory entries from `files`, `subdirs` on
// off the tables again: a disk that is not added leaves nothing behind.
void withdraw(unsigned files, unsigned subdirs)
{
    // Comments and categories are released as each record leaves the count. The disk count is not
    // touched, because diskadd calls this before it has counted the new disk.
    while (catalogue.fileCount > files) {
        FileRecord& rec = file_at(--catalogue.fileCount);
        rec.comment.reset();
        rec.category.reset();
    }
    while (catalogue.subdirCount > subdirs)
        subdir_at(--catalogue.subdirCount).path.reset();
}

// Fills the next free slot but does not count it; the caller must follow with commit_file_record.
// The empty name with extension "ID" is how confirm_replace recognises the record later.
FileRecord& new_id_record(unsigned disk, unsigned subdir, uint16_t date, uint16_t time)
{
    FileRecord& rec = next_file_slot();
    set_file_name(rec, "", "ID");
    rec.date = date;
    rec.time = time;
    rec.size = 0;
    rec.diskWord = static_cast<uint16_t>(disk);
    rec.parent = static_cast<uint16_t>(subdir);
    return rec;
}

// The path a record lies in, an archive member standing in its archive's
// directory; "" for the root.
const char* record_path(unsigned index)
{
    const FileRecord& rec = file_at(index);
    unsigned sub = rec.parent;
    // For an archive member, parent is the file index of its archive, not a subdirectory number,
    // so one more step leads to the directory.
    if (rec.is_member()) {
        if (rec.parent >= catalogue.fileCount)
            return "";
        sub = file_at(rec.parent).parent;
    }
    if (sub == 0 || sub >= catalogue.subdirCount)
        return "";
    return subdir_at(sub).path.or_else("");
}

// Decides whether two records stand for the same file. Two ordinary files need only name,
// extension and path in common, so a file edited since the last run keeps its comment. With
// ignore_ext on, DATA.ZIP also matches DATA.LZH, but not DATA.EXE, since EXE is absent from
// CARRY_EXTENSIONS.
bool carry_match(unsigned old_index, unsigned new_index, bool ignore_ext)
{
    const FileRecord& a = file_at(old_index);
    const FileRecord& b = file_at(new_index);
    if (std::strcmp(a.name, b.name) != 0)
        return false;
    if (std::strcmp(a.ext, b.ext) != 0 && !(ignore_ext && carry_extension(a.ext) && carry_extension(b.ext)))
        return false;
    if (std::strcmp(record_path(old_index), record_path(new_index)) != 0)
        return false;
    // Members must also come from archives of the same name. With ignore_ext on, the archives'
    // extensions are not compared at all, so repacking into another format does not lose the
    // members' comments.
    if (a.is_member() && b.is_member()) {
        if (a.parent >= catalogue.fileCount || b.parent >= catalogue.fileCount)
            return false;
        const FileRecord& arc_a = file_at(a.parent);
        const FileRecord& arc_b = file_at(b.parent);
        if (std::strcmp(arc_a.name, arc_b.name) != 0)
            return false;
        if (!ignore_ext && std::strcmp(arc_a.ext, arc_b.ext) != 0)
            return false;
    } else if (a.is_member() != b.is_member()) {
        // One record is an archive member and the other a plain file, as when a file was packed or
        // unpacked between runs. Size and date must then agree, because the name alone is weak
        // evidence.
        if (a.size != b.size || a.date != b.date)
            return false;
    }
    return true;
}

// Comments and categories of the replaced disk go to the records of the new
// disk that are the same files. False when memory ran out.
bool carry_over(unsigned old_disk, unsigned new_disk)
{
    // Relies on file records being grouped in disk order, with the new disk's records last. Each
    // search starts where the previous one ended, and the new range runs to the end of the table.
    unsigned old_first = first_file_of_disk(old_disk, 0, catalogue.fileCount);
    unsigned old_end = first_file_of_disk(old_disk + 1, old_first, catalogue.fileCount);
    unsigned new_first = first_file_of_disk(new_disk, old_end, catalogue.fileCount);
    unsigned new_end = catalogue.fileCount;
    bool ignore_ext = settings.ignoreArchiveExtension != 0;
    // New records by name, in table order, so each old record meets only
    // the new records of its own name.
    std::unordered_map<std::string, std::vector<unsigned>> by_name;
    try {
        for (unsigned i = new_first; i < new_end; ++i)
            by_name[file_at(i).name].push_back(i);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (unsigned i = old_first; i < old_end; ++i) {
        FileRecord& old_rec = file_at(i);
        // Records with neither comment nor category have nothing to pass on. The .ID records share
        // the empty name as their key, and carry_match tells them apart by path.
        if (!old_rec.comment && !old_rec.category)
            continue;
        auto found = by_name.find(old_rec.name);
        if (found == by_name.end())
            continue;
        // There is no stop at the first match, so one old record can supply several new ones.
        for (unsigned k : found->second) {
            if (!carry_match(i, k, ignore_ext))
                continue;
            FileRecord& new_rec = file_at(k);
            // A comment the new record already has, for example from a description file, is kept.
            // The category is treated the other way round: the old one replaces whatever the new
            // record holds.
            if (!new_rec.comment && old_rec.comment && !new_rec.comment.assign(old_rec.comment.view()))
                return false;
            if (old_rec.category && !new_rec.category.assign(old_rec.category.view()))
                return false;
        }
    }
    return true;
}

// Compares exactly VOLUME_NAME_LENGTH bytes, so name must already be padded to that length;
// diskadd does this with pad_volume_name. Upper and lower case count as different, and -1 means no
// such disk.
int find_disk_named(const std::string& name)
{
    for (unsigned i = 0; i < catalogue.diskCount; ++i)
        if (std::memcmp(disk_at(i).name, name.data(), VOLUME_NAME_LENGTH) == 0)
            return static_cast<int>(i);
    return -1;
}

// The replace question for a disk of the same name; true to go on.
bool confirm_replace(unsigned old_disk, uint16_t date, uint16_t time)
{
    unsigned first = first_file_of_disk(old_disk, 0, catalogue.fileCount);
    // The position found may belong to a later disk when old_disk has no records, hence the check
    // of the record's own disk number.
    bool has_id = first < catalogue.fileCount && file_at(first).disk() == old_disk;
    const char* question;
    // The dates can be compared only if the old disk begins with a dated .ID record and the new
    // disk has a label date. Otherwise the question says that the date is not available. When both
    // are known, date and time must both be equal for the disk to count as previously cataloged.
    if (!has_id || file_at(first).name[0] != 0 || file_at(first).is_member() || file_at(first).date == 0 ||
        (date == 0 && time == 0))
        question = "This volume is already in the database (date not available), replace it? ";
    else if (file_at(first).date == date && file_at(first).time == time)
        question = "This looks like a previously cataloged disk, re-index? ";
    else
        question = "This volume name is already in the database, but judging by the\n"
                   "volume date, this appears to be a different disk, index anyway? ";
    put_prompt(question);
    return ask_yes_no(1) == 1;
}

}  // namespace

// Each pass of the main loop handles one disk, and the work is ordered so that an early exit
// leaves the catalogue as it was. Once arm_error_trap has run, every way out of the pass must call
// disarm_error_trap first; a new return statement has to do the same.
void diskadd(int mode)
{
    if (!catalogue.allocated())
        return;
    // A dummy entry consists of the disk's .ID record, so without .ID records there would be
    // nothing to store.
    if (mode == DISKADD_DUMMY) {
        if (!settings.makeIdEntries) {
            show_message("Must enable .ID entries to make dummy entries");
            return;
        }
        put_line("Making dummy entries into database (file names not entered)");
    }
    bool upper_names = true;
    if (mode == DISKADD_NO_LABELS) {
        put_prompt("Indexing with manual name override.  Do you want mixed-case labels? ");
        upper_names = ask_yes_no(0) != 1;
    }
    const std::string start_dir = starting_directory();
    const bool ids = settings.makeIdEntries != 0;
    int drive = 0;

    for (;;) {
        const char letter = drive == 0 ? settings.firstIndexingDrive : settings.secondIndexingDrive;
        const std::string root = std::string(1, letter) + ":\\";
        const CatalogueLimits& limits = catalogue_limits();
        // Stops while one slot is still unused: with 1000 allocated records, a count of 998 may go
        // on and 999 may not.
        if (catalogue.fileCount + 1u >= limits.allocatedFiles) {
            char text[64];
            std::snprintf(text, sizeof text, "Reached limit of %d files", limits.allocatedFiles);
            show_message(text);
            return;
        }
        if (check_disk_room() != 0)
            return;
        // A listing goes straight to the drive. The other modes wait for the space bar, and any
        // other key ends the run.
        if (mode != DISKADD_LIST) {
            put_prompt(std::string("\vHit space bar to read next disk from drive ") + letter +
                       ", any other key if done: ");
            if (read_answer_char(-1) != ' ')
                return;
        }
        if (Readychk(root.c_str()) != 0)
            return;

        stop_requested = 0;
        arm_error_trap();
        DiskSpace space;
        int got = disk_free_space(letter, space);
        if (got == SPACE_DISK_ERROR) {
            show_message(disk_error_line());
            disarm_error_trap();
            return;
        }
        if (got == SPACE_BAD_DRIVE) {
            char text[64];
            std::snprintf(text, sizeof text, "Invalid indexing drive mode letter %c:", letter);
            show_message(text);
            disarm_error_trap();
            return;
        }

        // Naming: nothing in the catalogue changes until the name is settled.
        std::string name;
        bool typed = false;
        uint16_t vol_date = 0, vol_time = 0;
        bool retry_drive = false;
        for (;;) {
            std::string label;
            bool has_label = read_label(root.c_str(), mode == DISKADD_LIST ? 2 : 0, label);
            if (crit_error != 0) {
                show_message(disk_error_line());
                disarm_error_trap();
                return;
            }
            // A label made only of blanks is treated as no label, so the user is asked for a name
            // and the label's date is not used.
            if (has_label && label.find_first_not_of(' ') == std::string::npos)
                has_label = false;
            vol_date = has_label ? volume_date : 0;
            vol_time = has_label ? volume_time : 0;
            if (mode == DISKADD_LIST)
                break;
            if (mode == DISKADD_NO_LABELS) {
                // A hand-given name is stored without the label's date. The .ID record then holds
                // zeros, and confirm_replace can only say that the date is not available.
                vol_date = vol_time = 0;
                put_prompt(has_label ? "Volume label is " + label + " enter name in database if different: "
                                     : std::string("Disk is unlabeled, enter name to use in database: "));
                HeapString answer = getname(VOLUME_NAME_LENGTH, upper_names);
                // An aborted edit is tested before the answer itself, because an empty answer has
                // a meaning of its own here: keep the label if there is one, otherwise end the
                // run.
                if (edit_aborted) {
                    disarm_error_trap();
                    return;
                }
                typed = true;
                if (answer) {
                    name = answer.get();
                } else if (has_label) {
                    name = label;
                } else {
                    disarm_error_trap();
                    return;
                }
                break;
            }
            if (has_label) {
                name = label;
                break;
            }
            put_text(std::string("No volume name found, enter\n    \fL\t  - to write a label on the disk in drive ") +
                     letter +
                     "\n    \fE\t  - to enter a name to use without writing on disk\n"
                     "    \f^E\t - to enter a mixed-case name\n    \fD\t  - to list directory\n"
                     "    \fENTER\t - to return to menu\n");
            put_prompt("Enter option L,E,^E,D,ENTER: ");
            int key = read_answer_char(-1);
            if (key == 'L') {
                std::string written;
                if (!write_label(root.c_str(), written)) {
                    disarm_error_trap();
                    return;
                }
                arm_error_trap();
                continue;  // read the new label
            }
            // Plain E asks for an upper-case name, Ctrl-E for one that keeps its case.
            if (key == 'E' || key == KC_CTRL_E) {
                put_prompt("Enter name for this disk: ");
                HeapString answer = getname(VOLUME_NAME_LENGTH, key == 'E');
                if (edit_aborted) {
                    disarm_error_trap();
                    return;
                }
                if (!answer) {
                    // An empty name does not end the run. The pass starts again on the same drive,
                    // since drive changes only after a disk has been added.
                    retry_drive = true;
                    break;
                }
                name = answer.get();
                typed = true;
                break;
            }
            if (key == 'D' || key == KC_CTRL_D) {
                ktgifl(root.c_str(), SCAN_LIST, false);
                retry_drive = true;
                break;
            }
            disarm_error_trap();
            return;
        }
        if (retry_drive) {
            disarm_error_trap();
            continue;
        }

        int old_disk = -1;
        if (mode != DISKADD_LIST) {
            // Padding must come before the search, which compares the full fixed length.
            name = pad_volume_name(name);
            put_text("\vVolume name: " + name + "\n");
            old_disk = find_disk_named(name);
            // With askBeforeReplacing off, the old disk is replaced without a question. Declining
            // ends the whole run, not just this disk.
            if (old_disk >= 0 && settings.askBeforeReplacing &&
                !confirm_replace(static_cast<unsigned>(old_disk), vol_date, vol_time)) {
                disarm_error_trap();
                return;
            }
        }

        // Building: the new disk and its records at the ends of the tables.
        const unsigned disk_index = catalogue.diskCount;
        // These starting counts mark where the new disk's entries begin. They are used to withdraw
        // the entries on failure and to work out the disk's totals at the end.
        const unsigned first_file = catalogue.fileCount;
        const unsigned first_subdir = catalogue.subdirCount;
        DiskRecord& disk = disk_at(disk_index);
        if (mode != DISKADD_LIST) {
            // The slot lies beyond the counted disks and may hold values from earlier use, so it
            // is cleared before being filled.
            disk = DiskRecord();
            set_disk_name(disk, name);
            disk.dateIndexed = today_dos_date();
            disk.totalBytes = space.totalBytes;
            disk.freeBytes = space.freeBytes;
            disk.bootable = BOOT_NO;
        }
        current_subdir = 0;
        if (mode != DISKADD_LIST && ids) {
            // The root's .ID record comes first among the disk's records and carries the volume
            // date and time; a later run reads them from there in confirm_replace.
            new_id_record(disk_index, 0, vol_date, vol_time);
            if (commit_file_record() != 0) {
                disarm_error_trap();
                return;
            }
        }
        abort_requested = 0;

        if (mode == DISKADD_DUMMY) {
            // The .ID record is counted as the dummy's one file, whereas a full index leaves .ID
            // records out of its file count.
            disk.fileCount = 1;
            disk.subdirCount = 0;
            disk.bootable = BOOT_UNKNOWN;
            if (settings.dummyEntriesIncludeSubdirs) {
                ktgifl(root.c_str(), SCAN_DUMMY, true);
                if (crit_error != 0) {
                    put_line(disk_error_line());
                    // The unfinished disk is counted first so that remove_disk can take it out
                    // with its records. The index is passed along with the name because the disk
                    // to be replaced may still be in the table under the same name. That older
                    // disk is left untouched.
                    ++catalogue.diskCount;
                    std::string own(disk.name, VOLUME_NAME_LENGTH);
                    if (remove_disk(own.c_str(), "not added to database", disk_index) != 0)
                        show_message("Unable to remove partially indexed disk from database");
                    disarm_error_trap();
                    return;
                }
                disk.subdirCount = static_cast<uint16_t>(catalogue.subdirCount - first_subdir);
            }
            disarm_error_trap();
        } else {
            if (mode != DISKADD_LIST)
                put_line("Indexing...");
            std::string walk_root = root;
            if (!start_dir.empty()) {
                std::string pattern = std::string(1, letter) + ":" + start_dir;
                // A wildcard would let the search find some other directory.
                FiledirResult found;
                if (start_dir.find_first_of("*?") == std::string::npos)
                    found = filedirx(pattern.c_str(), KIND_SUBDIRS, mode);
                // A search that worked but found nothing gets its message here. Either way the
                // root's .ID record has already been committed, so it has to be withdrawn.
                if (!found.ok || found.names.empty()) {
                    if (found.ok)
                        show_message("Starting subdirectory not found");
                    withdraw(first_file, first_subdir);
                    disarm_error_trap();
                    return;
                }
                walk_root = std::string(1, letter) + ":" + start_dir + "\\";
                if (mode != DISKADD_LIST) {
                    // A walk that starts below the root needs an entry for the starting directory
                    // itself. Its number is the present subdirectory count, taken before the
                    // commit, so the .ID record and the walk can refer to it through
                    // current_subdir.
                    SubdirEntry& entry = next_subdir_slot();
                    entry.diskIndex = static_cast<uint16_t>(disk_index);
                    bool ok = entry.path.assign(start_dir);
                    current_subdir = catalogue.subdirCount;
                    if (ok && ids) {
                        new_id_record(disk_index, current_subdir, 0, 0);
                        ok = commit_file_record() == 0;
                    }
                    if (ok)
                        ok = commit_subdir_entry() == 0;
                    if (!ok) {
                        withdraw(first_file, first_subdir);
                        disarm_error_trap();
                        return;
                    }
                }
            }
            // The mode is handed on as the scan mode, so the DISKADD_ values must stay in step
            // with what ktgifl expects.
            ktgifl(walk_root.c_str(), mode, false);
            if (crit_error != 0) {
                if (mode == DISKADD_LIST) {
                    show_message(disk_error_line());
                } else {
                    put_line(disk_error_line());
                    ++catalogue.diskCount;
                    std::string own(disk.name, VOLUME_NAME_LENGTH);
                    if (remove_disk(own.c_str(), "not added to database", disk_index) != 0)
                        show_message("Unable to remove partially indexed disk from database");
                    else
                        new_line();
                }
                disarm_error_trap();
                return;
            }
            disarm_error_trap();
            if (mode == DISKADD_LIST)
                return;
            unsigned files = catalogue.fileCount - first_file;
            unsigned subdirs = catalogue.subdirCount - first_subdir;
            // Takes out one .ID record per subdirectory and one for the root: 40 new records with
            // 3 subdirectories give 36 files. The subtraction stops at 0 instead of wrapping
            // round. Archive members remain in the count.
            if (ids)
                files -= subdirs + 1 <= files ? subdirs + 1 : files;
            disk.fileCount = static_cast<uint16_t>(files);
            disk.subdirCount = static_cast<uint16_t>(subdirs);
            disk.bootable = BOOT_NO;
            uint64_t sum = 0;
            for (unsigned i = first_file; i < catalogue.fileCount; ++i) {
                const FileRecord& rec = file_at(i);
                // A member's size is already contained in that of its archive, so adding it would
                // count the same bytes twice. Skipping members also keeps a packed COMMAND.COM
                // from marking the disk as bootable.
                if (rec.is_member())
                    continue;
                sum += rec.size;
                if (disk.bootable == BOOT_NO && wild_match("COMMAND", rec.name) && wild_match("COM", rec.ext))
                    disk.bootable = BOOT_YES;
            }
            // When the drive gave no usable size, the files' total stands in for the capacity. The
            // sum is kept in 64 bits and capped at 0xFFFFFFFF, so 5 GB of files is stored as
            // 4294967295 bytes.
            if (space.noSize) {
                disk.totalBytes = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
                disk.freeBytes = 0;
            }
        }

        // From here on the disk belongs to the catalogue. carry_over needs the old and the new
        // disk in the tables together, so the removal must come after it. If memory runs out, the
        // old disk is not removed and both remain.
        ++catalogue.diskCount;
        bool carried = true;
        if (old_disk >= 0) {
            carried = carry_over(static_cast<unsigned>(old_disk), disk_index);
            if (!carried) {
                show_message("Out of memory in diskadd, in-memory data for this disk garbaged");
            } else if (remove_disk(name.c_str(), "replaced ", static_cast<unsigned>(old_disk)) != 0) {
                show_message("Internal error, unable to remove old disk from database");
            }
        }
        catalogue.dirty = true;
        // Adding and removing records changes what the file indexes refer to, so lists built on
        // the earlier table can no longer be used. The flags are set even when carrying over
        // failed, because the table has changed by then too.
        catalogue.tagsValid = false;
        catalogue.selectionValid = false;
        if (!carried)
            return;
        // Alternates between the first and second indexing drive, 0 to 1 and back, and only after
        // a disk was really added.
        drive ^= 1;
        if (typed)
            put_line("\vName used but not written to disk");
        uint32_t left = free_memory();
        if (left < LOW_MEMORY_THRESHOLD) {
            char text[80];
            std::snprintf(text, sizeof text, "Warning, only %lu bytes of memory left", static_cast<unsigned long>(left));
            show_message(text, MSG_NO_BEEP | MSG_NO_WAIT);
        }
        // A stop requested during the walk takes effect only here, so the records gathered up to
        // that point stay in the catalogue, without auto-commenting.
        if (stop_requested)
            return;
        if (settings.autoComment) {
            // The records of the disk just added: after a replacement they
            // have moved down with the removal.
            unsigned last_disk = catalogue.diskCount - 1;
            unsigned from = first_file_of_disk(last_disk, 0, catalogue.fileCount);
            // For a dummy entry only the disk's first record, its .ID, is offered for a comment,
            // even if subdirectory records were added as well.
            unsigned count = mode == DISKADD_DUMMY ? 1 : catalogue.fileCount - from;
            if (from + count > catalogue.fileCount)
                count = catalogue.fileCount - from;
            if (count == 0) {
                put_line("No files for auto-commenting");
            } else {
                for (unsigned i = 0; i < count; ++i)
                    catalogue.selection[i] = static_cast<uint16_t>(from + i);
                catalogue.selectionCount = static_cast<uint16_t>(count);
                catalogue.selectionValid = true;
                if (auto_comment_editor)
                    auto_comment_editor();
            }
        }
    }
}

// An aborted edit returns at once, without the closing prompt. An empty answer runs diskadd in its
// listing mode, while a typed specification is searched directly once Readychk reports the drive
// ready by returning 0.
void list_directory()
{
    put_prompt(std::string("Hit return for all files on disk ") + settings.firstIndexingDrive +
               ", or enter path and file spec");
    new_line();
    HeapString spec = getname(60, true);
    if (edit_aborted)
        return;
    if (!spec) {
        diskadd(DISKADD_LIST);
    } else if (Readychk(spec.get()) == 0) {
        abort_requested = 0;
        filedirx(spec.get(), KIND_FILES, SCAN_LIST);
    }
    return_to_menu_prompt();
}
