// Feeds arbitrary bytes to the description-file reader as a DESCRIPT.ION
// beside a few catalogued files, in both of its calls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/descript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs on the first input only: the tables are allocated once and reused. The returned path
    // ends in a slash because file names are appended to it directly.
    static const std::string dir = [] {
        auto p = std::filesystem::temp_directory_path() / ("ktgfuzz-desc." + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        console_test_reset();
        CatalogueLimits& limits = catalogue_limits();
        limits.maxFiles = 16;
        limits.maxSubdirs = 4;
        limits.maxDisks = 2;
        allocate_catalogue(ALLOC_LEAVE_CONFIG);
        settings.extractDescriptionFiles = 1;
        return p.string() + "/";
    }();
    {
        // The enclosing block closes the stream, so all bytes are on file before the reader opens
        // it.
        std::ofstream out(dir + "DESCRIPT.ION", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    free_catalogue_contents();
    create_root_entry();
    const char* names[][2] = {{"README", "TXT"}, {"A", ""}, {"GAMES", ""}, {"X", "Y"}};
    for (auto& n : names) {
        FileRecord& f = next_file_slot();
        set_file_name(f, n[0], n[1]);
        ++catalogue.fileCount;
    }
    // The first byte also picks the comment limit: 0 gives 1, 10 gives 41 and 255 gives 1021.
    // Empty input uses 64.
    catalogue_limits().longestComment = size > 0 ? 1 + data[0] * 4 : 64;
    apply_descriptions(dir.c_str(), 0, "");
    // This record is filled but not counted, so its index equals fileCount, which the second call
    // passes.
    FileRecord& id = next_file_slot();
    set_file_name(id, "", "ID");
    apply_descriptions(dir.c_str(), catalogue.fileCount, "GAMES");
    // The bound is inclusive to check the uncounted record too.
    for (unsigned i = 0; i <= catalogue.fileCount; ++i)
        if (file_at(i).comment.length() > catalogue_limits().longestComment)
            std::abort();
    // The record lies beyond the count, so its comment is released by hand.
    id.comment.reset();
    return 0;
}
