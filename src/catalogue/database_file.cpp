// The database file format and the load and save steps that follow the
// name prompt.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/database.h"
#include "catalogue/version.h"
#include "config/line_io.h"
#include "config/settings.h"
#include "console/console.h"
#include "platform/critical.h"
#include "platform/file.h"
#include "platform/safe_write.h"

// ---- codec ------------------------------------------------------------------

int db_read_header(ByteReader& in, DbHeader& h)
{
    // An empty file, or one that ends inside its first line, is no database
    // at all; only a complete magic word followed by too little is short.
    std::string line;
    // The limit counts the terminator, so 9 leaves room for the eight letters of the magic word.
    const bool complete = in.read_line(line, 9);
    if (line == DB_MAGIC_WIDE)
        h.wide = true;
    else if (line == DB_MAGIC)
        h.wide = false;
    else
        return DB_NOT_KATALOGR;
    // h.wide is already set at this point, so a caller can tell a wide file even when the result
    // is DB_SHORT.
    if (!complete)
        return DB_SHORT;
    if (!in.read_line(h.version, 7))
        return DB_SHORT;
    // A version line such as "1.2" sets release1. The caller must pass it on to db_read_file,
    // whose record layout depends on it.
    h.release1 = !h.version.empty() && h.version[0] == '1';
    if (h.wide) {
        if (!in.read_u32(h.diskCount) || !in.read_u32(h.subdirCount) || !in.read_u32(h.fileCount))
            return DB_SHORT;
    } else {
        uint16_t a, b, c;
        if (!in.read_u16(a) || !in.read_u16(b) || !in.read_u16(c))
            return DB_SHORT;
        h.diskCount = a;
        h.subdirCount = b;
        h.fileCount = c;
    }
    return DB_OK;
}

// In a narrow header the counts must fit 16 bits, because the casts keep only the low half: 65536
// would be written as 0.
void db_put_header(std::string& out, const DbHeader& h)
{
    out += h.wide ? DB_MAGIC_WIDE : DB_MAGIC;
    out += '\n';
    put_line_text(out, h.version, 6);
    if (h.wide) {
        put_u32(out, h.diskCount);
        put_u32(out, h.subdirCount);
        put_u32(out, h.fileCount);
    } else {
        put_u16(out, static_cast<uint16_t>(h.diskCount));
        put_u16(out, static_cast<uint16_t>(h.subdirCount));
        put_u16(out, static_cast<uint16_t>(h.fileCount));
    }
}

int db_read_disk(ByteReader& in, bool wide, DbDisk& d)
{
    // The name is read as a line of at most 11 characters: a line feed in
    // it ends it early (and shifts what follows, as it always has).
    int n = 0;
    while (n < VOLUME_NAME_LENGTH) {
        int c = in.get();
        if (c < 0)
            return DB_SHORT;
        if (c == '\n')
            break;
        d.name[n++] = static_cast<char>(c);
    }
    // A name ended early by a line feed is padded to full width: "BACKUP" gets five blanks.
    while (n < VOLUME_NAME_LENGTH)
        d.name[n++] = ' ';
    d.name[VOLUME_NAME_LENGTH] = 0;

    unsigned char b[17];
    // The rest of the record after the 11 name bytes: 11 + 15 = 26 bytes narrow, 11 + 17 = 28
    // wide.
    const std::size_t size = wide ? 17 : 15;
    if (!in.read(b, size))
        return DB_SHORT;
    auto u16 = [&](int o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); };
    // Each byte is widened to unsigned before the shift, since a high byte of 0x80 or more shifted
    // by 24 does not fit a signed int.
    auto u32 = [&](int o) {
        return static_cast<uint32_t>(b[o]) | (static_cast<uint32_t>(b[o + 1]) << 8) |
               (static_cast<uint32_t>(b[o + 2]) << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
    };
    d.totalBytes = u32(0);
    d.freeBytes = u32(4);
    // The offset moves with the width of the file count. Narrow: count at 8, subdirectories at 10,
    // date at 12, boot flag at 14. Wide: the last three sit at 12, 14 and 16.
    int o = 8;
    if (wide) {
        d.fileCount = u32(o);
        o += 4;
    } else {
        d.fileCount = u16(o);
        o += 2;
    }
    d.subdirCount = u16(o);
    d.dateIndexed = u16(o + 2);
    d.bootable = static_cast<char>(b[o + 4]);
    return DB_OK;
}

void db_put_disk(std::string& out, bool wide, const DbDisk& d)
{
    char name[VOLUME_NAME_LENGTH];
    std::memset(name, ' ', sizeof name);
    // The name ends at its NUL or after 11 characters, and the blanks set above fill the rest. No
    // line feed follows it, because db_read_disk stops after 11 characters without consuming one.
    std::size_t len = strnlen(d.name, VOLUME_NAME_LENGTH);
    std::memcpy(name, d.name, len);
    out.append(name, sizeof name);
    put_u32(out, d.totalBytes);
    put_u32(out, d.freeBytes);
    if (wide)
        put_u32(out, d.fileCount);
    else
        put_u16(out, static_cast<uint16_t>(d.fileCount));
    put_u16(out, d.subdirCount);
    put_u16(out, d.dateIndexed);
    out += d.bootable;
}

int db_read_subdir(ByteReader& in, bool wide, DbSubdir& s)
{
    if (wide) {
        if (!in.read_u32(s.diskIndex))
            return DB_SHORT;
    } else {
        uint16_t v;
        if (!in.read_u16(v))
            return DB_SHORT;
        s.diskIndex = v;
    }
    return in.read_line(s.path, DB_PATH_LIMIT) ? DB_OK : DB_SHORT;
}

void db_put_subdir(std::string& out, bool wide, const DbSubdir& s)
{
    if (wide)
        put_u32(out, s.diskIndex);
    else
        put_u16(out, static_cast<uint16_t>(s.diskIndex));
    // One less than the limit used by db_read_subdir, whose 255 includes the terminator.
    put_line_text(out, s.path, DB_PATH_LIMIT - 1);
}

namespace {

// A marker byte: 'C' (text follows), anything else none; 0xFF and the end of
// the file end the records.
int read_marker(ByteReader& in, bool& present)
{
    int c = in.get();
    if (c < 0 || c == 0xFF)
        return DB_SHORT;
    // A byte other than 'C' is consumed and means no text. db_put_file writes a blank for that
    // case.
    present = c == 'C';
    return DB_OK;
}

}  // namespace

// Reads the fixed part, then the comment, then the category. A successful call overwrites every
// field of f, so one DbFile can serve a whole loop. After DB_SHORT it may hold parts of two
// records.
int db_read_file(ByteReader& in, bool wide, bool release1, DbFile& f, std::size_t comment_limit)
{
    unsigned char b[DB_WIDE_FILE_FIXED_SIZE];
    const std::size_t size = wide ? DB_WIDE_FILE_FIXED_SIZE : DB_FILE_FIXED_SIZE;
    if (!in.read(b, size))
        return DB_SHORT;
    std::memcpy(f.name, b, 9);
    // The last byte of each field is forced to NUL, so a name or extension that fills its field in
    // the file still ends inside the array.
    f.name[8] = 0;
    std::memcpy(f.ext, b + 9, 4);
    f.ext[3] = 0;
    auto u16 = [&](int o) { return static_cast<uint16_t>(b[o] | (b[o + 1] << 8)); };
    auto u32 = [&](int o) {
        return static_cast<uint32_t>(b[o]) | (static_cast<uint32_t>(b[o + 1]) << 8) |
               (static_cast<uint32_t>(b[o + 2]) << 16) | (static_cast<uint32_t>(b[o + 3]) << 24);
    };
    f.date = u16(13);
    f.time = u16(15);
    f.size = u32(17);
    if (wide) {
        uint32_t word = u32(21);
        // The top bit of the disk word is the member flag and the rest is the disk number:
        // 0x80000005 is a member on disk 5. The narrow form does the same with 0x8005.
        f.member = (word & 0x80000000u) != 0;
        f.disk = word & 0x7FFFFFFFu;
        f.parent = u32(25);
    } else {
        uint16_t word = u16(21);
        f.member = (word & ARCHIVE_MEMBER) != 0;
        f.disk = word & DISK_NUMBER_MASK;
        f.parent = u16(23);
    }

    bool present = false;
    if (read_marker(in, present) != DB_OK)
        return DB_SHORT;
    f.comment.clear();
    if (present && !in.read_line(f.comment, comment_limit))
        return DB_SHORT;
    // A 'C' followed by an empty line counts as no comment, so the flag comes from the text and
    // not from the marker.
    f.hasComment = !f.comment.empty();

    f.category.clear();
    f.hasCategory = false;
    // Release 1 records end after the comment. Reading a marker here would swallow the first byte
    // of the next record and shift all that follow.
    if (!release1) {
        if (read_marker(in, present) != DB_OK)
            return DB_SHORT;
        if (present && !in.read_line(f.category, DB_CATEGORY_LIMIT))
            return DB_SHORT;
        f.hasCategory = !f.category.empty();
    }
    return DB_OK;
}

// The category marker is written even when there is no category. The header written with these
// records must therefore not have a version starting with '1', or db_read_file would skip that
// byte and lose its place.
void db_put_file(std::string& out, bool wide, const DbFile& f)
{
    // Starts as zeros, so short names are NUL-filled and both terminators are in place: name in
    // bytes 0 to 8, extension in 9 to 12.
    char fixed[13] = {};
    std::memcpy(fixed, f.name, strnlen(f.name, 8));
    std::memcpy(fixed + 9, f.ext, strnlen(f.ext, 3));
    out.append(fixed, 13);
    put_u16(out, f.date);
    put_u16(out, f.time);
    put_u32(out, f.size);
    if (wide) {
        put_u32(out, (f.disk & 0x7FFFFFFFu) | (f.member ? 0x80000000u : 0));
        put_u32(out, f.parent);
    } else {
        put_u16(out, static_cast<uint16_t>((f.disk & DISK_NUMBER_MASK) | (f.member ? ARCHIVE_MEMBER : 0)));
        put_u16(out, static_cast<uint16_t>(f.parent));
    }
    if (f.hasComment && !f.comment.empty()) {
        out += 'C';
        put_line_text(out, f.comment, DB_COMMENT_LIMIT - 1);
    } else {
        out += ' ';
    }
    if (f.hasCategory && !f.category.empty()) {
        out += 'C';
        put_line_text(out, f.category, DB_CATEGORY_LIMIT - 1);
    } else {
        out += ' ';
    }
}

std::string replace_extension(const std::string& name, const char* ext)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':')
            start = i + 1;
    // Only a dot in the last path part starts an extension. "C:\DATA.V1\LIST" with ".BAK" becomes
    // "C:\DATA.V1\LIST.BAK", while "A.B.DIR" becomes "A.B.BAK".
    std::size_t dot = name.rfind('.');
    std::string base = (dot != std::string::npos && dot >= start) ? name.substr(0, dot) : name;
    return base + ext;
}
