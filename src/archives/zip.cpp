#include "archives/zip.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archives/explode.h"
#include "archives/inflate.h"
#include "archives/unshrink.h"
#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "catalogue/shared.h"
#include "config/settings.h"
#include "console/console.h"
#include "editing/comment_merge.h"
#include "indexing/reader.h"
#include "platform/cp437.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "selection/filespec.h"

namespace {

constexpr int SEARCH_BLOCK = 512;
constexpr int SEARCH_OVERLAP = 4;
constexpr int SEARCH_TRIES = 8;
constexpr int END_RECORD_SIZE = 22;
constexpr int CENTRAL_HEADER_SIZE = 46;
constexpr int LOCAL_HEADER_SIZE = 30;
constexpr unsigned MAX_NAME_LENGTH = 512;
constexpr uint32_t MAX_TEXT = LINE_BUFFER_SIZE - 1;  // 1223

// Settings value of "Apply FILE_ID.DIZ contents as comment to".
enum : int { FILE_ID_NONE = 0, FILE_ID_MEMBER = 1, FILE_ID_ARCHIVE = 2 };

// General purpose flags.
enum : int { FLAG_ENCRYPTED = 1, FLAG_DATA_DESCRIPTOR = 8, FLAG_UTF8 = 0x800 };
constexpr uint8_t HOST_UNIX = 3;

uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p)
{
    return le16(p) | static_cast<uint32_t>(le16(p + 2)) << 16;
}

bool is_signature(const uint8_t* p, uint8_t a, uint8_t b)
{
    return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b;
}

struct ZipRun {
    const char* name = nullptr;  // the archive's file name, for messages
    std::string path;            // as opened, for reopening after a disk change
    DosFile file;
    unsigned archive = 0;        // index of the archive's own record
    int setting = 1;
    int result = READER_DONE;

    int disk = 0;                // the disk of the set now in the drive
    int original_disk = 0;       // the disk the archive was found on
    bool multi_disk = false;
    bool continues = false;      // the directory may go on on the next disk

    bool have_file_id = false;
    int file_id_disk = 0;
    uint32_t file_id_offset = 0;
    uint32_t file_id_csize = 0;  // from the directory, for streamed archives
    uint32_t file_id_usize = 0;
    unsigned file_id_target = 0;

    bool reopen(int wanted)
    {
        file.close();
        std::string part = multi_disk && wanted != original_disk ? zip_part_path(path, wanted) : path;
        if (part != path && !dos_file_exists(part))
            part = path;
        return file.open(part, OpenMode::Read);
    }

    // Asks for the next disk when a read of the directory comes back
    // short; only one change is possible per archive.
    bool read(void* dest, std::size_t n)
    {
        std::size_t got = file.read(dest, n);
        if (got == n)
            return true;
        if (!continues || file.error())
            return false;
        file.close();
        put_text(std::string("\vZIP file directory for ") + name + " spans disks, insert next disk\n");
        put_text("Hit space when ready, any other to stop indexing: ");
        KeyCode key = get_key();
        put_text("\n");
        if (key != KC_SPACE) {
            stop_requested = 1;
            return false;
        }
        continues = false;
        if (!reopen(disk + 1))
            return false;
        ++disk;
        return file.read(static_cast<uint8_t*>(dest) + got, n - got) == n - got;
    }

    // Steps over directory bytes the same way (extra fields, the rest of a
    // comment), so a skip that crosses into the next disk lands right.
    bool skip(uint32_t n)
    {
        if (n == 0)
            return true;
        if (!continues)
            return buffered_seek(file, n, FROM_CURRENT);
        uint8_t scratch[512];
        while (n > 0) {
            uint32_t step = std::min<uint32_t>(n, sizeof scratch);
            if (!read(scratch, step))
                return false;
            n -= step;
        }
        return true;
    }

    void damaged()
    {
        result = READER_DAMAGED;
        put_text(std::string("\v") + path +
                 " is corrupted, continued on another disk or not a ZIP archive\n");
    }

    // Answers false when memory ran out: the caller then stops.
    bool apply_text(std::size_t length, unsigned record)
    {
        return merge_comment(std::string_view(lineBuffer, length), file_at(record)) == 0;
    }

    void out_of_memory()
    {
        result = READER_STOPPED;
        show_message("Out of memory in zipadd");
        stop_requested = 1;
    }
};

enum Outcome { GO_ON, DAMAGED, STOPPED };

// Steps 3 and 4: the end record, searched backwards in overlapping blocks
// from the end of the file. Fills `record` with its 22 bytes and `at` with
// its position; false when none was found.
bool find_end_record(DosFile& file, uint8_t* record, int64_t& at)
{
    int64_t length = file.length();
    if (length < END_RECORD_SIZE)
        return false;
    // Priming the buffer with the tail makes the block reads below moves
    // inside it.
    file.seek(std::max<int64_t>(0, length - static_cast<int64_t>(DosFile::BUFFER_SIZE)), FROM_START);
    file.get_byte();

    uint8_t block[SEARCH_BLOCK];
    int64_t end = length;
    int64_t start = std::max<int64_t>(0, end - SEARCH_BLOCK);
    for (int tries = 0; tries < SEARCH_TRIES; ++tries) {
        if (!buffered_seek(file, start, FROM_START))
            return false;
        int n = static_cast<int>(file.read(block, static_cast<std::size_t>(end - start)));
        int found = -1;
        for (int i = n - 4; i >= 0; --i) {
            if (is_signature(block + i, 5, 6)) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            if (n - found >= END_RECORD_SIZE) {
                std::memcpy(record, block + found, END_RECORD_SIZE);
                at = start + found;
                return true;
            }
            // Too little of the record in this block: read the block again
            // from the signature. A record cut off by the end of the file
            // is no record; the search goes on before it.
            int64_t sig = start + found;
            if (sig + END_RECORD_SIZE <= length) {
                start = sig;
                end = std::min<int64_t>(length, sig + SEARCH_BLOCK);
                continue;
            }
            end = sig + 3;
        } else {
            if (start == 0)
                return false;
            end = start + SEARCH_OVERLAP;
        }
        start = std::max<int64_t>(0, end - SEARCH_BLOCK);
        if (end <= 0)
            return false;
    }
    return false;
}

// Where the directory ends: at the end record, or before the Zip64 end
// record and its locator when a writer put them in between (it does for
// large archives, and always with zip -fz). Then the directory's size may
// be given only there.
int64_t directory_end(DosFile& file, int64_t end_at, uint32_t& directory_size)
{
    constexpr int ZIP64_RECORD = 56;
    constexpr int ZIP64_LOCATOR = 20;
    const int64_t record_at = end_at - ZIP64_LOCATOR - ZIP64_RECORD;
    if (record_at < 0)
        return end_at;
    uint8_t b[ZIP64_RECORD + ZIP64_LOCATOR];
    if (!buffered_seek(file, record_at, FROM_START) || file.read(b, sizeof b) != sizeof b ||
        !is_signature(b, 6, 6) || !is_signature(b + ZIP64_RECORD, 6, 7))
        return end_at;
    if (directory_size == 0xFFFFFFFFu) {
        uint64_t size = le32(b + 40) | static_cast<uint64_t>(le32(b + 44)) << 32;
        directory_size = size < 0xFFFFFFFFu ? static_cast<uint32_t>(size) : 0xFFFFFFFFu;
    }
    return record_at;
}

// The code point of the UTF-8 sequence at text[i], advancing i; -1 when
// the bytes are not UTF-8.
long next_utf8(const std::string& text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
        return -1;
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80)
            return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    static const long least[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The catalogue holds CP437. Names flagged as UTF-8, and those of archives
// made on Unix (which store the bytes of the UTF-8 file names), are turned
// into it: a character CP437 lacks becomes '_', as in the disk layer. Bytes
// that are not UTF-8 are kept as they are.
std::string name_as_cp437(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        long cp = next_utf8(name, i);
        if (cp < 0)
            return name;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        uint8_t c = unicode_to_cp437(static_cast<char32_t>(cp));
        out += static_cast<char>(c == '?' ? '_' : c);
    }
    return out;
}

// The values the Zip64 extended information (tag 1) of an extra field holds
// for the fields given as FFFFFFFF, in their order; sizes of 4 GB and more
// are kept as 4294967295, as the disk layer records such files.
void zip64_values(const std::vector<uint8_t>& extra, uint32_t& usize, uint32_t& csize, uint32_t& local_at)
{
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        unsigned tag = le16(extra.data() + at);
        std::size_t length = le16(extra.data() + at + 2);
        at += 4;
        if (at + length > extra.size())
            return;
        if (tag == 1) {
            std::size_t p = at, end = at + length;
            for (uint32_t* field : {&usize, &csize, &local_at}) {
                if (*field != 0xFFFFFFFFu)
                    continue;
                if (p + 8 > end)
                    return;
                uint64_t v = le32(extra.data() + p) | static_cast<uint64_t>(le32(extra.data() + p + 4)) << 32;
                *field = v < 0xFFFFFFFFu ? static_cast<uint32_t>(v) : 0xFFFFFFFFu;
                p += 8;
            }
            return;
        }
        at += length;
    }
}

// Name after the last slash, upper-cased, split into the record. A name
// that begins with a dot (".ID", ".profile", made on Unix) loses its
// leading dots first: split as it stands it would have an empty name, and
// an empty name with the extension ID is what marks a disk's or a
// directory's own .ID entry, which carries their comments. So ".ID" gives
// ID with no extension, ".config.yml" gives CONFIG.YML.
void set_member_name(FileRecord& record, const char* text, std::size_t length, bool utf8)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == '/' || text[i] == '\\')
            from = i + 1;
    while (from < length && text[from] == '.')
        ++from;
    std::string base = std::string(text + from, length - from);
    if (utf8)
        base = name_as_cp437(base);
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FileSpec spec;
    split_file_spec(base, spec);
    set_file_name(record, spec.name, spec.ext);
}

// Steps 7 to 9: the directory entries, from the current position.
Outcome read_directory(ZipRun& run)
{
    const bool take_comments = settings.extractArchiveComments != 0;
    const int file_id_to = settings.applyFileIdDiz;
    const uint16_t disk_word = static_cast<uint16_t>(file_at(run.archive).disk() | ARCHIVE_MEMBER);
    uint8_t h[CENTRAL_HEADER_SIZE];
    char name[MAX_NAME_LENGTH + 1];
    std::vector<uint8_t> extra;

    for (;;) {
        if (!run.read(h, 4))
            return DAMAGED;
        // The end record, or the Zip64 end record that precedes it.
        if (is_signature(h, 5, 6) || is_signature(h, 6, 6))
            return GO_ON;
        if (!is_signature(h, 1, 2))
            return DAMAGED;
        if (!run.read(h + 4, CENTRAL_HEADER_SIZE - 4))
            return DAMAGED;
        unsigned name_length = le16(h + 28);
        unsigned extra_length = le16(h + 30);
        unsigned comment_length = le16(h + 32);
        if (name_length > MAX_NAME_LENGTH || !run.read(name, name_length))
            return DAMAGED;
        // A field too large for its place says its value is in the Zip64
        // extra field; only then is the extra field read.
        uint32_t csize = le32(h + 20), usize = le32(h + 24), local_at = le32(h + 42);
        if (csize == 0xFFFFFFFFu || usize == 0xFFFFFFFFu || local_at == 0xFFFFFFFFu) {
            extra.resize(extra_length);
            if (!run.read(extra.data(), extra_length))
                return DAMAGED;
            zip64_values(extra, usize, csize, local_at);
        } else if (!run.skip(extra_length)) {
            return DAMAGED;
        }

        bool directory = name_length > 0 && (name[name_length - 1] == '/' || name[name_length - 1] == '\\');
        if (run.setting == 2 || directory) {
            if (!run.skip(comment_length))
                return DAMAGED;
            continue;
        }

        FileRecord& member = next_file_slot();
        // Bit 11: the name is UTF-8; host 3 in "version made by": Unix.
        bool utf8 = (le16(h + 8) & FLAG_UTF8) != 0 || h[5] == HOST_UNIX;
        set_member_name(member, name, name_length, utf8);
        member.time = le16(h + 12);
        member.date = le16(h + 14);
        member.size = usize;
        member.diskWord = disk_word;
        member.parent = static_cast<uint16_t>(run.archive);

        unsigned comment_read = 0;
        if (take_comments && comment_length > 0) {
            comment_read = std::min<unsigned>(comment_length, MAX_TEXT);
            if (!run.read(lineBuffer, comment_read))
                return DAMAGED;
            if (!run.apply_text(comment_read, catalogue.fileCount)) {
                run.out_of_memory();
                return STOPPED;
            }
        }

        if (file_id_to != FILE_ID_NONE && std::strcmp(member.name, "FILE_ID") == 0 &&
            std::strcmp(member.ext, "DIZ") == 0) {
            run.have_file_id = true;
            run.file_id_disk = le16(h + 34);
            run.file_id_offset = local_at;
            run.file_id_csize = csize;
            run.file_id_usize = usize;
            run.file_id_target = file_id_to == FILE_ID_MEMBER ? catalogue.fileCount : run.archive;
        }

        if (commit_file_record() != 0) {
            run.result = READER_STOPPED;
            run.have_file_id = false;  // straight to the end: nothing more is read
            return STOPPED;
        }
        if (!run.skip(comment_length - comment_read))
            return DAMAGED;
        if (free_memory() < LOW_MEMORY_THRESHOLD) {
            run.result = READER_STOPPED;
            stop_requested = 1;
            show_message("Almost out of memory, directory partially processed");
            run.have_file_id = false;
            return STOPPED;
        }
    }
}

// FILE_ID.DIZ extraction. False only when applying the text ran out of
// memory.
bool extract_file_id(ZipRun& run)
{
    const std::string error_text = std::string("\vError reading FILE_ID.DIZ in ") + run.name + "\n";
    const std::string cannot_text = std::string("\vCan't decompress FILE_ID.DIZ in ") + run.name + "\n";

    // Only a set has other disks; a lone archive's disk field is not
    // looked at.
    if (!run.multi_disk)
        run.file_id_disk = run.disk;
    if (run.file_id_disk != run.disk || !run.file.is_open()) {
        if (run.file_id_disk != run.disk) {
            run.file.close();
            put_text(std::string("\nFILE_ID.DIZ for ") + run.name + " is on another disk; insert disk " +
                     std::to_string(run.file_id_disk + 1) +
                     " of set.\nHit space when ready, any other to stop indexing: ");
            KeyCode key = get_key();
            put_text("\n");
            if (key != KC_SPACE) {
                stop_requested = 1;
                return true;
            }
        }
        if (!run.reopen(run.file_id_disk)) {
            stop_requested = 1;
            return true;
        }
        run.disk = run.file_id_disk;
    }

    uint8_t h[LOCAL_HEADER_SIZE];
    if (!buffered_seek(run.file, run.file_id_offset, FROM_START) || run.file.read(h, LOCAL_HEADER_SIZE) != LOCAL_HEADER_SIZE ||
        !is_signature(h, 3, 4)) {
        put_text(error_text);
        return true;
    }
    int flags = le16(h + 6);
    int method = le16(h + 8);
    uint32_t csize = le32(h + 18);
    uint32_t usize = le32(h + 22);
    // A streamed archive leaves the sizes of its local headers at zero, a
    // Zip64 one at FFFFFFFF; the directory has them.
    if ((flags & FLAG_DATA_DESCRIPTOR) || csize == 0xFFFFFFFFu || usize == 0xFFFFFFFFu) {
        csize = run.file_id_csize;
        usize = run.file_id_usize;
    }
    if (!buffered_seek(run.file, static_cast<int64_t>(le16(h + 26)) + le16(h + 28), FROM_CURRENT)) {
        put_text(error_text);
        return true;
    }
    // Encrypted data decodes to noise, never to a description.
    if (flags & FLAG_ENCRYPTED) {
        put_text(cannot_text);
        return true;
    }

    // The decoders read at most the member's compressed data: a short text
    // grows when compressed, so its plain size would cut that data short.
    const int limit = static_cast<int>(std::min<uint32_t>(usize, DECODE_LIMIT));
    int produced = 0;
    int r;
    switch (method) {
    case 0: {
        uint32_t n = std::min(csize, MAX_TEXT);
        if (run.file.read(lineBuffer, n) != n) {
            put_text(error_text);
            return true;
        }
        produced = static_cast<int>(n);
        r = DECODE_OK;
        break;
    }
    case 1: r = unshrink(run.file, csize, limit, produced); break;
    case 2:
    case 3:
    case 4:
    case 5: put_text(cannot_text); return true;
    case 6: r = explode(run.file, flags, csize, limit, produced); break;
    case 8: r = inflate(run.file, csize, limit, produced); break;
    default: put_text(error_text); return true;
    }
    if (r != DECODE_OK) {
        put_text(cannot_text);
        return true;
    }
    if (!run.apply_text(static_cast<std::size_t>(produced), run.file_id_target)) {
        show_message("Out of memory extracting comment from FILE_ID.DIZ");
        return false;
    }
    return true;
}

}  // namespace

std::string zip_part_path(const std::string& path, int disk)
{
    std::size_t sep = path.find_last_of("\\/:");
    std::size_t dot = path.find_last_of('.');
    std::string stem = dot != std::string::npos && (sep == std::string::npos || dot > sep) ? path.substr(0, dot) : path;
    char ext[16];
    std::snprintf(ext, sizeof ext, ".Z%02d", disk + 1);
    return stem + ext;
}

int zipadd(const char* pattern, const char* name, int setting)
{
    if (catalogue.fileCount == 0)
        return READER_NOT_FORMAT;
    ZipRun run;
    run.name = name;
    run.setting = setting;
    run.archive = catalogue.fileCount - 1u;
    const bool zip_extension = file_at(run.archive).ext[0] == 'Z';

    if (!ask_extract(name))
        return READER_DECLINED;
    if (!open_scanned_file(pattern, name, run.file))
        return READER_OPEN_FAILED;
    run.path = scanned_file_path();

    uint8_t end[END_RECORD_SIZE];
    int64_t end_at = 0;
    if (!find_end_record(run.file, end, end_at)) {
        if (!zip_extension) {
            run.file.close();
            return READER_NOT_FORMAT;
        }
        run.damaged();
    } else {
        run.disk = run.original_disk = le16(end + 4);
        run.multi_disk = run.disk > 0;
        int directory_disk = le16(end + 6);
        uint32_t directory_size = le32(end + 12);
        int64_t start;
        if (directory_disk > run.disk) {
            start = -1;  // a directory after its own end record: damage
        } else if (directory_disk == run.disk) {
            // From the end record back: a self-extractor's program before
            // the archive moves every offset, but not this.
            int64_t ends_at = directory_end(run.file, end_at, directory_size);
            start = ends_at - static_cast<int64_t>(directory_size);
        } else {
            run.file.close();
            put_text(std::string("\vZIP file directory for ") + name + " spans disks, insert previous disk\n");
            put_text("Hit space when ready, any other to skip this ZIP file: ");
            KeyCode key = get_key();
            put_text("\n");
            if (key != KC_SPACE)
                return READER_DECLINED;
            if (!run.reopen(directory_disk)) {
                put_text(std::string("\vUnable to open ") + run.path + "\n");
                return READER_OPEN_FAILED;
            }
            run.disk = directory_disk;
            start = le32(end + 16);
            run.continues = true;
        }

        Outcome outcome = start < 0 || !buffered_seek(run.file, start, FROM_START) ? DAMAGED : read_directory(run);
        if (outcome == DAMAGED) {
            run.damaged();
        } else if (outcome == GO_ON) {
            uint16_t comment_length = le16(end + 20);
            if (settings.extractArchiveComments && comment_length > 0 && run.disk == run.original_disk) {
                uint32_t n = std::min<uint32_t>(comment_length, MAX_TEXT);
                if (!buffered_seek(run.file, end_at + END_RECORD_SIZE, FROM_START) ||
                    run.file.read(lineBuffer, n) != n) {
                    run.damaged();
                } else if (!run.apply_text(n, run.archive)) {
                    run.out_of_memory();
                }
            }
        }
    }

    if (run.have_file_id && !extract_file_id(run))
        run.out_of_memory();

    run.file.close();
    if (run.multi_disk && run.disk != run.original_disk) {
        put_text("Insert original disk and hit any key to continue indexing");
        get_key();
        put_text("\n");
    }
    return run.result;
}
