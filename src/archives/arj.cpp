#include "archives/arj.h"

#include <algorithm>
#include <vector>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "catalogue/shared.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint8_t ID_LOW = 0x60;
constexpr uint8_t ID_HIGH = 0xEA;
constexpr int64_t SFX_SEARCH_LIMIT = 25000;
constexpr unsigned LARGEST_HEADER = 2600;  // what the archiver itself writes at most
constexpr uint8_t CONTINUES_ON_NEXT_VOLUME = 0x04;
// Fixed part of a member header, up to and including the name position.
constexpr unsigned MEMBER_FIXED_PART = 26;
// Archives made on UNIX hosts (and NeXT) store the member time as seconds
// since 1970 where DOS keeps its date and time words.
constexpr uint8_t HOST_UNIX = 2;
constexpr uint8_t HOST_NEXT = 8;
// Folders stored as entries of their own (file type 3) are no files.
constexpr uint8_t TYPE_DIRECTORY = 3;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// ARJ, or A followed by two digits: the parts of a multi-volume set.
bool arj_extension(const char* ext)
{
    if (ext[0] != 'A')
        return false;
    return (ext[1] == 'R' && ext[2] == 'J' && ext[3] == 0) ||
           (is_digit(ext[1]) && is_digit(ext[2]) && ext[3] == 0);
}

// A self-extractor carries the archive after its program: the archive header
// is the first 60 EA whose header CRC matches, since the program code may
// hold those bytes too.
bool find_sfx_header(DosFile& file, int64_t& start)
{
    const int64_t length = file.length();
    if (length < 2)
        return false;
    const int64_t limit = length <= SFX_SEARCH_LIMIT + 2 ? length - 2 : SFX_SEARCH_LIMIT;
    const int64_t want = std::min<int64_t>(length, limit + 4 + LARGEST_HEADER + 4);
    std::vector<uint8_t> data(static_cast<std::size_t>(want));
    if (!file.seek(0, FROM_START) || !read_exact(file, data.data(), data.size()))
        return false;
    for (std::size_t at = 0; static_cast<int64_t>(at) < limit; ++at) {
        if (data[at] != ID_LOW || at + 4 > data.size() || data[at + 1] != ID_HIGH)
            continue;
        const unsigned size = get16(&data[at + 2]);
        // A size of 0 marks the end of an archive, never its first header.
        if (size == 0 || size > LARGEST_HEADER || at + 4 + size + 4 > data.size())
            continue;
        if (crc32_of(&data[at + 4], size) == get32(&data[at + 4 + size])) {
            start = static_cast<int64_t>(at);
            return file.seek(start, FROM_START);
        }
    }
    return false;
}

// Reads a basic header after its id: the 16-bit size, then that many bytes.
// False on a short read or a wrong id; size 0 (the end) gives an empty header.
bool read_basic_header(DosFile& file, std::vector<uint8_t>& header, int64_t& header_start)
{
    uint8_t head[4];
    if (!read_exact(file, head, sizeof head) || head[0] != ID_LOW || head[1] != ID_HIGH)
        return false;
    header_start = file.tell();
    header.resize(get16(head + 2));
    return read_exact(file, header.data(), header.size());
}

// The zero-terminated text at `at` within the header; false when it has no
// terminator there.
bool header_text(const std::vector<uint8_t>& header, std::size_t at, std::string_view& text)
{
    if (at > header.size())
        return false;
    auto begin = header.begin() + static_cast<std::ptrdiff_t>(at);
    auto nul = std::find(begin, header.end(), 0);
    if (nul == header.end())
        return false;
    text = std::string_view(reinterpret_cast<const char*>(header.data()) + at,
                            static_cast<std::size_t>(nul - begin));
    return true;
}

// Steps over the extended headers after a header CRC: each a 16-bit size,
// the header and its CRC, until a size of 0.
bool skip_extended_headers(DosFile& file)
{
    for (;;) {
        uint8_t size[2];
        if (!read_exact(file, size, sizeof size))
            return false;
        const unsigned n = get16(size);
        if (n == 0)
            return true;
        if (!seek_within(file, file.tell() + n + 4))
            return false;
    }
}

}  // namespace

int arjadd(const char* pattern, const char* name, int setting)
{
    // The dispatch sends every extension beginning with A here; only ARJ and
    // the volume parts are ARJ archives, and nothing else is even opened.
    if (catalogue.fileCount == 0)
        return READER_NOT_FORMAT;
    const char* ext = file_at(catalogue.fileCount - 1u).ext;
    const bool self_extracting = ext[0] == 'E';
    if (!self_extracting && !arj_extension(ext))
        return READER_NOT_FORMAT;

    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "arjadd", " is corrupted or not an ARJ archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;
    if (self_extracting) {
        int64_t start = 0;
        if (!find_sfx_header(file, start))
            return READER_NOT_FORMAT;
    }

    // The main header: its name is the archive's, its comment the archive's.
    std::vector<uint8_t> header;
    int64_t header_start = 0;
    if (!read_basic_header(file, header, header_start) || header.empty())
        return report_damage(run);
    const unsigned fixed = header[0];
    std::string_view archive_name;
    if (fixed == 0 || fixed > header.size() || !header_text(header, fixed, archive_name))
        return report_damage(run);
    const std::size_t used = fixed + archive_name.size() + 1;
    if (header.size() - used > 1) {
        const auto* comment = reinterpret_cast<const char*>(header.data()) + used;
        if (int r = apply_archive_comment(run, archive_record(run), comment, header.size() - used);
            r != READER_DONE)
            return r;
    }
    if (setting == 2)
        return READER_DONE;

    uint32_t data_size = 0;
    for (;;) {
        if (!seek_within(file, header_start + static_cast<int64_t>(header.size()) + 4) ||
            !skip_extended_headers(file) ||
            !seek_within(file, file.tell() + data_size) ||
            !read_basic_header(file, header, header_start))
            return report_damage(run);
        if (header.empty())
            return READER_DONE;
        const unsigned member_fixed = header[0];
        if (member_fixed < MEMBER_FIXED_PART || member_fixed > header.size())
            return report_damage(run);
        // Offsets as in the format's tables, which count the id and size.
        auto field = [&header](unsigned offset) { return &header[offset - 4]; };
        data_size = get32(field(16));
        if ((*field(8) & CONTINUES_ON_NEXT_VOLUME) == 0 && *field(10) != TYPE_DIRECTORY) {
            std::string_view path;
            if (!header_text(header, member_fixed, path))
                return report_damage(run);
            const std::size_t name_at = std::min<std::size_t>(get16(field(28)), path.size());
            std::string_view member = path.substr(name_at);
            member = member.substr(0, std::min(member.size(), COMMENT_READ_LIMIT));
            uint16_t date = get16(field(14));
            uint16_t time = get16(field(12));
            if (*field(7) == HOST_UNIX || *field(7) == HOST_NEXT)
                unix_time_to_dos(get32(field(12)), date, time);
            FileRecord& rec = member_record(run, member, date, time, get32(field(20)));
            if (archive_comments_wanted()) {
                std::string_view comment;
                if (!header_text(header, member_fixed + path.size() + 1, comment))
                    return report_damage(run);
                if (int r = apply_archive_comment(run, rec, comment.data(), comment.size()); r != READER_DONE)
                    return r;
            }
            if (int r = commit_member(); r != READER_DONE)
                return r;
        }
        if (int r = check_member_memory(); r != READER_DONE)
            return r;
    }
}
