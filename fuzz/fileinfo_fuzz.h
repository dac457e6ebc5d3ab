#pragma once

// The harness the information reader fuzz targets share: each input is the
// whole scanned file, and the reader is called as the directory scan calls
// it, on a fresh record without comment or category.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"
#include "indexing/readers.h"
#include "platform/file.h"

inline const std::string& fileinfo_fuzz_directory()
{
    static const std::string dir = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path p = base / ("ktginfofuzz." + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

inline int fuzz_info_reader(ReaderFn reader, const char* name, const char* ext, const uint8_t* data,
                            std::size_t size)
{
    static bool ready = false;
    if (!ready) {
        ready = true;
        // The scratch directory goes when the fuzzer ends (registered after
        // the directory's name exists, so it runs before that is destroyed).
        fileinfo_fuzz_directory();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(fileinfo_fuzz_directory(), ec);
        });
        console_test_reset();
        set_default_settings();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 10;
        limits.maxSubdirs = 5;
        limits.maxDisks = 5;
        allocate_catalogue(ALLOC_LEAVE_CONFIG);
    }
    const std::string file = std::string(name) + "." + ext;
    {
        DosFile out;
        if (!out.open_host(fileinfo_fuzz_directory() + "/" + file, OpenMode::Write))
            return 0;
        out.write(data, size);
        out.close();
    }
    free_catalogue_contents();
    create_root_entry();
    console_clear_capture();
    stop_requested = 0;
    FileRecord& record = next_file_slot();
    set_file_name(record, name, ext);
    record.size = static_cast<uint32_t>(size);
    commit_file_record();
    const std::string pattern = fileinfo_fuzz_directory() + "/*.*";
    reader(pattern.c_str(), file.c_str(), 1);
    console_clear_capture();
    return 0;
}
