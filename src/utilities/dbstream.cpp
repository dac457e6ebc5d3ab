/*
 * Turns catalogue database files into neutral records and back, one record at a time, with every
 * number stored low byte first. The reader's open() learns the variant and the release from the
 * header, and these two flags then fix the width of the numbers and the presence of a category
 * marker in all later reads. Nothing in a record tells its kind, so a caller must read exactly the
 * counted disks, then the subdirectories, then the files. The writer takes its variant from
 * write_header(), which therefore comes first, and it remembers a failed write until the next
 * open().
 */
#include "utilities/dbstream.h"

#include <cstring>
#include <string_view>

namespace {

// The catalogue's line rule: bytes up to a line feed or until `size` bytes
// were read; at the limit the last byte read gives way to the terminator.
// False at end of file before a line feed.
bool read_limited_line(DosFile& f, std::string& out, std::size_t size)
{
    out.clear();
    for (std::size_t n = 0; n < size; ++n) {
        int c = f.get_byte();
        if (c < 0)
            return false;
        if (c == '\n')
            return true;
        out.push_back(static_cast<char>(c));
    }
    // No line feed came within the limit: with size 9, nine bytes have left the file and eight are
    // kept. The rest of the line stays unread.
    out.pop_back();
    return true;
}

// Put together from single bytes, so the host's byte order and the alignment of p do not matter:
// 34 12 (hex) gives 0x1234.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit after moving up 24 bits.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies a NUL-terminated field of a record, dropping whatever followed the
// terminator; a field without one is cut to leave room for it.
void copy_field(char* dest, const uint8_t* src, std::size_t width)
{
    std::memset(dest, 0, width);
    for (std::size_t i = 0; i + 1 < width && src[i] != 0; ++i)
        dest[i] = static_cast<char>(src[i]);
}

// A text as one line of the file: whatever follows a line feed in it would
// be read as the next record.
std::string_view one_line(const std::string& text)
{
    // Without a line feed find() gives npos and the whole text is taken. The view points into
    // `text`, which must outlive it.
    return std::string_view(text).substr(0, text.find('\n'));
}

}  // namespace

int StreamReader::open(const std::string& dos_name)
{
    // Clears what an earlier open() left, so a failure below does not show the flags or counts of
    // the previous file.
    wide_ = release1_ = false;
    counts_ = {};
    if (!file_.open(dos_name, OpenMode::Read))
        return STREAM_CANT_OPEN;
    std::string magic;
    // Nine bytes are the eight letters of the magic and its line feed, which leaves the file at
    // the start of the version line.
    if (!read_limited_line(file_, magic, 9))
        return STREAM_NOT_DATABASE;
    if (magic == "KATALOGW")
        wide_ = true;
    else if (magic != "KATALOGR")
        return STREAM_NOT_DATABASE;
    if (!read_limited_line(file_, version_, 7))
        return STREAM_READ_ERROR;
    // Only the first character decides, so a version line of "1.5" means release 1, and an empty
    // line does not.
    release1_ = !version_.empty() && version_[0] == '1';
    if (wide_) {
        if (!read_u32(counts_.disks) || !read_u32(counts_.subdirs) || !read_u32(counts_.files))
            return STREAM_READ_ERROR;
    } else {
        uint16_t d, s, f;
        if (!read_u16(d) || !read_u16(s) || !read_u16(f))
            return STREAM_READ_ERROR;
        counts_ = {d, s, f};
    }
    return STREAM_OK;
}

bool StreamReader::counts_plausible() const
{
    int64_t length = file_.length();
    if (length < 0)
        return false;
    // Least sizes: a disk record, a subdirectory record with an empty path,
    // a file record with two blank markers (one in release-1 files).
    uint64_t disk = wide_ ? 28 : 26;
    uint64_t subdir = (wide_ ? 4 : 2) + 1;
    uint64_t file = (wide_ ? 29 : 25) + (release1_ ? 1 : 2);
    // The sum cannot wrap in 64 bits, as the counts are below 2^32 and the sizes at most 31. A
    // narrow file with 1 disk, 1 subdirectory and 10 files needs at least 26 + 3 + 270 = 299
    // bytes; the header is left out of the reckoning.
    uint64_t least = disk * counts_.disks + subdir * counts_.subdirs + file * counts_.files;
    return least <= static_cast<uint64_t>(length);
}

bool StreamReader::read_u16(uint16_t& v)
{
    uint8_t b[2];
    if (file_.read(b, 2) != 2)
        return false;
    v = get16(b);
    return true;
}

bool StreamReader::read_u32(uint32_t& v)
{
    uint8_t b[4];
    if (file_.read(b, 4) != 4)
        return false;
    v = get32(b);
    return true;
}

bool StreamReader::read_line_to_end(std::string& out, std::size_t keep)
{
    out.clear();
    for (;;) {
        int c = file_.get_byte();
        if (c < 0)
            return false;
        if (c == '\n')
            return true;
        if (out.size() < keep)
            out.push_back(static_cast<char>(c));
    }
}

bool StreamReader::read_disk(StreamDisk& disk)
{
    uint8_t b[28];
    std::size_t size = wide_ ? 28 : 26;
    if (file_.read(b, size) != size)
        return false;
    std::memcpy(disk.name, b, 11);
    disk.totalBytes = get32(b + 11);
    disk.freeBytes = get32(b + 15);
    // The layouts part at byte 19: the file count takes four bytes in a wide file and two in a
    // narrow one. Moving p past it lets the remaining fields share their offsets.
    const uint8_t* p = b + 19;
    if (wide_) {
        disk.fileCount = get32(p);
        p += 4;
    } else {
        disk.fileCount = get16(p);
        p += 2;
    }
    disk.subdirCount = get16(p);
    disk.dateIndexed = get16(p + 2);
    disk.bootable = static_cast<char>(p[4]);
    return true;
}

bool StreamReader::read_subdir(StreamSubdir& subdir)
{
    if (wide_) {
        if (!read_u32(subdir.diskIndex))
            return false;
    } else {
        uint16_t d;
        if (!read_u16(d))
            return false;
        subdir.diskIndex = d;
    }
    return read_line_to_end(subdir.path, STREAM_MAX_PATH);
}

bool StreamReader::read_file(StreamFile& rec)
{
    uint8_t b[29];
    std::size_t size = wide_ ? 29 : 25;
    if (file_.read(b, size) != size)
        return false;
    copy_field(rec.name, b, 9);
    copy_field(rec.ext, b + 9, 4);
    rec.date = get16(b + 13);
    rec.time = get16(b + 15);
    rec.size = get32(b + 17);
    if (wide_) {
        uint32_t word = get32(b + 21);
        rec.member = (word & 0x80000000u) != 0;
        rec.disk = word & 0x7FFFFFFFu;
        rec.parent = get32(b + 25);
    } else {
        uint16_t word = get16(b + 21);
        // The top bit is the member flag and the rest the disk number: 0x8003 is a member on disk
        // 3.
        rec.member = (word & 0x8000u) != 0;
        rec.disk = word & 0x7FFFu;
        rec.parent = get16(b + 23);
    }
    // Any marker but a blank announces a line: a stray byte there means the
    // line follows all the same, and reading it keeps the records in step.
    int marker = file_.get_byte();
    if (marker < 0)
        return false;
    rec.hasComment = marker != ' ';
    rec.comment.clear();
    if (rec.hasComment && !read_line_to_end(rec.comment, STREAM_MAX_COMMENT))
        return false;
    // Cleared for release 1 too, where no marker follows, so a record object used again does not
    // keep the category of the record before.
    rec.hasCategory = false;
    rec.category.clear();
    if (!release1_) {
        marker = file_.get_byte();
        if (marker < 0)
            return false;
        rec.hasCategory = marker != ' ';
        if (rec.hasCategory && !read_line_to_end(rec.category, STREAM_MAX_CATEGORY))
            return false;
    }
    return true;
}

bool StreamWriter::open(const std::string& dos_name)
{
    failed_ = false;
    return file_.open(dos_name, OpenMode::Write);
}

bool StreamWriter::put(const void* data, std::size_t n)
{
    // A failure sticks: later puts write nothing and answer false. That is why the write functions
    // can make several puts unchecked and look at failed_ once at the end.
    if (failed_ || !file_.write(data, n))
        failed_ = true;
    return !failed_;
}

bool StreamWriter::put_u16(uint16_t v)
{
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return put(b, 2);
}

bool StreamWriter::put_u32(uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return put(b, 4);
}

bool StreamWriter::write_header(bool wide, const std::string& version, const StreamCounts& counts)
{
    wide_ = wide;
    // The version may have at most six characters, because open() takes no more than seven bytes
    // for that line, line feed included.
    std::string head = std::string(wide ? "KATALOGW" : "KATALOGR") + "\n" + version + "\n";
    put(head.data(), head.size());
    if (wide) {
        put_u32(counts.disks);
        put_u32(counts.subdirs);
        put_u32(counts.files);
    } else {
        // The casts keep only the low 16 bits, so the caller must choose the wide variant for
        // larger counts.
        put_u16(static_cast<uint16_t>(counts.disks));
        put_u16(static_cast<uint16_t>(counts.subdirs));
        put_u16(static_cast<uint16_t>(counts.files));
    }
    return !failed_;
}

bool StreamWriter::write_disk(const StreamDisk& disk)
{
    // Goes out field by field, since the struct may hold padding and the file count changes width.
    // The narrow record is 11 + 4 + 4 + 2 + 2 + 2 + 1 = 26 bytes, just what read_disk() takes.
    put(disk.name, 11);
    put_u32(disk.totalBytes);
    put_u32(disk.freeBytes);
    if (wide_)
        put_u32(disk.fileCount);
    else
        put_u16(static_cast<uint16_t>(disk.fileCount));
    put_u16(disk.subdirCount);
    put_u16(disk.dateIndexed);
    put(&disk.bootable, 1);
    return !failed_;
}

bool StreamWriter::write_subdir(const StreamSubdir& subdir)
{
    if (wide_)
        put_u32(subdir.diskIndex);
    else
        put_u16(static_cast<uint16_t>(subdir.diskIndex));
    std::string_view path = one_line(subdir.path);
    put(path.data(), path.size());
    // This answer covers the puts above as well, because put() stays false after a failure.
    return put("\n", 1);
}

bool StreamWriter::write_file(const StreamFile& rec)
{
    // The zero fill supplies the bytes after a short name or extension, and b[8] and b[12] stay 0
    // as terminators.
    uint8_t b[29] = {};
    for (int i = 0; i < 8 && rec.name[i]; ++i)
        b[i] = static_cast<uint8_t>(rec.name[i]);
    for (int i = 0; i < 3 && rec.ext[i]; ++i)
        b[9 + i] = static_cast<uint8_t>(rec.ext[i]);
    b[13] = static_cast<uint8_t>(rec.date);
    b[14] = static_cast<uint8_t>(rec.date >> 8);
    b[15] = static_cast<uint8_t>(rec.time);
    b[16] = static_cast<uint8_t>(rec.time >> 8);
    for (int i = 0; i < 4; ++i)
        b[17 + i] = static_cast<uint8_t>(rec.size >> (8 * i));
    std::size_t size;
    if (wide_) {
        uint32_t word = (rec.disk & 0x7FFFFFFFu) | (rec.member ? 0x80000000u : 0);
        for (int i = 0; i < 4; ++i) {
            b[21 + i] = static_cast<uint8_t>(word >> (8 * i));
            b[25 + i] = static_cast<uint8_t>(rec.parent >> (8 * i));
        }
        size = 29;
    } else {
        // The mask keeps a large disk number from setting the flag bit by itself.
        uint16_t word = static_cast<uint16_t>((rec.disk & 0x7FFFu) | (rec.member ? 0x8000u : 0));
        b[21] = static_cast<uint8_t>(word);
        b[22] = static_cast<uint8_t>(word >> 8);
        b[23] = static_cast<uint8_t>(rec.parent);
        b[24] = static_cast<uint8_t>(rec.parent >> 8);
        size = 25;
    }
    put(b, size);
    // The flag decides, not the text: an empty comment with the flag set becomes C and an empty
    // line, and reads back as present.
    if (rec.hasComment) {
        std::string_view text = one_line(rec.comment);
        put("C", 1);
        put(text.data(), text.size());
        put("\n", 1);
    } else {
        put(" ", 1);
    }
    if (rec.hasCategory) {
        std::string_view text = one_line(rec.category);
        put("C", 1);
        put(text.data(), text.size());
        put("\n", 1);
    } else {
        put(" ", 1);
    }
    return !failed_;
}

bool StreamWriter::close()
{
    // The file is closed even after a failed write, and that earlier failure still makes the
    // answer false.
    bool ok = file_.close();
    return ok && !failed_;
}
