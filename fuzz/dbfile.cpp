// libFuzzer target: any bytes as a database file, loaded alone and merged
// behind a small catalogue. Whatever the loader accepts must leave a
// catalogue every other part of the program can walk: disk numbers and
// parents that point into the tables, members that follow their archive.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/settings.h"
#include "console/console.h"

namespace {

void check_catalogue()
{
    const CatalogueLimits& limits = catalogue_limits();
    if (catalogue.diskCount > limits.allocatedDisks || catalogue.subdirCount > limits.allocatedSubdirs ||
        catalogue.fileCount > limits.allocatedFiles || catalogue.subdirCount == 0)
        std::abort();
    for (unsigned i = 0; i < catalogue.fileCount; ++i) {
        const FileRecord& rec = file_at(i);
        if (rec.disk() >= catalogue.diskCount)
            std::abort();
        if (rec.is_member()) {
            if (rec.parent >= i || file_at(rec.parent).is_member() || file_at(rec.parent).disk() != rec.disk())
                std::abort();
        } else if (rec.parent >= catalogue.subdirCount) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/fuzz_db_" + std::to_string(getpid()) + ".dir";
    static bool ready = false;
    if (!ready) {
        console_test_reset(METHOD_DOS);
        set_default_settings();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 64;
        limits.maxSubdirs = 16;
        limits.maxDisks = 8;
        limits.longestComment = 64;
        allocate_catalogue(ALLOC_LEAVE_CONFIG);
        ready = true;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    for (bool merge : {false, true, true}) {
        console_clear_capture();
        mergeRequested = merge;
        load_database(path);
        check_catalogue();
    }
    console_clear_capture();
    return 0;
}
