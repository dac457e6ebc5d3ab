// libFuzzer target: any bytes as a database file, loaded alone and merged
// behind a small catalogue.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "config/settings.h"
#include "console/console.h"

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

    for (bool merge : {false, true}) {
        console_clear_capture();
        mergeRequested = merge;
        load_database(path);
    }
    console_clear_capture();
    return 0;
}
