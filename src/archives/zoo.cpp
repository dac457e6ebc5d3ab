/*
 * Lists the members of a ZOO archive by following a linked chain of directory entries, each of
 * which holds the absolute position of the next. The fixed header is checked first and its archive
 * comment offered to the archive's record; then the walk starts. Failed reads, wrong tags and
 * repeated positions end in report_damage, while other reader codes are passed straight back.
 */
#include "archives/zoo.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint8_t ZOO_TAG[4] = {0xDC, 0xA7, 0xC4, 0xFD};
constexpr std::size_t ARCHIVE_HEADER = 43;
// Just long enough for the last field used: the 13-byte name at offset 38 ends at 51.
constexpr std::size_t DIRECTORY_ENTRY = 51;

// Reads up to 1223 bytes of a comment at an absolute position and offers
// them to the record. False when the comment cannot be read.
bool read_comment(ArchiveRun& run, uint32_t position, unsigned length, FileRecord& target, int& result)
{
    std::vector<char> text(std::min<std::size_t>(length, COMMENT_READ_LIMIT));
    if (!seek_within(run.file, position) || !read_exact(run.file, text.data(), text.size()))
        return false;
    // The return value tells only whether the bytes were read; the outcome of applying them is in
    // result, so callers must test both.
    result = apply_archive_comment(run, target, text.data(), text.size());
    return true;
}

}  // namespace

int zooadd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "zooadd", " is corrupted or not a ZOO archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    uint8_t header[ARCHIVE_HEADER];
    if (!read_exact(file, header, sizeof header) || std::memcmp(header + 20, ZOO_TAG, 4) != 0)
        return report_damage(run);
    const unsigned comment_length = get16(header + 39);
    if (archive_comments_wanted() && comment_length > 0) {
        int result = READER_DONE;
        if (!read_comment(run, get32(header + 35), comment_length, archive_record(run), result))
            return report_damage(run);
        if (result != READER_DONE)
            return result;
    }

    // A chain that comes back to an entry it has passed would never end.
    std::unordered_set<uint32_t> visited;
    uint32_t position = get32(header + 24);
    for (;;) {
        uint8_t entry[DIRECTORY_ENTRY];
        if (!visited.insert(position).second || !seek_within(file, position) ||
            !read_exact(file, entry, sizeof entry) ||
            std::memcmp(entry, ZOO_TAG, 4) != 0)
            return report_damage(run);
        if (get32(entry + 10) == 0)
            return READER_DONE;
        // Taken before the deleted test, so that continue moves on to the next entry.
        position = get32(entry + 6);
        if (entry[30] != 0)
            continue;  // deleted
        // With setting 2 no members are recorded, yet the chain is still walked and damage in it
        // reported.
        if (setting != 2) {
            FileRecord& rec =
                member_record(run, field_text(entry + 38, 13), get16(entry + 14), get16(entry + 16), get32(entry + 20));
            const unsigned member_comment = get16(entry + 36);
            if (archive_comments_wanted() && member_comment > 0) {
                int result = READER_DONE;
                // This moves the file position, which is harmless because each pass seeks to an
                // absolute position first.
                if (!read_comment(run, get32(entry + 32), member_comment, rec, result))
                    return report_damage(run);
                if (result != READER_DONE)
                    return result;
            }
            if (int r = commit_member(); r != READER_DONE)
                return r;
        }
        if (int r = check_member_memory(); r != READER_DONE)
            return r;
    }
}
