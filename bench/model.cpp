// Memory of the catalogue at its largest capacities: the file, subdirectory
// and disk tables at 16384 entries each, every slot touched, measured as the
// rise of the process's peak resident memory over the empty program.

#include <cstdio>

#include "catalogue/catalogue.h"
#include "console/console.h"
#include "platform/memory.h"

int main()
{
    console_test_reset();  // no terminal: messages are captured, never wait
    const uint64_t before = peak_resident_bytes();

    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = MAX_TABLE_ENTRIES;
    limits.maxSubdirs = MAX_TABLE_ENTRIES;
    limits.maxDisks = MAX_TABLE_ENTRIES;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0) {
        std::printf("allocation failed\n");
        return 1;
    }
    // Fill every slot the way indexing does (strings aside), so untouched
    // pages cannot hide the real cost.
    for (unsigned i = 0; i < limits.allocatedDisks; ++i) {
        set_disk_name(disk_at(i), "BENCH");
        disk_at(i).totalBytes = 1474560;
    }
    for (unsigned i = 1; i < limits.allocatedSubdirs; ++i)
        subdir_at(i).diskIndex = static_cast<uint16_t>(i);
    for (unsigned i = 0; i < limits.allocatedFiles; ++i) {
        FileRecord& r = file_at(i);
        set_file_name(r, "FILE", "TXT");
        r.size = i;
        r.diskWord = static_cast<uint16_t>(i / 2);
        catalogue.selection[i] = static_cast<uint16_t>(i);
    }
    const uint64_t after = peak_resident_bytes();
    const double mib = static_cast<double>(after - before) / (1024.0 * 1024.0);

    std::printf("record sizes: file %zu, subdirectory %zu, disk %zu bytes\n", sizeof(FileRecord),
                sizeof(SubdirEntry), sizeof(DiskRecord));
    std::printf("tables: %u files, %u subdirectories, %u disks\n", limits.allocatedFiles,
                limits.allocatedSubdirs, limits.allocatedDisks);
    std::printf("peak resident: %.2f MiB empty, %.2f MiB with the tables\n",
                static_cast<double>(before) / (1024.0 * 1024.0), static_cast<double>(after) / (1024.0 * 1024.0));
    std::printf("model: %.2f MiB (target 4 MiB)\n", mib);
    release_catalogue();
    return 0;
}
