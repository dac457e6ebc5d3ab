// The directory tree scan against find: a generated tree of 16,000 files in
// 400 directories is walked into a catalogue, and in the same run
// `find TREE -printf '%s %T@ %p\n' > /dev/null` is timed over the same tree.
// Both take their best of several runs, with the kernel's caches warm.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/scan.h"
#include "platform/critical.h"
#include "platform/dosfs.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int TOP_DIRS = 20;
constexpr int SUB_DIRS = 19;  // 20 top + 20 * 19 below = 400 directories
constexpr int FILES = 16000;
constexpr int RUNS = 11;

// Names of every kind the layer meets: valid 8.3 names in either case, long
// names with blanks, several dots.
std::string file_name(int i)
{
    switch (i % 4) {
    case 0: return "FILE" + std::to_string(i) + ".DAT";
    case 1: return "readme" + std::to_string(i) + ".txt";
    case 2: return "Long file name " + std::to_string(i) + ".text";
    default: return "archive." + std::to_string(i) + ".tar.gz";
    }
}

void make_tree(const fs::path& root)
{
    std::vector<fs::path> dirs;
    for (int t = 0; t < TOP_DIRS; ++t) {
        fs::path top = root / ("Top Directory " + std::to_string(t));
        dirs.push_back(top);
        for (int s = 0; s < SUB_DIRS; ++s)
            dirs.push_back(top / ("SUB" + std::to_string(s)));
    }
    for (const auto& d : dirs)
        fs::create_directories(d);
    std::string content(200, 'x');
    for (int i = 0; i < FILES; ++i) {
        std::ofstream out(dirs[static_cast<std::size_t>(i) % dirs.size()] / file_name(i), std::ios::binary);
        out.write(content.data(), i % 200);
    }
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    console_test_reset();  // no terminal: messages are captured, never wait
    set_default_settings();
    settings.makeIdEntries = 0;  // 16,000 files and 400 .ID records would pass the table's 16,384
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = MAX_TABLE_ENTRIES;
    limits.maxSubdirs = 1000;
    limits.maxDisks = 10;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0) {
        std::printf("allocation failed\n");
        return 1;
    }

    fs::path root = fs::temp_directory_path() / ("ktg-bench-walk-" + std::to_string(::getpid()));
    fs::remove_all(root);
    make_tree(root);
    ::setenv("KTGDRIVE_W", root.c_str(), 1);

    const std::string find_command = "find " + shell_quote(root.string()) + " -printf '%s %T@ %p\\n' > /dev/null";
    double best_walk = 1e9;
    double best_find = 1e9;
    unsigned files = 0;
    unsigned subdirs = 0;
    for (int run = 0; run < RUNS; ++run) {
        auto start = std::chrono::steady_clock::now();
        int rc = run_program("/bin/sh", {"sh", "-c", find_command});
        best_find = std::min(best_find, seconds_since(start));
        if (rc != 0) {
            std::printf("find failed (%d)\n", rc);
            return 1;
        }

        free_catalogue_contents();
        create_root_entry();
        current_subdir = 0;
        stop_requested = 0;
        crit_error = 0;
        disk_reset();  // as before every disk: nothing remembered from the last walk
        start = std::chrono::steady_clock::now();
        ktgifl("W:\\", SCAN_INDEX, false);
        best_walk = std::min(best_walk, seconds_since(start));
        files = catalogue.fileCount;
        subdirs = catalogue.subdirCount - 1u;
    }
    fs::remove_all(root);

    if (files != FILES || subdirs != TOP_DIRS * (SUB_DIRS + 1)) {
        std::printf("walk gave %u files in %u directories, expected %d in %d\n", files, subdirs, FILES,
                    TOP_DIRS * (SUB_DIRS + 1));
        return 1;
    }
    std::printf("tree: %d files in %d directories\n", FILES, TOP_DIRS * (SUB_DIRS + 1));
    std::printf("find: %.1f ms (best of %d)\n", best_find * 1000, RUNS);
    std::printf("walk: %.1f ms (best of %d)\n", best_walk * 1000, RUNS);
    std::printf("walk: %.2f (target 1.5)\n", best_walk / best_find);
    release_catalogue();
    return 0;
}
