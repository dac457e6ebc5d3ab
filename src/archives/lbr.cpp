/*
 * Lists the members of an LBR library from its directory alone. lbradd checks the first 32-byte
 * entry, takes from it the directory's length and which of two date layouts applies, then turns
 * each active entry into a catalogue record. All entries pass through one buffer, so names and
 * dates must be taken out before the next read. The text layout is parsed by scan_number and
 * scan_literal, which advance a shared position through the field.
 */
#include "archives/lbr.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "archives/archive_common.h"
#include "catalogue/catalogue.h"
#include "catalogue/helpers.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr std::size_t ENTRY = 32;
constexpr unsigned ENTRIES_PER_SECTOR = 4;
constexpr unsigned SECTOR = 128;
constexpr uint8_t ACTIVE = 0x00;
constexpr uint8_t UNUSED = 0xFF;  // ends the directory
constexpr char PLAIN_DIRECTORY_NAME[] = "           ";
constexpr char TEXT_DATE_DIRECTORY_NAME[] = "********DIR";

std::string_view trimmed(const uint8_t* field, std::size_t width)
{
    std::string_view text(reinterpret_cast<const char*>(field), width);
    // Without a NUL, find answers npos, which min turns into the full width. The view points into
    // the caller's buffer and holds only until that is overwritten.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// One number as the C library's "%hd" (or "%2hd") reads it: blanks, a sign,
// digits. False when no digit is there.
bool scan_number(std::string_view text, std::size_t& at, std::size_t width, int& value)
{
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    std::size_t taken = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+') && taken < width) {
        negative = text[at] == '-';
        ++at;
        ++taken;
    }
    int number = 0;
    std::size_t digits = 0;
    while (at < text.size() && taken < width && text[at] >= '0' && text[at] <= '9') {
        number = std::min(number * 10 + (text[at] - '0'), 99999);
        ++at;
        ++taken;
        ++digits;
    }
    // On failure value keeps what it had, though at may already have moved past blanks or a sign.
    if (digits == 0)
        return false;
    value = negative ? -number : number;
    return true;
}

bool scan_literal(std::string_view text, std::size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// The text form "MM/DD/YYHH:MM:SS" of the directory whose name is
// "********DIR". Fields that cannot be read stay 0, as with the C library.
void text_date(const uint8_t* field, uint16_t& date, uint16_t& time)
{
    std::string_view text = trimmed(field, 16);
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    std::size_t at = 0;
    constexpr std::size_t ANY = 5;
    // The chain stops at the first field that fails. The year is held to two characters because
    // the hour follows with nothing between: in "01/31/9514:05:22" it takes 95 and leaves 14 for
    // the hour.
    const bool date_read = scan_number(text, at, ANY, month) && scan_literal(text, at, '/') &&
                           scan_number(text, at, ANY, day) && scan_literal(text, at, '/') &&
                           scan_number(text, at, 2, year);
    // A time that fails still leaves the date usable.
    const bool time_read = date_read && scan_number(text, at, ANY, hour) && scan_literal(text, at, ':') &&
                           scan_number(text, at, ANY, minute) && scan_literal(text, at, ':') &&
                           scan_number(text, at, 2, second);
    date = time = 0;
    if (date_read) {
        // Two-digit years: 80 to 99 are 1980 to 1999, the rest 2000 onward.
        const int dos_year = std::clamp(year >= 80 ? year - 80 : year + 20, 0, 127);
        // 01/31/95 gives year 15, and 15 << 9 | 1 << 5 | 31 is 7743.
        date = static_cast<uint16_t>((dos_year << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
    }
    if (time_read)
        time = static_cast<uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

}  // namespace

int lbradd(const char* pattern, const char* name, int setting)
{
    ArchiveRun run;
    if (int r = open_archive(run, pattern, name, setting, "lbradd", " is not a valid Novosielski .LBR file\n");
        r != READER_DONE)
        return r;
    DosFile& file = run.file;

    // The first entry describes the directory itself.
    uint8_t entry[ENTRY];
    if (!read_exact(file, entry, sizeof entry) || entry[0] != ACTIVE || get16(entry + 12) != 0 ||
        get16(entry + 14) == 0)
        return report_damage(run);
    const bool text_dates = std::memcmp(entry + 1, TEXT_DATE_DIRECTORY_NAME, 11) == 0;
    if (!text_dates && std::memcmp(entry + 1, PLAIN_DIRECTORY_NAME, 11) != 0)
        return report_damage(run);

    // Two sectors make 8 entries; the first is already read, so the loop reads at most 7 more.
    const unsigned entries = get16(entry + 14) * ENTRIES_PER_SECTOR;
    for (unsigned i = 1; i < entries; ++i) {
        // A directory that breaks off early ends the listing just as the end mark does, without a
        // damage report.
        if (!read_exact(file, entry, sizeof entry) || entry[0] == UNUSED)
            return READER_DONE;
        if (entry[0] != ACTIVE)
            continue;  // deleted
        // The pad count is the unused part of the last sector; the date text
        // of the other variant covers its place.
        const uint32_t sectors_bytes = static_cast<uint32_t>(get16(entry + 14)) * SECTOR;
        const uint32_t pad = text_dates ? 0 : entry[26];
        // Three sectors with a pad of 28 give 384 - 28 = 356 bytes. A pad larger than the whole
        // gives 0, where the unsigned subtraction would wrap around.
        const uint32_t size = pad <= sectors_bytes ? sectors_bytes - pad : 0;
        uint16_t date = 0, time = 0;
        if (text_dates) {
            text_date(entry + 16, date, time);
        } else {
            date = cpm_day_to_dos_date(get16(entry + 18));
            time = get16(entry + 22);
        }
        member_record_as_stored(run, trimmed(entry + 1, 8), trimmed(entry + 9, 3), date, time, size);
        if (int r = commit_member(); r != READER_DONE)
            return r;
    }
    return READER_DONE;
}
