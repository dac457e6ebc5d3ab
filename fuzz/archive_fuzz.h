#pragma once

// The harness the archive reader fuzz targets share: each input becomes a
// scanned file and the reader is called as the directory scan calls it. The
// first byte chooses the setting (0-2), whether comments are extracted and,
// for readers of self-extracting programs, whether the file is an EXE.
//
// The readers live in the library, so it must carry the coverage
// instrumentation too:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKTG_FUZZ=ON -DKTG_SANITIZE=ON \
//       -DKTG_TESTS=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   build-fuzz/bin/fuzz_arjadd -max_total_time=600 -timeout=10 CORPUS tests/data/archives
// (each seed's first byte is then read as the control byte).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/reader.h"
#include "platform/file.h"
#include "selection/filespec.h"

inline const std::string& fuzz_directory()
{
    static const std::string dir = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("ktgfuzz." + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(p);
        return p.string();
    }();
    return dir;
}

inline void fuzz_world_once()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    console_test_reset();
    build_crc_table();
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 600;
    limits.maxSubdirs = 10;
    limits.maxDisks = 10;
    allocate_catalogue(ALLOC_LEAVE_CONFIG);
}

inline int fuzz_one_reader(ReaderFn reader, const char* plain_name, bool self_extracting, const uint8_t* data,
                           std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz_world_once();
    const uint8_t control = data[0];
    const int setting = control % 3;
    const char* name = self_extracting && (control & 0x08) ? "F.EXE" : plain_name;

    const std::string path = fuzz_directory() + "/" + name;
    {
        DosFile out;
        if (!out.open_host(path, OpenMode::Write))
            return 0;
        out.write(data + 1, size - 1);
        out.close();
    }

    free_catalogue_contents();
    create_root_entry();
    console_clear_capture();
    stop_requested = 0;
    settings.extractArchiveComments = (control & 0x04) ? 1 : 0;
    settings.askBeforeExtracting = 0;
    for (const char* record : {"FIRST.TXT", name}) {
        FileRecord& rec = next_file_slot();
        FileSpec spec;
        split_file_spec(record, spec);
        set_file_name(rec, spec.name, spec.ext);
        commit_file_record();
    }
    const std::string pattern = fuzz_directory() + "/*.*";
    reader(pattern.c_str(), name, setting);
    console_clear_capture();
    return 0;
}
