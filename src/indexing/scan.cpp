#include "indexing/scan.h"

#include <new>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "config/settings.h"
#include "console/console.h"
#include "console/pager.h"
#include "indexing/descript.h"
#include "indexing/extensions.h"
#include "indexing/ready.h"
#include "platform/critical.h"
#include "platform/dosfs.h"
#include "platform/memory.h"
#include "selection/filespec.h"

int current_subdir = 0;

namespace {

// Lines shown since the screen was last full, for the "--More--" stop of
// listings and empty-directory warnings. Restarted by every outermost call.
int paging_lines = 0;
int walk_depth = 0;
// The recorded disk error when the outermost walk began: a walk stops on a
// new one, not on one left over from before the trap was armed.
int walk_error_before = 0;

// The directory last reported as unreadable, so that the files pass and the
// subdirectories pass of one directory report it once.
std::string unreadable_reported;

bool page_started = false;

void start_paging()
{
    page_started = false;
}

// One line of scrolling output, stopping with "--More--" when the screen is
// full.
void paged_line(const std::string& text)
{
    if (!page_started) {
        page_started = true;
        prepare_listing_screen();
        paging_lines = cursor_row();
    }
    if (paging_lines >= console.rows - 1) {
        more_prompt();
        paging_lines = 0;
    }
    put_line(text);
    ++paging_lines;
}

// The directory part of a search pattern (everything up to the last
// separator, the separator included).
std::string directory_of(const std::string& pattern)
{
    std::size_t sep = pattern.find_last_of("\\/");
    if (sep == std::string::npos)
        return pattern.size() >= 2 && pattern[1] == ':' ? pattern.substr(0, 2) : std::string();
    return pattern.substr(0, sep + 1);
}

// Whether a directory path is the root of its drive ("A:\", "A:", "\").
bool is_root_directory(const std::string& dir)
{
    std::string rest = dir.size() >= 2 && dir[1] == ':' ? dir.substr(2) : dir;
    return rest.empty() || rest == "\\" || rest == "/";
}

// Grows a name list; on failure "Out of memory in filedirx" and a null
// result (the list goes).
bool append_name(FiledirResult& r, const std::string& name)
{
    try {
        r.names.push_back(name);
        return true;
    } catch (const std::bad_alloc&) {
        r.names.clear();
        r.names.shrink_to_fit();
        r.ok = false;
        show_message("Out of memory in filedirx");
        return false;
    }
}

FiledirResult read_label_kind(const char* pattern, int mode)
{
    FiledirResult r;
    r.hasLabel = read_label(pattern, mode, r.label);
    return r;
}

}  // namespace

void prepare_listing_screen()
{
    constexpr int MIN_FIRST_PAGE = 8;
    if (console.menu_drawn && console.rows - 1 - cursor_row() < MIN_FIRST_PAGE)
        clear_screen();
}

FiledirResult filedirx(const char* pattern, int kind, int mode)
{
    if (kind == KIND_LABEL)
        return read_label_kind(pattern, mode);

    FiledirResult r;
    const bool want_files = kind == KIND_FILES;
    const std::string pat = pattern;
    const std::string dir = directory_of(pat);
    // The pattern the readers get: the directory followed by *.*.
    const std::string reader_pattern = dir + "*.*";
    if (walk_depth == 0) {
        start_paging();
    }

    if (mode == SCAN_LIST && want_files && !abort_requested)
        paged_line(pat);

    const uint8_t mask = settings.indexHidden ? 0x27 : 0x21;
    const uint8_t asked = static_cast<uint8_t>((want_files ? 0 : DOS_ATTR_DIRECTORY)
                                               | (settings.indexHidden ? DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM : 0));
    const uint8_t wanted = static_cast<uint8_t>(kind | mask);

    DosSearch search;
    int status = search.first(pat, asked, !want_files);
    if (status == SEARCH_UNREADABLE) {
        r.unreadable = true;
        if (unreadable_reported != dir) {
            unreadable_reported = dir;
            paged_line("\vUnable to read directory " + dir + ", skipped");
        }
        return r;
    }
    if (status != SEARCH_OK)
        return r;  // nothing there; a disk error is in crit_error for the caller

    // The popup goes up a level through "..", as the DOS search gives it.
    if (mode == SCAN_NAMES && !want_files && !is_root_directory(dir))
        append_name(r, "..");

    const int error_before = crit_error;
    DosDirEntry entry;
    while (search.next(entry)) {
        if (crit_error != error_before)
            break;
        poll_keyboard();
        if (stop_requested || abort_requested)
            break;
        std::string name = entry.shortName;
        if (name.empty() || (name[0] == '.' && !(mode == SCAN_NAMES && name.size() > 1 && name[1] == '.')))
            continue;
        if ((entry.attrib | mask) != wanted)
            continue;
        clean_line(name);

        if (!want_files || mode == SCAN_NAMES) {
            if (!append_name(r, name))
                return r;
            continue;
        }
        if (settings.ignoreBackedUp && !(entry.attrib & DOS_ATTR_ARCHIVE))
            continue;
        r.found = true;
        if (mode == SCAN_LIST) {
            paged_line("  " + name);
            continue;
        }

        FileSpec spec;
        split_file_spec(name, spec);
        if (settings.useIndexLists) {
            bool included = settings.inclusionList.empty() || settings.inclusionList.matches(spec.name, spec.ext);
            if (!included || settings.exclusionList.matches(spec.name, spec.ext))
                continue;  // the slot stays free
        }
        FileRecord& rec = next_file_slot();
        set_file_name(rec, spec.name, spec.ext);
        rec.date = entry.date;
        rec.time = entry.time;
        rec.size = entry.size;
        rec.diskWord = static_cast<uint16_t>(catalogue.diskCount & DISK_NUMBER_MASK);
        rec.parent = static_cast<uint16_t>(current_subdir);
        rec.comment.reset();
        rec.category.reset();
        if (settings.autoCategory && !settings.autoCategoryString.empty())
            rec.category.assign(settings.autoCategoryString);
        const uint32_t size = rec.size;
        const std::string ext = rec.ext;
        if (commit_file_record() != 0)
            break;
        if (free_memory() < LOW_MEMORY_THRESHOLD) {
            show_message("Almost out of memory, directory partially processed");
            stop_requested = 1;
            break;
        }
        if (size == 0)
            continue;  // nothing in it for a reader
        dispatch_readers(reader_pattern.c_str(), name.c_str(), ext.c_str());
        if (stop_requested)
            break;
    }
    return r;
}

namespace {

void walk(const char* path, int mode, bool dirs_only);

}  // namespace

void ktgifl(const char* path, int mode, bool dirs_only)
{
    // The path buffers of a level are strings: running out of memory for
    // them ends the walk in words instead of ending the program.
    try {
        walk(path, mode, dirs_only);
    } catch (const std::bad_alloc&) {
        stop_requested = 1;
        show_message("Out of memory in routine ktgifl");
    }
}

namespace {

void walk(const char* path, int mode, bool dirs_only)
{
    if (stop_requested)
        return;
    if (walk_depth == 0) {
        start_paging();
        unreadable_reported.clear();
        walk_error_before = crit_error;
    }
    ++walk_depth;
    struct DepthGuard {
        ~DepthGuard() { --walk_depth; }
    } guard;

    const std::string dir = path;
    const std::string pattern = dir + "*.*";

    if (!dirs_only) {
        const unsigned first = catalogue.fileCount;
        FiledirResult files = filedirx(pattern.c_str(), KIND_FILES, mode);
        if (!files.ok) {
            stop_requested = 1;
            return;
        }
        if (stop_requested || crit_error != walk_error_before)
            return;
        if (!files.found) {
            if (settings.warnEmptySubdirs && !files.unreadable)
                paged_line("No files match " + pattern);
        } else if (mode != SCAN_LIST) {
            if (apply_descriptions(dir.c_str(), first, "") != 0) {
                stop_requested = 1;
                return;
            }
        }
    }

    FiledirResult subdirs = filedirx(pattern.c_str(), KIND_SUBDIRS, mode);
    if (!subdirs.ok) {
        stop_requested = 1;
        return;
    }
    if (crit_error != walk_error_before)
        return;

    for (const std::string& sub : subdirs.names) {
        if (stop_requested)
            break;
        std::string child = dir + sub;
        // The catalogue keeps the path without the drive on one database
        // line: a longer one could be written but never read back.
        std::size_t stored = child.size() >= 2 && child[1] == ':' ? child.size() - 2 : child.size();
        if (stored > static_cast<std::size_t>(MAX_CATALOGUE_PATH)) {
            paged_line("\vPath too long, not indexed: " + child);
            continue;
        }
        if (mode != SCAN_LIST) {
            SubdirEntry& entry = next_subdir_slot();
            entry.path.assign(child.substr(child.size() - stored));
            entry.diskIndex = static_cast<uint16_t>(catalogue.diskCount);
        }
        child += '\\';
        if (mode != SCAN_LIST) {
            const int number = catalogue.subdirCount;
            current_subdir = number;
            if (commit_subdir_entry() != 0)
                return;
            if (settings.makeIdEntries) {
                FileRecord& id = next_file_slot();
                set_file_name(id, "", "ID");
                id.size = 0;
                id.date = 0;
                id.time = 0;
                id.diskWord = static_cast<uint16_t>(catalogue.diskCount & DISK_NUMBER_MASK);
                id.parent = static_cast<uint16_t>(number);
                if (apply_descriptions(dir.c_str(), catalogue.fileCount, sub.c_str()) != 0) {
                    stop_requested = 1;
                    return;
                }
                if (settings.autoCategory && !settings.autoCategoryString.empty())
                    id.category.assign(settings.autoCategoryString);
                if (commit_file_record() != 0)
                    return;
            }
        }
        if (mode == SCAN_LIST && abort_requested)
            break;
        walk(child.c_str(), mode, dirs_only);
    }
}

}  // namespace
