// Lists a ZIP archive of 16,000 members with zipadd into the catalogue and,
// in the same run, with `unzip -l`, and compares the two times. Run by hand:
//   build/bin/bench_zip
// The archive is written here, field by field, into the temporary folder.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "indexing/readers.h"
#include "platform/file.h"
#include "platform/process.h"

namespace {

// Together with the archive's own record this makes 16,001 records, which fit the 16,384 set as
// the file limit in main.
constexpr int MEMBERS = 16000;
constexpr int ROUNDS = 7;

// Low byte first, as ZIP stores its numbers: 0x031E becomes 1E 03. Bits above the sixteenth are
// dropped.
void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x00012345 becomes 45 23 01 00.
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// Builds two strings side by side, local headers with their data in one and central directory
// records in the other, then joins them and adds the end record. The file is opened only once
// everything is in memory; a failed open, write or close answers false.
bool write_archive(const std::string& path)
{
    std::string out, dir;
    for (int i = 0; i < MEMBERS; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "dir%02d/file%05d.txt", i % 50, i);
        std::string data = "member " + std::to_string(i) + "\n";
        std::string comment = i % 10 == 0 ? "comment of member " + std::to_string(i) : "";
        // Taken before the local header is appended, because the central record must point at the
        // header's first byte.
        uint32_t offset = static_cast<uint32_t>(out.size());
        // DOS time has hours from bit 11 and minutes from bit 5, with seconds left at zero. Member
        // 100 gets 4 << 11 | 40 << 5 = 0x2500, which is 04:40.
        uint16_t time = static_cast<uint16_t>((i % 24) << 11 | (i % 60) << 5);
        // DOS years count from 1980, so member 100 gets year 14, month 5, day 17: 17 May 1994.
        // Days stop at 28 and are therefore valid in every month.
        uint16_t date = static_cast<uint16_t>((14 + i % 20) << 9 | (1 + i % 12) << 5 | (1 + i % 28));
        out += "PK\x03\x04";
        put16(out, 10);
        put16(out, 0);
        // Method 0 means stored, which is why the compressed and uncompressed sizes below are the
        // same.
        put16(out, 0);
        put16(out, time);
        put16(out, date);
        put32(out, 0);
        put32(out, static_cast<uint32_t>(data.size()));
        put32(out, static_cast<uint32_t>(data.size()));
        put16(out, static_cast<uint32_t>(std::string(name).size()));
        put16(out, 0);
        out += name + data;
        dir += "PK\x01\x02";
        put16(dir, 0x031E);
        put16(dir, 10);
        put16(dir, 0);
        put16(dir, 0);
        put16(dir, time);
        put16(dir, date);
        put32(dir, 0);
        put32(dir, static_cast<uint32_t>(data.size()));
        put32(dir, static_cast<uint32_t>(data.size()));
        put16(dir, static_cast<uint32_t>(std::string(name).size()));
        put16(dir, 0);
        put16(dir, static_cast<uint32_t>(comment.size()));
        put16(dir, 0);
        put16(dir, 0);
        put32(dir, 0);
        put32(dir, offset);
        dir += name + comment;
    }
    // Must be read before the directory is appended, since the end record gives the position where
    // the directory starts.
    uint32_t dir_at = static_cast<uint32_t>(out.size());
    out += dir;
    out += "PK\x05\x06";
    put16(out, 0);
    put16(out, 0);
    // The end record holds the counts in 16 bits; 16,000 fits, so no Zip64 records are needed.
    put16(out, MEMBERS);
    put16(out, MEMBERS);
    put32(out, static_cast<uint32_t>(dir.size()));
    put32(out, dir_at);
    put16(out, 0);
    DosFile f;
    return f.open_host(path, OpenMode::Write) && f.write(out) && f.close();
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "ktg_bench_zip";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "BENCH.ZIP").string();
    if (!write_archive(path)) {
        std::printf("cannot write %s\n", path.c_str());
        return 1;
    }

    console_test_reset();
    CatalogueLimits& limits = catalogue_limits();
    limits.maxFiles = 16384;
    limits.maxSubdirs = 10;
    limits.maxDisks = 10;
    limits.longestComment = 64;
    if (allocate_catalogue(ALLOC_LEAVE_CONFIG) != 0) {
        std::printf("cannot allocate the catalogue\n");
        return 1;
    }
    settings.extractArchiveComments = 1;
    settings.askBeforeExtracting = 0;
    const std::string pattern = folder.string() + "/*.*";

    double best_zipadd = 1e9, best_unzip = 1e9;
    unsigned listed = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        // Each round starts from an empty catalogue; a second set of 16,000 members would not fit
        // the table.
        free_catalogue_contents();
        create_root_entry();
        // The archive's own record has to be in the catalogue before its members are listed, as in
        // an indexing run.
        FileRecord& r = next_file_slot();
        set_file_name(r, "BENCH", "ZIP");
        commit_file_record();
        auto start = std::chrono::steady_clock::now();
        int result = zipadd(pattern.c_str(), "BENCH.ZIP", 1);
        best_zipadd = std::min(best_zipadd, seconds_since(start));
        // One record is the archive itself, the rest are its members.
        listed = catalogue.fileCount - 1u;
        if (result != 0) {
            std::printf("zipadd answered %d\n", result);
            return 1;
        }

        start = std::chrono::steady_clock::now();
        // The time includes starting the shell and unzip, while zipadd runs inside this process.
        int status = run_program("sh", {"sh", "-c", "unzip -l " + shell_quote(path) + " > /dev/null"});
        best_unzip = std::min(best_unzip, seconds_since(start));
        if (status != 0) {
            std::printf("unzip -l answered %d\n", status);
            return 1;
        }
    }
    std::filesystem::remove_all(folder);

    std::printf("members listed by zipadd: %u\n", listed);
    std::printf("zipadd:   %.2f ms (best of %d)\n", best_zipadd * 1000, ROUNDS);
    std::printf("unzip -l: %.2f ms (best of %d)\n", best_unzip * 1000, ROUNDS);
    // Below 1 zipadd is the faster: 3 ms against 6 ms gives 0.50.
    std::printf("zip: %.2f (target 1.0)\n", best_zipadd / best_unzip);
    return 0;
}
