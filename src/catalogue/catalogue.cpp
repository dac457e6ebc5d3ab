#include "catalogue/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "catalogue/database.h"
#include "catalogue/maintenance.h"
#include "catalogue/startup.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/memory.h"

Catalogue catalogue;
volatile std::sig_atomic_t stop_requested = 0;

CatalogueLimits& catalogue_limits() { return settings.limits; }

bool HeapString::assign(std::string_view text)
{
    char* block = new (std::nothrow) char[text.size() + 1];
    if (!block) {
        text_.reset();
        return false;
    }
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = 0;
    text_.reset(block);
    return true;
}

HeapString HeapString::copy(bool* ok) const
{
    HeapString result;
    bool good = true;
    if (text_)
        good = result.assign(text_.get());
    if (ok)
        *ok = good;
    return result;
}

void set_disk_name(DiskRecord& disk, std::string_view name)
{
    std::size_t n = 0;
    for (; n < name.size() && n < VOLUME_NAME_LENGTH && name[n] != 0; ++n)
        disk.name[n] = name[n];
    for (; n < VOLUME_NAME_LENGTH; ++n)
        disk.name[n] = ' ';
    disk.name[VOLUME_NAME_LENGTH] = 0;
}

void set_file_name(FileRecord& file, std::string_view name, std::string_view ext)
{
    std::size_t n = 0;
    for (; n < name.size() && n < 8 && name[n] != 0; ++n)
        file.name[n] = name[n];
    file.name[n] = 0;
    for (n = 0; n < ext.size() && n < 3 && ext[n] != 0; ++n)
        file.ext[n] = ext[n];
    file.ext[n] = 0;
}

void set_default_limits()
{
    CatalogueLimits& limits = catalogue_limits();
    if (free_memory() > LARGE_MEMORY_THRESHOLD) {
        limits.maxFiles = 3000;
        limits.maxSubdirs = 600;
        limits.maxDisks = 300;
    } else {
        limits.maxFiles = 1000;
        limits.maxSubdirs = 200;
        limits.maxDisks = 100;
    }
    limits.longestComment = 64;
    limits.longestCategory = 64;
}

void free_catalogue_contents()
{
    if (catalogue.diskCount > 0)
        show_message("Freeing previously used space...", MSG_NO_WAIT);
    if (catalogue.subdirs)
        for (unsigned i = 0; i < catalogue.subdirCount; ++i)
            catalogue.subdirs[i].path.reset();
    if (catalogue.files) {
        for (unsigned i = 0; i < catalogue.fileCount; ++i) {
            catalogue.files[i].comment.reset();
            catalogue.files[i].category.reset();
        }
    }
    catalogue.fileCount = 0;
    catalogue.subdirCount = 0;
    catalogue.diskCount = 0;
    catalogue.selectionCount = 0;
}

void create_root_entry()
{
    if (!catalogue.subdirs)
        return;
    SubdirEntry& root = catalogue.subdirs[0];
    root.diskIndex = 0;
    root.path.assign("Root");
    catalogue.subdirCount = 1;
}

void release_catalogue()
{
    free_catalogue_contents();
    catalogue.files.reset();
    catalogue.selection.reset();
    catalogue.subdirs.reset();
    catalogue.disks.reset();
    CatalogueLimits& limits = catalogue_limits();
    limits.allocatedFiles = 0;
    limits.allocatedSubdirs = 0;
    limits.allocatedDisks = 0;
}

namespace {

// A table block of n records, zero-filled; nullptr when memory is short.
template <typename T>
std::unique_ptr<T[]> table_block(unsigned n)
{
    std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    if (bytes > free_memory())
        return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

bool limits_changed(const CatalogueLimits& limits)
{
    return limits.maxFiles != limits.allocatedFiles || limits.maxSubdirs != limits.allocatedSubdirs
           || limits.maxDisks != limits.allocatedDisks;
}

// 0 = the tables hold the requested limits (possibly unchanged), 1 = the
// user kept the data, 2 = allocation failed and the user did not give up.
int reallocate(int mode)
{
    CatalogueLimits& limits = catalogue_limits();
    if (catalogue.allocated() && !limits_changed(limits))
        return 0;
    // A new configuration replaces the data without asking, except when the
    // user asked to merge with it: then the data in memory is what the
    // merge is for.
    if (catalogue.diskCount > 0 && (mode != ALLOC_NEW_CONFIG || mergeRequested)) {
        show_message("Size limits cannot be changed with a database in memory.\n"
                     "Do you want to erase data in memory? ",
                     MSG_NO_WAIT);
        if (ask_yes_no(0) != 1) {
            limits.maxFiles = limits.allocatedFiles;
            limits.maxSubdirs = limits.allocatedSubdirs;
            limits.maxDisks = limits.allocatedDisks;
            return 1;
        }
    }
    release_catalogue();
    catalogue.tagsValid = false;
    catalogue.selectionValid = false;
    catalogue.dirty = false;
    limits.maxFiles = std::min(limits.maxFiles, MAX_TABLE_ENTRIES);
    limits.maxSubdirs = std::min(limits.maxSubdirs, MAX_TABLE_ENTRIES);
    limits.maxDisks = std::min(limits.maxDisks, MAX_TABLE_ENTRIES);

    // One slot more than the limit in the file and subdirectory tables: a
    // loaded database may fill every slot, and the producers still fill the
    // scratch slot at the count before the commit refuses it. The
    // subdirectory table always holds "Root" besides, whatever limit a
    // configuration file asks for.
    catalogue.files = table_block<FileRecord>(limits.maxFiles + 1u);
    if (catalogue.files)
        catalogue.selection = table_block<uint16_t>(limits.maxFiles);
    if (catalogue.selection)
        catalogue.subdirs = table_block<SubdirEntry>(std::max<unsigned>(limits.maxSubdirs, 1) + 1u);
    if (catalogue.subdirs)
        catalogue.disks = table_block<DiskRecord>(limits.maxDisks);
    if (!catalogue.disks) {
        release_catalogue();
        show_message("Not enough memory.  Do you want to give up and return to DOS? ", MSG_NO_WAIT);
        if (ask_yes_no(0) == 1) {
            restore_console();
            end_program(1);
        }
        return 2;
    }
    limits.allocatedFiles = limits.maxFiles;
    limits.allocatedSubdirs = limits.maxSubdirs;
    limits.allocatedDisks = limits.maxDisks;
    create_root_entry();
    return 0;
}

}  // namespace

int allocate_catalogue(int mode)
{
    switch (mode) {
    case ALLOC_STARTUP:
        read_startup_configuration();
        if (reallocate(mode) != 0)
            return 1;
        getktg(0);
        return 0;
    case ALLOC_NEW_CONFIG:
        // A configuration file that cannot be read has said why; the
        // database named after it is loaded all the same.
        getconf(1);
        // Kept data (the user declined to erase it before a merge) still
        // takes the merge; only a failed allocation ends here.
        if (reallocate(mode) == 2) {
            mergeRequested = false;
            return 1;
        }
        load_database_of_configuration();
        return 0;
    case ALLOC_AND_STATUS:
        if (reallocate(mode) == 2)
            return 1;
        show_statistics();
        return 0;
    default:
        return reallocate(mode) == 2 ? 1 : 0;
    }
}

namespace {

void limit_message(const char* what, unsigned limit)
{
    char text[64];
    std::snprintf(text, sizeof text, "Reached limit of %u %s", limit, what);
    show_message(text);
}

}  // namespace

FileRecord& next_file_slot()
{
    FileRecord& slot = catalogue.files[catalogue.fileCount];
    slot = FileRecord{};
    return slot;
}

SubdirEntry& next_subdir_slot()
{
    SubdirEntry& slot = catalogue.subdirs[catalogue.subdirCount];
    slot = SubdirEntry{};
    return slot;
}

int commit_file_record()
{
    unsigned limit = catalogue_limits().allocatedFiles;
    ++catalogue.fileCount;
    if (catalogue.fileCount < limit)
        return 0;
    limit_message("files", limit);
    --catalogue.fileCount;
    // The dropped record's strings go with it, so the scratch slot starts clean.
    FileRecord& dropped = catalogue.files[catalogue.fileCount];
    dropped.comment.reset();
    dropped.category.reset();
    stop_requested = 1;
    return 1;
}

int commit_subdir_entry()
{
    unsigned limit = catalogue_limits().allocatedSubdirs;
    ++catalogue.subdirCount;
    if (catalogue.subdirCount < limit)
        return 0;
    limit_message("subdirectories", limit);
    --catalogue.subdirCount;
    catalogue.subdirs[catalogue.subdirCount].path.reset();
    stop_requested = 1;
    return 1;
}

int check_disk_room()
{
    unsigned limit = catalogue_limits().allocatedDisks;
    if (catalogue.diskCount < limit)
        return 0;
    limit_message("disks", limit);
    stop_requested = 1;
    return 1;
}

unsigned first_file_of_disk(unsigned disk, unsigned low, unsigned high)
{
    while (low < high) {
        unsigned mid = low + (high - low) / 2;
        if (catalogue.files[mid].disk() < disk)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
