/*
 * Walks an ARC-type archive header by header, adds a catalogue record for each member and, when
 * comments are wanted, attaches the texts stored behind the end marker. arcadd places the stream
 * just after the first 1A byte, then repeats: type byte, header, skip the data, next 1A. Type 0
 * ends the walk and leaves the stream where read_end_comments chooses between the two comment
 * layouts. Both layouts find a member by its distance from run.archiveIndex, so members must be
 * committed in file order directly behind the archive's own record.
 */
#include "archives/arc.h"

#include <cstring>
#include <vector>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int ARC_MARK = 0x1A;
// Self-extracting programs keep the archive after a stub of known size.
constexpr int64_t SFX_SMALLEST = 6600;
constexpr int64_t SFX_SEARCH_END = 8700;
constexpr uint8_t PKARC_COMMENT_MARK[4] = {0x50, 0x4B, 0xAA, 0x55};
constexpr std::size_t COMMENT_BLOCK = 32;

bool is_comment_mark(const uint8_t* block)
{
    return std::memcmp(block, PKARC_COMMENT_MARK, 4) == 0;
}

// Finds "?" 00 1A in the search area and leaves the stream after the 1A.
bool find_sfx_archive(DosFile& file)
{
    const int64_t length = file.length();
    if (length < SFX_SMALLEST)
        return false;
    // Two bytes more than the search range, so that a "?" on its last position still has its two
    // followers in the buffer. In a long file the area is 2102 bytes and last is 2100: i stops at
    // 2099 and reads up to index 2101.
    const int64_t end = std::min(length, SFX_SEARCH_END + 2);
    std::vector<uint8_t> area(static_cast<std::size_t>(end - SFX_SMALLEST));
    if (!file.seek(SFX_SMALLEST, FROM_START) || !read_exact(file, area.data(), area.size()))
        return false;
    const std::size_t last = static_cast<std::size_t>(std::min(length, SFX_SEARCH_END) - SFX_SMALLEST);
    for (std::size_t i = 0; i < last && i + 2 < area.size(); ++i) {
        // Skipping all three bytes leaves the stream at the type byte, the same place arcadd
        // reaches in a plain archive after reading its first mark.
        if (area[i] == '?' && area[i + 1] == 0 && area[i + 2] == ARC_MARK)
            return seek_within(file, SFX_SMALLEST + static_cast<int64_t>(i) + 3);
    }
    return false;
}

// PAK extended records: 8-byte heads FE, type, member number, length.
int read_pak_records(ArchiveRun& run)
{
    DosFile& file = run.file;
    std::vector<char> text(COMMENT_READ_LIMIT);
    uint8_t head[8];
    while (read_exact(file, head, sizeof head) && head[0] == 0xFE) {
        const int type = head[1];
        const unsigned member = get16(head + 2);
        const uint32_t length = get32(head + 4);
        if (type == 0)
            break;
        uint32_t unread = length;
        // Number 0 is the archive itself and 1 its first member. With setting 2 no members were
        // committed, so only number 0 passes the test against fileCount.
        const unsigned target = run.archiveIndex + member;
        if (type == 1 && target < catalogue.fileCount) {
            const std::size_t take = std::min<std::size_t>(length, COMMENT_READ_LIMIT);
            if (!read_exact(file, text.data(), take))
                break;
            // What was not read is skipped below, so the next head is found even after a long
            // text: length 2000 reads 1223 bytes and skips 777. Records of other types are skipped
            // whole.
            unread -= static_cast<uint32_t>(take);
            if (int r = apply_archive_comment(run, file_at(target), text.data(), take); r != READER_DONE)
                return r;
        }
        if (!file.buffered_seek(unread, FROM_CURRENT))
            break;
    }
    return READER_DONE;
}

// The comment blocks of the older archivers: a marker block "PK" AA 55
// whose number at 4 points 32 bytes past the end marker when the 32 bytes
// there are the archive comment; member comments follow the marker block.
int read_comment_blocks(ArchiveRun& run, int64_t after_end)
{
    DosFile& file = run.file;
    uint8_t block[COMMENT_BLOCK];
    // Start of the block being examined, kept in step with the reads. With after_end 1000 and the
    // marker in the third block it ends at 1064.
    int64_t mark_at = after_end;
    bool found = false;
    while (read_exact(file, block, sizeof block)) {
        if (is_comment_mark(block)) {
            found = true;
            break;
        }
        mark_at += COMMENT_BLOCK;
    }
    if (!found)
        return READER_DONE;
    // With after_end 1000 the number must be 1032 for the block at 1000 to be taken as the archive
    // comment.
    if (get32(block + 4) == static_cast<uint32_t>(after_end + COMMENT_BLOCK)) {
        uint8_t comment[COMMENT_BLOCK];
        if (seek_within(file, after_end) && read_exact(file, comment, sizeof comment)) {
            if (int r = apply_archive_comment(run, archive_record(run), reinterpret_cast<char*>(comment),
                                              sizeof comment);
                r != READER_DONE)
                return r;
        }
    }
    // Reading the archive comment moved the stream, so it is set again to the first block after
    // the marker.
    if (!seek_within(file, mark_at + COMMENT_BLOCK))
        return READER_DONE;
    // One block belongs to each member, in catalogue order, until the records run out, a block is
    // incomplete or another marker appears. Without committed members the loop does not run.
    for (unsigned target = run.archiveIndex + 1; target < catalogue.fileCount; ++target) {
        if (!read_exact(file, block, sizeof block) || is_comment_mark(block))
            break;
        if (int r = apply_archive_comment(run, file_at(target), reinterpret_cast<char*>(block), sizeof block);
            r != READER_DONE)
            return r;
    }
    return READER_DONE;
}

int read_end_comments(ArchiveRun& run)
{
    if (!archive_comments_wanted())
        return READER_DONE;
    DosFile& file = run.file;
    const int64_t after_end = file.tell();
    uint8_t peek[8];
    // The peek only tells the layouts apart and is undone, since both readers start at after_end.
    // Fewer than 8 bytes left means no comments.
    if (!read_exact(file, peek, sizeof peek) || !seek_within(file, after_end))
        return READER_DONE;
    if (peek[0] == 0xFE)
        return read_pak_records(run);
    return read_comment_blocks(run, after_end);
}

}  // namespace

int arcadd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "arcadd", " is corrupted or not an ARC archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    // An extension starting with E is taken for a self-extracting program. Finding no archive in
    // one is no damage, just another kind of file, so no message is printed.
    if (archive_record(run).ext[0] == 'E') {
        if (!find_sfx_archive(file))
            return READER_NOT_FORMAT;
    } else if (file.get_byte() != ARC_MARK) {
        return report_damage(run);
    }

    for (;;) {
        const int type = file.get_byte();
        if (type < 0 || type >= 128)
            return report_damage(run);
        if (type == 0)
            return read_end_comments(run);
        // The old type-1 header has no original size: its data is stored.
        uint8_t header[27];
        // The four missing bytes are the last field, the original size at offset 23, so the other
        // offsets hold for both forms.
        const std::size_t rest = type == 1 ? 23 : 27;
        if (!read_exact(file, header, rest))
            return report_damage(run);
        const uint32_t stored = get32(header + 13);
        // Setting 2 adds no members, but the walk must go on because the comments lie behind the
        // last one.
        if (setting != 2) {
            const uint32_t original = type == 1 ? stored : get32(header + 23);
            member_record(run, field_text(header, 13), get16(header + 17), get16(header + 19), original);
            if (int r = commit_member(); r != READER_DONE)
                return r;
        }
        if (int r = check_member_memory(); r != READER_DONE)
            return r;
        // Consuming the mark here means each round of the loop starts at a type byte.
        if (!file.buffered_seek(stored, FROM_CURRENT) || file.get_byte() != ARC_MARK)
            return report_damage(run);
    }
}
