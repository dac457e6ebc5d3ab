// Saves and loads a full catalogue (16,383 files with 64-character comments
// and categories, 16,384 subdirectories, 16,384 disks) and compares both
// times with reading the same file through `cat > /dev/null`.
// Run by hand: build/bin/bench_dbfile [directory]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/settings.h"
#include "console/console.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The figure is the high-water mark of the whole process, so it covers the filled tables and every
// save and load before the call. On Linux ru_maxrss is already in KiB.
long peak_kb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Writes straight into the table slots and sets the counts by hand, so the tables must already be
// allocated with room for 16,384 entries each.
void fill_catalogue()
{
    catalogue.diskCount = 16384;
    for (unsigned d = 0; d < 16384; ++d) {
        char name[16];
        std::snprintf(name, sizeof name, "DISK%05u", d);
        set_disk_name(disk_at(d), name);
        disk_at(d).totalBytes = 1457664;
        disk_at(d).freeBytes = 4096;
        disk_at(d).fileCount = 1;
        disk_at(d).subdirCount = 1;
        disk_at(d).dateIndexed = 0x2065;
        disk_at(d).bootable = 'N';
    }
    // Slot 0 is left as the allocation made it, yet the count of 16384 below includes it.
    for (unsigned s = 1; s < 16384; ++s) {
        char path[32];
        std::snprintf(path, sizeof path, "\\DIR%05u\\SUB", s);
        subdir_at(s).diskIndex = static_cast<uint16_t>(s);
        subdir_at(s).path.assign(path);
    }
    catalogue.subdirCount = 16384;
    const std::string comment(64, 'c');
    const std::string category(64, 'k');
    for (unsigned f = 0; f < 16383; ++f) {
        FileRecord& r = file_at(f);
        char name[16];
        std::snprintf(name, sizeof name, "F%07u", f);
        set_file_name(r, name, "TXT");
        r.date = 0x2065;
        r.time = 0x7800;
        r.size = f * 37u;
        // Disk, subdirectory and file numbers agree: file 5 lies on disk 5 and has subdirectory 5
        // as parent, whose diskIndex is also 5. No record points outside the tables.
        r.diskWord = static_cast<uint16_t>(f);
        r.parent = static_cast<uint16_t>(f == 0 ? 0 : f);
        r.comment.assign(comment);
        r.category.assign(category);
    }
    catalogue.fileCount = 16383;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string dir = argc > 1 ? argv[1] : std::string();
    if (dir.empty()) {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bench_dbfile.XXXXXX";
        if (!mkdtemp(tmpl)) {
            std::perror("mkdtemp");
            return 1;
        }
        dir = tmpl;
    }
    const std::string name = dir + "/BENCH.DIR";

    console_test_reset(METHOD_DOS);
    set_default_settings();
    settings.createBakFiles = 0;
    // The limits must be set before allocate_catalogue, which sizes the tables from them. The
    // comment limit matches the 64 characters that fill_catalogue stores.
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = limits.maxSubdirs = limits.maxDisks = 16384;
    limits.longestComment = 64;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0) {
        std::fprintf(stderr, "allocation failed\n");
        return 1;
    }
    fill_catalogue();

    const int rounds = 5;
    // Starting values far above any real time, in milliseconds, so the first round replaces them.
    double save_best = 1e9, load_best = 1e9, read_best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        // With the last round's file gone, each save creates its file anew instead of replacing
        // one.
        unlink(name.c_str());
        auto t = Clock::now();
        if (write_database(name) != 0) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        save_best = std::min(save_best, ms_since(t));

        t = Clock::now();
        // Without a merge the load replaces the catalogue, so the count stays at 16383. From the
        // second round on, the save writes what the previous round loaded.
        mergeRequested = false;
        if (load_database(name) != 0 || catalogue.fileCount != 16383) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
        load_best = std::min(load_best, ms_since(t));

        // The quotes keep a directory name with blanks in one piece. The time taken includes
        // starting the shell and cat.
        const std::string cat = "cat '" + name + "' > /dev/null";
        t = Clock::now();
        if (std::system(cat.c_str()) != 0) {
            std::fprintf(stderr, "cat failed\n");
            return 1;
        }
        read_best = std::min(read_best, ms_since(t));
        console_clear_capture();
    }

    FILE* f = std::fopen(name.c_str(), "rb");
    long size = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        size = std::ftell(f);
        std::fclose(f);
    }
    std::printf("file: %s, %ld bytes\n", name.c_str(), size);
    std::printf("save: %.2f ms (best of %d, includes fsync)\n", save_best, rounds);
    std::printf("load: %.2f ms\n", load_best);
    std::printf("cat > /dev/null: %.2f ms\n", read_best);
    std::printf("peak memory: %ld KiB\n", peak_kb());
    // The slower of the two decides the figure: a load of 10 ms and a save of 20 ms against a read
    // of 5 ms give 2 and 4, so 4 is reported.
    double ratio = std::max(load_best / read_best, save_best / read_best);
    std::printf("load/read %.2f, save/read %.2f\n", load_best / read_best, save_best / read_best);
    unlink(name.c_str());
    // A directory named on the command line stays; only the benchmark file in it is removed.
    if (argc <= 1)
        rmdir(dir.c_str());
    std::printf("dbfile: %.2f (target 5)\n", ratio);
    return 0;
}
