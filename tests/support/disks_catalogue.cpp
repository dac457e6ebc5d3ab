/*
 * Sets up the global catalogue for disk tests and renders its records and subdirectories as text
 * lines. Tests start from disks_fresh_catalogue, run the code under test and compare the lines.
 */
#include "support/disks_catalogue.h"

#include <cstdio>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/scan.h"
#include "platform/critical.h"

void disks_fresh_catalogue(unsigned max_files, unsigned max_subdirs)
{
    console_test_reset();
    set_default_settings();
    // The old catalogue goes before the limits change, so the new allocation is made with the new
    // sizes.
    release_catalogue();
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = static_cast<uint16_t>(max_files);
    limits.maxSubdirs = static_cast<uint16_t>(max_subdirs);
    limits.maxDisks = 10;
    allocate_catalogue(ALLOC_AND_STATUS);
    // These globals outlive a test; a stop or error left by one would carry over into the next.
    stop_requested = 0;
    abort_requested = 0;
    crit_error = 0;
    current_subdir = 0;
    console_clear_capture();
}

void disks_release_catalogue()
{
    release_catalogue();
}

std::vector<std::string> disks_file_lines()
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        const FileRecord& f = file_at(i);
        char line[160];
        // Date and time are in hex, as in "README.TXT 1 120 2A21 6000". Disk, category and comment
        // follow only when set, so lines of plain records stay short.
        if (f.is_id_entry())
            std::snprintf(line, sizeof line, ".ID %u", f.parent);
        else
            std::snprintf(line, sizeof line, "%s%s%s %u %u %04X %04X", f.name, f.ext[0] ? "." : "", f.ext, f.parent,
                          static_cast<unsigned>(f.size), f.date, f.time);
        std::string s = line;
        if (f.disk() != 0)
            s += " disk=" + std::to_string(f.disk());
        if (f.category)
            s += std::string(" [") + f.category.get() + "]";
        if (f.comment)
            s += std::string(" {") + f.comment.get() + "}";
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> disks_subdir_lines()
{
    std::vector<std::string> out;
    // Starts at 1 because entry 0 is the root.
    for (unsigned i = 1; i < catalogue.subdirCount; ++i)
        out.push_back(std::to_string(i) + " " + std::string(subdir_at(i).path.view()));
    return out;
}
