// Indexing speed: a generated tree of 15,980 files in 400 directories is
// indexed through the whole indexing run (with .ID entries), and the same
// tree is walked by find(1) in the same run. Run by hand:
//   build/bin/bench_index [files [directories]]
// The tree is as large as the file table holds whole: 16,000 files would
// need 16,401 records with the .ID entries of the disk and its 399
// subdirectories, beyond the 16,383 an indexing run can fill, and a run cut
// at the limit would time less than the whole tree. So the directories stay
// at 400 and the files are the most that fit beside their .ID entries.
// Profiling aids: BENCH_FIXED_MEMORY=1 holds the free-memory figure
// constant (to see what the rest costs), BENCH_REPEAT=n indexes the tree n
// more times first (for perf).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/diskadd.h"
#include "platform/environment.h"
#include "platform/memory.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Directories nested a few levels deep (the root counts as one), files
// spread evenly over them.
void make_tree(const fs::path& root, int files, int dirs)
{
    std::vector<fs::path> all = {root};
    for (int d = 1; d < dirs; ++d) {
        const fs::path& parent = all[(d - 1) / 8];
        char name[16];
        std::snprintf(name, sizeof name, "DIR%04d", d);
        all.push_back(parent / name);
        fs::create_directories(all.back());
    }
    for (int f = 0; f < files; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "F%06d.%s", f, f % 3 ? "TXT" : "DAT");
        std::ofstream(all[f % dirs] / name) << std::string(1 + f % 200, 'x');
    }
    std::ofstream(root / ".katalogr-label") << "BENCH\n";
}

}  // namespace

int main(int argc, char** argv)
{
    int dirs = argc > 2 ? std::atoi(argv[2]) : 400;
    // Indexing fills at most one record less than the table holds; the
    // disk's .ID entry and one per subdirectory take their share.
    const int fit = MAX_TABLE_ENTRIES - 1 - dirs;
    int files = argc > 1 ? std::atoi(argv[1]) : std::min(16000, fit - 3);
    if (dirs < 1 || files < 0) {
        std::fprintf(stderr, "usage: bench_index [files [directories]]\n");
        return 2;
    }
    if (files > fit)
        std::fprintf(stderr, "warning: %d files and %d directories exceed the file table; the run stops at its limit\n",
                     files, dirs);
    std::string templ = (fs::temp_directory_path() / "ktgbench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path root = templ;
    make_tree(root, files, dirs);
    env_set("KTGDRIVE_A", root.string());

    std::string find_cmd = "find " + root.string() + " -printf '%s %T@ %p\\n' > /dev/null";
    if (std::system(find_cmd.c_str()) != 0)  // warms the cache for both
        std::fprintf(stderr, "find failed\n");

    console_test_reset();
    set_default_settings();
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = MAX_TABLE_ENTRIES;
    limits.maxSubdirs = 2000;
    limits.maxDisks = 10;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0) {
        std::fprintf(stderr, "cannot allocate the catalogue\n");
        return 1;
    }
    settings.firstIndexingDrive = settings.secondIndexingDrive = 'A';
    settings.makeIdEntries = 1;
    read_today();
    if (std::getenv("BENCH_FIXED_MEMORY"))  // profiling aid: leaves the memory figure out
        set_free_memory_for_test(1 << 30);
    for (int i = 0; std::getenv("BENCH_REPEAT") && i < std::atoi(std::getenv("BENCH_REPEAT")); ++i) {
        console_script_keys(" N");
        try {
            diskadd(0);
        } catch (const ConsoleScriptEnd&) {
        }
        free_catalogue_contents();
        create_root_entry();
    }

    // Best of five runs each, so that a busy moment of the machine does not
    // decide the figure.
    constexpr int RUNS = 5;
    double index_time = 1e9, find_time = 1e9;
    int rc = 0;
    for (int run = 0; run < RUNS; ++run) {
        free_catalogue_contents();
        create_root_entry();
        auto start = std::chrono::steady_clock::now();
        console_script_keys(" N");
        try {
            diskadd(0);
        } catch (const ConsoleScriptEnd&) {
        }
        index_time = std::min(index_time, seconds_since(start));

        start = std::chrono::steady_clock::now();
        rc |= std::system(find_cmd.c_str());
        find_time = std::min(find_time, seconds_since(start));
    }

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    bool limit = console_captured_text().find("Reached limit") != std::string::npos;
    std::printf("tree: %d files in %d directories\n", files, dirs);
    std::printf("records indexed: %u (%u disks, %u subdirectory entries)%s\n", catalogue.fileCount,
                catalogue.diskCount, catalogue.subdirCount,
                limit ? ", stopped at the file table limit" : "");
    std::printf("index: %.3f s (best of %d)\n", index_time, RUNS);
    std::printf("find: %.3f s (best of %d)%s\n", find_time, RUNS, rc != 0 ? " (find failed)" : "");
    std::printf("peak memory: %ld KB\n", static_cast<long>(usage.ru_maxrss));
    fs::remove_all(root);
    if (limit)
        std::printf("the figure below is for an incomplete run\n");
    std::printf("index: %.2f (target 1.5)\n", find_time > 0 ? index_time / find_time : 0.0);
    return limit ? 1 : 0;
}
