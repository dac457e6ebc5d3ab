#include "archives/lzh.h"

#include <cstring>
#include <string>
#include <vector>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int64_t SFX_SEARCH_LENGTH = 4000;
constexpr unsigned BASE_HEADER = 22;        // through the name length of levels 0 and 1
constexpr unsigned LEVEL2_EXTENSIONS = 24;  // where the first extended header's size lies
constexpr unsigned EXT_FILENAME = 1;
constexpr std::size_t LONGEST_NAME = 255;
// Folders, stored as members of their own.
constexpr char DIRECTORY_METHOD[] = "-lhd-";
// DOS writes \, other systems / or the byte FF.
constexpr std::string_view SEPARATORS("\\/\xFF", 3);

// Self-extractors keep the archive after their program: the first header is
// found by its method text "-lh?-".
bool find_sfx_header(DosFile& file)
{
    const int64_t length = file.length();
    const int64_t limit = std::min(SFX_SEARCH_LENGTH, length - 5);
    if (limit <= 0)
        return false;
    std::vector<uint8_t> data(static_cast<std::size_t>(limit + 5));
    if (!file.seek(0, FROM_START) || !read_exact(file, data.data(), data.size()))
        return false;
    for (std::size_t at = 2; static_cast<int64_t>(at) < limit; ++at) {
        if (data[at] == '-' && data[at + 1] == 'l' && data[at + 2] == 'h' && data[at + 4] == '-')
            return file.seek(static_cast<int64_t>(at) - 2, FROM_START);
    }
    return false;
}

// Walks a chain of extended headers (each: type, data, the next one's size)
// that starts with `first_size` at `at` and must end within `end`. Sets
// `name` from the file-name header wherever it stands. False when a size
// runs past the end or is too small to hold a header.
bool find_name_header(const std::vector<uint8_t>& area, std::size_t at, std::size_t end,
                      unsigned first_size, std::string_view& name)
{
    for (unsigned size = first_size; size != 0;) {
        if (size < 3 || at + size > end)
            return false;
        if (area[at] == EXT_FILENAME)
            name = std::string_view(reinterpret_cast<const char*>(&area[at + 1]), size - 3);
        const unsigned next = get16(&area[at + size - 2]);
        at += size;
        size = next;
    }
    return true;
}

// Level 1 keeps its extended headers at the start of the packed data, whose
// size counts them. Reads them one by one from the stream and takes the name
// from the file-name header.
bool level1_name(DosFile& file, unsigned first_size, uint32_t packed, std::string& name)
{
    std::vector<uint8_t> ext;
    uint64_t used = 0;
    name.clear();
    for (unsigned size = first_size; size != 0;) {
        if (size < 3 || used + size > packed)
            return false;
        ext.resize(size);
        if (!read_exact(file, ext.data(), size))
            return false;
        if (ext[0] == EXT_FILENAME)
            name.assign(reinterpret_cast<const char*>(&ext[1]), size - 3);
        used += size;
        size = get16(&ext[size - 2]);
    }
    return true;
}

}  // namespace

int lzhadd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "lzhadd", " is corrupted or not an LZH archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;
    if (archive_record(run).ext[0] == 'E' && !find_sfx_header(file))
        return READER_NOT_FORMAT;

    const int64_t length = file.length();
    std::vector<uint8_t> header;
    std::string name_store;
    for (;;) {
        const int64_t start = file.tell();
        const int size_byte = file.get_byte();
        // The end mark is a 0 byte; many archivers leave it out.
        if (size_byte == 0 || (size_byte < 0 && start == length && !file.error()))
            return READER_DONE;
        header.assign(BASE_HEADER, 0);
        header[0] = static_cast<uint8_t>(size_byte);
        if (size_byte < 0 || !read_exact(file, &header[1], BASE_HEADER - 1))
            return report_damage(run);

        const unsigned level = header[20];
        const uint32_t packed = get32(&header[7]);
        const uint32_t original = get32(&header[11]);
        std::string_view member;
        uint16_t date = 0, time = 0;
        int64_t next = 0;

        if (level == 0 || level == 1) {
            const unsigned total = static_cast<unsigned>(size_byte) + 2;
            const unsigned name_length = header[21];
            if (total < BASE_HEADER + name_length)
                return report_damage(run);
            header.resize(total);
            if (!read_exact(file, &header[BASE_HEADER], total - BASE_HEADER))
                return report_damage(run);
            member = std::string_view(reinterpret_cast<const char*>(&header[BASE_HEADER]), name_length);
            time = get16(&header[15]);
            date = get16(&header[17]);
            // The packed size of level 1 counts the extended headers after
            // the base header; tools other than DOS's may keep the name there.
            if (level == 1 && name_length == 0 && total >= BASE_HEADER + 2) {
                if (!level1_name(file, get16(&header[total - 2]), packed, name_store))
                    return report_damage(run);
                member = name_store;
            }
            next = start + total + packed;
        } else if (level == 2) {
            const unsigned total = get16(&header[0]);
            if (total < LEVEL2_EXTENSIONS + 2)
                return report_damage(run);
            header.resize(total);
            if (!read_exact(file, &header[BASE_HEADER], total - BASE_HEADER))
                return report_damage(run);
            if (!find_name_header(header, LEVEL2_EXTENSIONS + 2, total, get16(&header[LEVEL2_EXTENSIONS]), member))
                return report_damage(run);
            if (member.size() > LONGEST_NAME)
                return report_damage(run);
            unix_time_to_dos(get32(&header[15]), date, time);
            next = start + total + packed;
        } else {
            return report_damage(run, " header format not recognized or not an LZH archive\n");
        }

        member = after_last_separator(member, SEPARATORS);
        if (std::memcmp(&header[2], DIRECTORY_METHOD, 5) != 0) {
            member_record(run, member, date, time, original);
            if (int r = commit_member(); r != READER_DONE)
                return r;
        }
        if (!seek_within(file, next))
            return report_damage(run);
    }
}
