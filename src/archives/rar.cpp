/*
 * Walks the chain of blocks in a RAR archive and records each file header that is not a folder,
 * without unpacking anything. distance holds how far the next block lies from the current
 * position, and the seek at the top of the loop uses it, so whatever is read inside a block must
 * be subtracted from it. The walk ends normally when no full block head is left to read.
 */
#include "archives/rar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint8_t MARKER_BLOCK[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr std::size_t BLOCK_HEAD = 7;
constexpr uint8_t ARCHIVE_HEADER = 0x73;
constexpr uint8_t FILE_HEADER = 0x74;
constexpr uint16_t EXTRA_SIZE_FOLLOWS = 0x8000;
constexpr uint16_t DIRECTORY_MASK = 0x00E0;  // all three dictionary bits: a folder
// From the packed size through the attributes.
constexpr std::size_t FILE_FIELDS = 25;
constexpr std::size_t SMALLEST_FILE_HEADER = BLOCK_HEAD + FILE_FIELDS;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool rar_extension(const char* ext)
{
    // The tests stop at the first mismatch, so a short extension is not read past its NUL. RAR and
    // R07 pass; lower case does not.
    if (ext[0] != 'R')
        return false;
    return (ext[1] == 'A' && ext[2] == 'R' && ext[3] == 0) ||
           (is_digit(ext[1]) && is_digit(ext[2]) && ext[3] == 0);
}

}  // namespace

int raradd(const char* pattern, const char* name, int setting)
{
    // The extension of the newest record decides before any file is opened. The count is tested
    // first because 0 - 1u would wrap to a huge index.
    if (catalogue.fileCount == 0 || !rar_extension(file_at(catalogue.fileCount - 1u).ext))
        return READER_NOT_FORMAT;
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "raradd", " is corrupted or not an RAR archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    uint8_t marker[BLOCK_HEAD];
    uint8_t head[BLOCK_HEAD];
    if (!read_exact(file, marker, sizeof marker) || std::memcmp(marker, MARKER_BLOCK, sizeof marker) != 0 ||
        !read_exact(file, head, sizeof head) || head[2] != ARCHIVE_HEADER || get16(head + 5) < BLOCK_HEAD)
        return report_damage(run);

    // Every block is stepped over by its head size (and its data size); a
    // block too small for its own head would point back.
    int64_t distance = get16(head + 5) - static_cast<int64_t>(BLOCK_HEAD);
    std::string member;
    for (;;) {
        if (!file.buffered_seek(distance, FROM_CURRENT))
            return report_damage(run);
        if (!read_exact(file, head, sizeof head))
            return READER_DONE;
        const uint16_t flags = get16(head + 3);
        const unsigned head_size = get16(head + 5);
        if (head_size < BLOCK_HEAD)
            return report_damage(run);
        distance = head_size - static_cast<int64_t>(BLOCK_HEAD);

        if (head[2] != FILE_HEADER) {
            if (flags & EXTRA_SIZE_FOLLOWS) {
                uint8_t extra[4];
                if (!read_exact(file, extra, sizeof extra))
                    return report_damage(run);
                // The four size bytes are already behind the read position: a head of 11 with 100
                // data bytes leaves 4 + 100 - 4 = 100.
                distance += static_cast<int64_t>(get32(extra)) - 4;
            }
            // A head of 7 with an extra size of 0 would give -4 and send the walk backwards.
            if (distance < 0)
                return report_damage(run);
            continue;
        }

        // A file header always carries its packed size, the data that
        // follows the head.
        uint8_t fields[FILE_FIELDS];
        if (!read_exact(file, fields, sizeof fields))
            return report_damage(run);
        const unsigned name_size = get16(fields + 19);
        // The name must lie inside the head. This also keeps distance from going negative below,
        // since kept is at most name_size.
        if (head_size < SMALLEST_FILE_HEADER + name_size)
            return report_damage(run);
        // The unread rest of a longer name stays in distance and is passed over by the next seek.
        const std::size_t kept = std::min<std::size_t>(name_size, COMMENT_READ_LIMIT);
        member.resize(kept);
        if (!read_exact(file, member.data(), kept))
            return report_damage(run);
        // Head 44, name 12 and packed size 1000 give 37 + 1000 - 37, exactly the data.
        distance += static_cast<int64_t>(get32(fields)) - static_cast<int64_t>(FILE_FIELDS + kept);

        if ((flags & DIRECTORY_MASK) != DIRECTORY_MASK) {
            // Unicode names keep an ASCII form before a NUL.
            std::string_view stored(member.data(), std::min(member.size(), std::strlen(member.c_str())));
            member_record(run, after_last_separator(stored, "/\\"), get16(fields + 15), get16(fields + 13),
                          get32(fields + 4));
            if (int r = commit_member(); r != READER_DONE)
                return r;
            if (int r = check_member_memory(); r != READER_DONE)
                return r;
        }
    }
}
