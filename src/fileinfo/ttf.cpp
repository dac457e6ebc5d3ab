/*
 * Finds a TrueType font's full name in two hops: the table directory at the start of the file
 * gives the offset of the "name" table, and a record in that table tells where the text lies. A
 * font without a matching Macintosh record is rejected.
 */
#include <cstring>
#include <string>

#include "catalogue/helpers.h"
#include "catalogue/shared.h"
#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr unsigned MAX_TABLES = 40;
constexpr uint16_t PLATFORM_MACINTOSH = 1;
constexpr uint16_t NAME_FULL = 4;

// The full font name of the Macintosh name records (all fields big-endian).
bool describe(InfoReader& in, std::string& out)
{
    uint8_t offsets[12];
    if (!in.read_exact(offsets, sizeof offsets))
        return false;
    unsigned tables = be16(offsets + 4);
    if (tables > MAX_TABLES)
        tables = MAX_TABLES;
    // -1 stands for not found; the 64-bit type keeps it apart from every 32-bit offset.
    int64_t name_table = -1;
    for (unsigned i = 0; i < tables; ++i) {
        uint8_t entry[16];
        if (!in.read_exact(entry, sizeof entry))
            return false;
        if (std::memcmp(entry, "name", 4) == 0) {
            name_table = be32(entry + 8);
            break;
        }
    }
    if (name_table < 0)
        return false;

    uint8_t header[6];
    if (!in.seek_to(name_table) || !in.read_exact(header, sizeof header))
        return false;
    unsigned records = be16(header + 2);
    unsigned storage = be16(header + 4);
    for (unsigned i = 0; i < records; ++i) {
        uint8_t r[12];
        if (!in.read_exact(r, sizeof r))
            return false;
        // A record has its platform at 0, name id at 6, text length at 8 and text offset at 10.
        if (be16(r) != PLATFORM_MACINTOSH || be16(r + 6) != NAME_FULL)
            continue;
        std::size_t length = be16(r + 8);
        if (length > LINE_BUFFER_SIZE - 1)
            length = LINE_BUFFER_SIZE - 1;
        std::string text(length, '\0');
        // Offsets nest: a table at 1000, storage at 78 and a text at 20 give 1098. The seek loses
        // the place in the record list, which does no harm because the first match returns either
        // way.
        if (!in.seek_to(name_table + storage + be16(r + 10)) ||
            !in.read_exact(text.data(), length))
            return false;
        // The name ends at the first NUL, if the text holds one.
        text.resize(std::strlen(text.c_str()));
        trim_trailing_blanks(text);
        out = text + " TrueType font";
        return true;
    }
    return false;
}

}  // namespace

int ttfadd(const char* pattern, const char* name, int)
{
    return describe_file("ttfadd", " is corrupted or not a TrueType font\n", pattern, name, describe, MemoryCheck::None);
}
