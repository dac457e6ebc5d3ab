/*
 * Records the members of an archive by following a chain of forward distances from entry to entry,
 * without reading the packed data. A bad archive header is reported as damage, while the chain
 * simply ends.
 */
#include "archives/hap.h"

#include <cstring>

#include "archives/archive_common.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint8_t ARCHIVE_SIGNATURE[4] = {0x91, 0x33, 0x48, 0x46};
constexpr uint8_t ENTRY_SIGNATURE[4] = {0x8E, 0x68, 0x4A, 0x57};
constexpr std::size_t ARCHIVE_HEADER = 15;
constexpr std::size_t ENTRY = 40;

}  // namespace

int hapadd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "hapadd", " is corrupted or not an Hap&Pah archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    uint8_t header[ARCHIVE_HEADER];
    if (!read_exact(file, header, sizeof header) || std::memcmp(header, ARCHIVE_SIGNATURE, 4) != 0)
        return report_damage(run);
    // Each distance leads forward from the end of what was just read.
    uint32_t distance = get32(header + 4);
    for (;;) {
        uint8_t entry[ENTRY];
        // No member count is consulted, so a failed seek, a short read or a different signature
        // each end the list as success.
        if (!file.buffered_seek(distance, FROM_CURRENT) || !read_exact(file, entry, sizeof entry) ||
            std::memcmp(entry, ENTRY_SIGNATURE, 4) != 0)
            return READER_DONE;
        // The time word at 18 is stored before the date word at 20, but member_record takes the
        // date first.
        member_record(run, field_text(entry + 26, 14), get16(entry + 20), get16(entry + 18), get32(entry + 22));
        if (int r = commit_member(); r != READER_DONE)
            return r;
        distance = get32(entry + 4);
    }
}
