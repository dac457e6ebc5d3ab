/*
 * Gives the archive readers their common steps: opening the scanned file, building member records,
 * attaching comments, stopping on low memory and reporting damage. open_archive has to come first,
 * because it stores the index of the archive's own record, from which members take their disk and
 * parent. A member is filled into the next free slot and counts only once commit_member has run.
 * The steps answer READER_DONE to go on; the reader returns other results to its caller. The rest
 * are helpers for bounded reads, fixed text fields and time conversion.
 */
#include "archives/archive_common.h"

#include <algorithm>
#include <string>

#include "catalogue/catalogue.h"
#include "config/settings.h"
#include "console/console.h"
#include "editing/comment_merge.h"
#include "indexing/reader.h"
#include "platform/memory.h"
#include "selection/filespec.h"

int open_archive(ArchiveRun& run, const char* pattern, const char* name, int setting,
                 const char* routine, const char* damageText)
{
    run.setting = setting;
    run.routine = routine;
    run.damageText = damageText;
    // The scan has committed the archive's own record just before the call.
    if (catalogue.fileCount == 0)
        return READER_NOT_FORMAT;
    // Taken before any member is added, while the archive is still the last record. Later commits
    // raise fileCount, so the index cannot be worked out again afterwards.
    run.archiveIndex = catalogue.fileCount - 1u;
    if (!ask_extract(name))
        return READER_DECLINED;
    if (!open_scanned_file(pattern, name, run.file))
        return READER_OPEN_FAILED;
    return READER_DONE;
}

FileRecord& archive_record(const ArchiveRun& run)
{
    return file_at(run.archiveIndex);
}

bool archive_comments_wanted()
{
    return settings.extractArchiveComments != 0;
}

namespace {

FileRecord& prepare_member(const ArchiveRun& run, uint16_t date, uint16_t time, uint32_t size)
{
    const uint16_t disk = archive_record(run).disk();
    FileRecord& rec = next_file_slot();
    rec.date = date;
    rec.time = time;
    rec.size = size;
    // The member flag shares a word with the disk number, which is copied from the archive so that
    // both belong to the same disk.
    rec.diskWord = static_cast<uint16_t>(disk | ARCHIVE_MEMBER);
    rec.parent = static_cast<uint16_t>(run.archiveIndex);
    return rec;
}

}  // namespace

FileRecord& member_record(const ArchiveRun& run, std::string_view member_name, uint16_t date,
                          uint16_t time, uint32_t size)
{
    FileRecord& rec = prepare_member(run, date, time, size);
    // An empty name with the extension ID marks a disk's or a directory's
    // own .ID entry, which carries their comments; a member named ".ID" or
    // ".profile" (made on Unix) must not become one. Leading dots go, as the
    // ZIP reader drops them: ".ID" is ID, ".config.yml" is CONFIG.YML.
    while (!member_name.empty() && member_name.front() == '.')
        member_name.remove_prefix(1);
    // A copy is needed because the view may point into the reader's header buffer. Only a to z
    // change, whatever the locale; bytes from 0x80 up stay as they are.
    std::string upper(member_name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    FileSpec spec;
    split_file_spec(upper, spec);
    set_file_name(rec, spec.name, spec.ext);
    return rec;
}

FileRecord& member_record_as_stored(const ArchiveRun& run, std::string_view name,
                                    std::string_view ext, uint16_t date, uint16_t time,
                                    uint32_t size)
{
    FileRecord& rec = prepare_member(run, date, time, size);
    if (name.empty() && ext == "ID")
        set_file_name(rec, ext, "");  // never mistaken for a .ID entry
    else
        set_file_name(rec, name, ext);
    return rec;
}

int apply_archive_comment(const ArchiveRun& run, FileRecord& target, const char* text,
                          std::size_t length)
{
    if (!archive_comments_wanted() || length == 0)
        return READER_DONE;
    // Cut before the search for the NUL, so the search never looks past the limit.
    length = std::min(length, COMMENT_READ_LIMIT);
    // Comments stored with their terminator end there.
    length = std::find(text, text + length, '\0') - text;
    // Tested again because a text that begins with a NUL has become empty; it must not reach the
    // merge.
    if (length == 0)
        return READER_DONE;
    if (merge_comment(text, length, target) != 0) {
        show_message(std::string("Out of memory in ") + run.routine);
        stop_requested = 1;
        return READER_STOPPED;
    }
    return READER_DONE;
}

int commit_member()
{
    return commit_file_record() == 0 ? READER_DONE : READER_STOPPED;
}

int check_member_memory()
{
    if (free_memory() >= LOW_MEMORY_THRESHOLD)
        return READER_DONE;
    stop_requested = 1;
    show_message("Almost out of memory, directory partially processed");
    return READER_STOPPED;
}

int report_damage(ArchiveRun& run)
{
    return report_damage(run, run.damageText);
}

int report_damage(ArchiveRun& run, const char* message)
{
    run.file.close();
    std::string text(1, MARK_NEW_LINE_UNLESS_AT_0);
    text += scanned_file_path();
    text += message;
    put_text(text);
    return READER_DAMAGED;
}

bool read_exact(DosFile& file, void* dest, std::size_t n)
{
    return file.read(dest, n) == n;
}

bool seek_within(DosFile& file, int64_t position)
{
    // The end itself is allowed, so a seek there succeeds and the following read is what fails.
    if (position < 0 || position > file.length())
        return false;
    return file.buffered_seek(position, FROM_START);
}

std::string_view field_text(const uint8_t* field, std::size_t width)
{
    const char* text = reinterpret_cast<const char*>(field);
    // The view points into the caller's field and is valid only as long as that buffer. A field
    // without a NUL gives its full width.
    return std::string_view(text, std::find(text, text + width, '\0') - text);
}

std::string_view after_last_separator(std::string_view name, std::string_view separators)
{
    std::size_t at = name.find_last_of(separators);
    // A name that ends in a separator gives an empty view, one without any comes back whole.
    return at == std::string_view::npos ? name : name.substr(at + 1);
}

namespace {

// Days since 1 January 1970 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t days, int& year, int& month, int& day)
{
    // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its counted year. 29
    // February 2024 is day 19782 and becomes 739250.
    days += 719468;
    // 146097 days make 400 years. Division truncates toward zero, so negative days are shifted
    // first to round down. 739250 gives era 5 and doe 8765.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365: (8765 - 6) / 365 gives year 23 of the era,
    // and the next line gives doy 365.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, and five of them from March hold 153 days. doy 365 gives mp
    // 11, day 29 and month 2.
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the counted year that began the March before, so they need
    // one more: 23 + 2000 + 1 = 2024.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

void unix_time_to_dos(int64_t seconds, uint16_t& date, uint16_t& time)
{
    constexpr int64_t DOS_EPOCH = 315532800;    // 1980-01-01 00:00:00 UTC
    constexpr int64_t DOS_LAST = 4354819198;    // 2107-12-31 23:59:58 UTC
    // Keeps year - 1980 within the 7 bits it has in the date word, and seconds positive, so the
    // division and remainder below need no care for negative values.
    seconds = std::clamp(seconds, DOS_EPOCH, DOS_LAST);
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    int year, month, day;
    civil_from_days(days, year, month, day);
    // Year in the top 7 bits, month in 4, day in 5: 29 February 2024 gives 44, 2 and 29, which is
    // 0x585D.
    date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are stored in steps of two, so an odd one is rounded down: 13:45:31 gives 13, 45 and
    // 15, which is 0x6DAF.
    time = static_cast<uint16_t>(((rest / 3600) << 11) | (((rest / 60) % 60) << 5) | ((rest % 60) / 2));
}
