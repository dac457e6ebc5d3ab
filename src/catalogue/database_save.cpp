// Saving the catalogue. The new file is written under a temporary name next
// to the old one and only takes the real name once it is safely on the
// disk, so a failed save never costs the user the database they had.

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "catalogue/version.h"
#include "config/line_io.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/critical.h"
#include "platform/file.h"
#include "platform/safe_write.h"

namespace {

// A threshold rather than a limit: the buffer is tested after a record has been added, so it can
// hold more than this when it is written.
constexpr std::size_t FLUSH_AT = 64 * 1024;

// The buffer is emptied even when the write fails, so the bytes cannot be tried again and a caller
// must act on the result.
bool flush_buffer(DosFile& out, std::string& buffer)
{
    bool ok = out.write(buffer.data(), buffer.size());
    buffer.clear();
    return ok;
}

// The whole file, in the order of the layout.
bool write_records(DosFile& out)
{
    // Records go out in table order, since diskIndex, disk and parent are positions in these
    // tables and would point elsewhere after any reordering.
    std::string b;
    b.reserve(FLUSH_AT + 4096);
    DbHeader h;
    h.version = KTG_VERSION;
    h.diskCount = catalogue.diskCount;
    h.subdirCount = catalogue.subdirCount;
    h.fileCount = catalogue.fileCount;
    db_put_header(b, h);

    DbDisk d;
    for (unsigned i = 0; i < catalogue.diskCount; ++i) {
        const DiskRecord& disk = disk_at(i);
        std::memcpy(d.name, disk.name, sizeof d.name);
        d.name[VOLUME_NAME_LENGTH] = 0;
        d.totalBytes = disk.totalBytes;
        d.freeBytes = disk.freeBytes;
        d.fileCount = disk.fileCount;
        d.subdirCount = disk.subdirCount;
        d.dateIndexed = disk.dateIndexed;
        d.bootable = disk.bootable;
        db_put_disk(b, false, d);
    }
    DbSubdir s;
    for (unsigned i = 0; i < catalogue.subdirCount; ++i) {
        const SubdirEntry& entry = subdir_at(i);
        s.diskIndex = entry.diskIndex;
        s.path.assign(entry.path.view());
        db_put_subdir(b, false, s);
        if (b.size() >= FLUSH_AT && !flush_buffer(out, b))
            return false;
    }
    DbFile f;
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        const FileRecord& rec = file_at(i);
        std::memcpy(f.name, rec.name, sizeof f.name);
        std::memcpy(f.ext, rec.ext, sizeof f.ext);
        f.name[8] = 0;
        f.ext[3] = 0;
        f.date = rec.date;
        f.time = rec.time;
        f.size = rec.size;
        f.disk = rec.disk();
        f.member = rec.is_member();
        f.parent = rec.parent;
        // A comment that is present but empty is saved as none, and the category below follows the
        // same rule. f is reused for every record, so assign also replaces the text of the one
        // before.
        f.hasComment = rec.comment.present() && rec.comment.length() > 0;
        f.comment.assign(rec.comment.view());
        f.hasCategory = rec.category.present() && rec.category.length() > 0;
        f.category.assign(rec.category.view());
        db_put_file(b, false, f);
        if (b.size() >= FLUSH_AT && !flush_buffer(out, b))
            return false;
    }
    return flush_buffer(out, b);
}

// Fills the two %s of format in order; format must contain both.
std::string two_names(const char* format, const std::string& a, const std::string& b)
{
    std::string f = format;
    std::size_t p = f.find("%s");
    f.replace(p, 2, a);
    // Searching on from the end of a keeps a %s inside the first name from being taken for the
    // second placeholder.
    p = f.find("%s", p + a.size());
    f.replace(p, 2, b);
    return f;
}

}  // namespace

// Returns 0 when the catalogue is saved and 1 when the user refused or a step failed. dirty is
// cleared only on the first path, so after a failed save the catalogue keeps its unsaved mark.
int write_database(const std::string& name)
{
    const bool make_bak = settings.createBakFiles != 0;
    const std::string bak = replace_extension(name, ".BAK");
    const bool exists = dos_file_exists(name);

    // With backups on, the old file survives under the .BAK name, so the question is asked only
    // when it would be replaced outright.
    if (exists && !make_bak) {
        put_text(name + " already exists, OK to overwrite it (Y/N)? ");
        if (ask_yes_no(2) != 1) {
            show_message("Database not saved");
            return 1;
        }
    }

    SafeWrite out;
    // crit_error is cleared before the trap is armed and copied before it is disarmed, so the
    // value tested below belongs to this open alone.
    crit_error = 0;
    arm_error_trap();
    bool opened = out.open(name);
    int error = crit_error;
    disarm_error_trap();
    if (!opened) {
        if (error)
            show_message("Can't write, check disk for write protection");
        else
            show_message("Unable to open file " + name + " for output");
        return 1;
    }

    put_text("\nSaving to file " + name + "...");
    if (!write_records(out.file()) || !out.finish()) {
        out.abandon();
        show_message("Error writing file");
        return 1;
    }

    // The old file becomes the backup only now that the new one is safe.
    if (exists && make_bak) {
        if (dos_file_exists(bak)) {
            if (!dos_remove(bak)) {
                out.abandon();
                show_message("Unable to erase old .BAK file, new file not saved");
                return 1;
            }
            put_text("Erasing old .BAK file\n");
        }
        if (!dos_rename(name, bak)) {
            out.abandon();
            show_message(two_names("Unable to rename %s as %s, new file not saved", name, bak));
            return 1;
        }
        put_text("Old file renamed " + bak + "\n");
    }
    // After the rename above no file carries the real name until this call succeeds, which is why
    // a failed commit moves the backup back.
    if (!out.commit()) {
        if (exists && make_bak)
            dos_rename(bak, name);  // put the old file back under its name
        show_message("Error closing file");
        return 1;
    }
    put_text("\nReady\n");
    catalogue.dirty = false;
    return 0;
}
