/*
 * Walks a chain of members, each a 22-byte header, a name and packed data, and records them
 * without reading that data. Reaching the end of the file exactly at a header boundary finishes
 * the walk.
 */
#include "archives/hyp.h"

#include <string>

#include "archives/archive_common.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr std::size_t HEADER = 22;

}  // namespace

int hypadd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "hypadd", " is corrupted or not a HYPER archive\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    const int64_t length = file.length();
    std::string member;
    for (;;) {
        uint8_t header[HEADER];
        const std::size_t got = file.read(header, sizeof header);
        if (got == 0 && !file.error())
            return READER_DONE;  // the archive ends with the file
        // A partial header of 1 to 21 bytes is damage, and so is a read error that delivered
        // nothing.
        if (got < sizeof header)
            return report_damage(run);
        const bool hp = header[1] == 'H' && header[2] == 'P';
        const bool st = header[1] == 'S' && header[2] == 'T';
        if (!hp && !st)
            return report_damage(run);
        member.resize(header[21]);
        if (!read_exact(file, member.data(), member.size()))
            return report_damage(run);
        member_record(run, after_last_separator(member, "\\"), get16(header + 14), get16(header + 12),
                      get32(header + 8));
        if (int r = commit_member(); r != READER_DONE)
            return r;
        const int64_t next = file.tell() + get32(header + 4);
        // A last member may end exactly at the end of the file: next equal to length passes, and
        // the following read of 0 bytes finishes the archive.
        if (next > length || !seek_within(file, next))
            return report_damage(run);
    }
}
