/*
 * Text, path, byte-order and date routines that work on the caller's data and keep no state
 * between calls. Routines that come in a char array and a std::string form apply the same rule to
 * both; some string forms lend their bytes to the array code and then set the length right. The
 * array forms expect terminated text. Path work goes through split_path: merge_path splits both
 * its arguments and then picks part by part.
 */
#include "catalogue/helpers.h"

#include <climits>
#include <cstring>

bool read_line(char* buffer, std::size_t size, DosFile& stream, bool strip_high_bit)
{
    if (size == 0)
        return false;
    std::size_t n = 0;
    while (n < size) {
        int c = stream.get_byte();
        if (c < 0) {
            // A last line that lacks its line feed is delivered here with false, so a caller that
            // wants it must look at the buffer as well as the result.
            buffer[n < size ? n : size - 1] = 0;
            return false;
        }
        // Masking comes before the line feed test, so with strip_high_bit a byte 0x8A becomes 0x0A
        // and ends the line.
        if (strip_high_bit)
            c &= 0x7F;
        if (c == '\n') {
            buffer[n] = 0;
            return true;
        }
        buffer[n++] = static_cast<char>(c);
    }
    // A full buffer without a line feed: the last byte read gives way to the
    // terminator and the rest of the line stays for the next call.
    buffer[size - 1] = 0;
    return true;
}

bool write_line(std::string_view text, DosFile& stream)
{
    bool ok = stream.write(text.data(), text.size());
    // The write stands to the left of && so that the line feed is attempted even after the text
    // failed.
    ok = stream.write("\n", 1) && ok;
    return ok;
}

std::size_t trim_trailing_blanks(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text[n] = 0;
    return n;
}

std::size_t trim_trailing_blanks(std::string& text)
{
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text.resize(n);
    return n;
}

void clean_line(char* text)
{
    if (char* p = std::strchr(text, '\n'))
        *p = 0;
    if (char* p = std::strchr(text, '\r'))
        *p = 0;
    for (char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) == 0xFF)
            *p = ' ';
}

void clean_line(std::string& text)
{
    std::size_t cut = text.find('\n');
    if (cut != std::string::npos)
        text.resize(cut);
    cut = text.find('\r');
    if (cut != std::string::npos)
        text.resize(cut);
    // The array form stops at the terminator; cutting here gives the string form the same end.
    cut = text.find('\0');
    if (cut != std::string::npos)
        text.resize(cut);
    for (char& c : text)
        if (static_cast<unsigned char>(c) == 0xFF)
            c = ' ';
}

void append_bounded(std::size_t max_length, char* destination,
                    std::initializer_list<std::string_view> strings)
{
    std::size_t n = std::strlen(destination);
    for (std::string_view s : strings) {
        for (char c : s) {
            if (n >= max_length)
                break;
            destination[n++] = c;
        }
    }
    // A destination that was already longer than max_length is left as it is.
    if (n <= max_length)
        destination[n] = 0;
}

void insert_char(char* buffer, char c, std::size_t position, std::size_t end)
{
    if (end == 0 || position > end - 1)
        return;
    // Runs from the right so that each byte is copied before it is overwritten. Inserting X at 1
    // with end 4 turns "abcd" into "aXbc".
    for (std::size_t i = end - 1; i > position; --i)
        buffer[i] = buffer[i - 1];
    buffer[position] = c;
    buffer[end] = 0;
}

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Cuts from the left: the drive, then everything through the last separator, then the file name at
// its last dot. C:\DOS\EDIT.COM gives C:, \DOS\, EDIT and .COM. Characters beyond a part's limit
// are dropped without notice.
void split_path(std::string_view path, PathParts& out)
{
    out = PathParts{};
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':') {
        out.drive = std::string(path.substr(0, 2));
        pos = 2;
    }
    std::size_t last = std::string_view::npos;
    for (std::size_t i = pos; i < path.size(); ++i)
        if (is_separator(path[i]))
            last = i;
    if (last != std::string_view::npos) {
        // Each component is kept to 12 characters and the whole to 64.
        std::size_t component = 0;
        for (std::size_t i = pos; i <= last && out.dir.size() < 64; ++i) {
            char c = path[i];
            if (is_separator(c)) {
                component = 0;
                out.dir += c;
            } else if (component < 12) {
                ++component;
                out.dir += c;
            }
        }
        pos = last + 1;
    }
    std::string_view file = path.substr(pos);
    std::size_t dot = file.rfind('.');
    std::string_view name = file;
    std::string_view ext;
    // "." and ".." are names in their own right. For a bare extension such as .CNF the name stays
    // empty, which lets merge_path fill it in.
    if (dot != std::string_view::npos && file != "." && file != "..") {
        name = file.substr(0, dot);
        ext = file.substr(dot);
    }
    out.name = std::string(name.substr(0, 8));
    out.ext = std::string(ext.substr(0, 4));
}

// D:NEW merged with C:\KAT\OLD.DIR gives D:\KAT\NEW.DIR. out is written after both arguments have
// been copied into parts, so it may be the very string one of them views.
void merge_path(std::string_view primary, std::string_view fallback, std::string& out)
{
    PathParts p, f;
    split_path(primary, p);
    split_path(fallback, f);
    out = !p.drive.empty() ? p.drive : f.drive;
    out += !p.dir.empty() ? p.dir : f.dir;
    out += !p.name.empty() ? p.name : f.name;
    out += !p.ext.empty() ? p.ext : f.ext;
}

std::string merge_path(std::string_view primary, std::string_view fallback)
{
    std::string out;
    merge_path(primary, fallback, out);
    return out;
}

bool buffered_seek(DosFile& stream, int64_t offset, int origin)
{
    return stream.buffered_seek(offset, origin);
}

// 0 stands both for a separator at the start and for none at all, so a caller who cares has to
// look at the first character.
std::size_t last_separator(std::string_view text, std::size_t length)
{
    if (length > text.size())
        length = text.size();
    for (std::size_t i = length; i > 0; --i)
        if (is_separator(text[i - 1]))
            return i - 1;
    return 0;
}

std::size_t last_separator(std::string_view text) { return last_separator(text, text.size()); }

// A sign is skipped like other text, so "-5" gives 5. A zero byte ends the search for a digit even
// inside a longer view.
int32_t number_after(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] != 0 && (text[i] < '0' || text[i] > '9'))
        ++i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value far from overflow, however many digits
        // follow.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

void swap16(uint16_t& value) { value = static_cast<uint16_t>((value >> 8) | (value << 8)); }

void swap32(uint32_t& value)
{
    value = (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

namespace {

bool printable(unsigned char c)
{
    return (c >= 0x21 && c <= 0x7E) || (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xFE);
}

// Works over a terminated byte array; returns the new length.
std::size_t collapse_in_place(char* text, std::size_t length)
{
    // Writing cannot overtake reading, as each byte read yields at most one written. The byte at
    // text[length] must be writable, because the terminator lands there when nothing was dropped.
    std::size_t out = 0;
    bool seen_printable = false;
    std::size_t run = 0;  // length of the current run of blanks and others
    bool second = false;  // the run's second blank has been written
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (printable(c)) {
            text[out++] = static_cast<char>(c);
            seen_printable = true;
            run = 0;
            continue;
        }
        if (!seen_printable)
            continue;
        // "A", tab, tab, "B" becomes "A B", while three blanks between A and B are cut to two. A
        // run at the end is shortened in the same way, not removed.
        if (run == 0) {
            text[out++] = ' ';
            second = false;
        } else if (c == ' ' && !second) {
            text[out++] = ' ';
            second = true;
        }
        ++run;
    }
    text[out] = 0;
    return out;
}

}  // namespace

void collapse_blanks(char* text) { collapse_in_place(text, std::strlen(text)); }

void collapse_blanks(std::string& text)
{
    std::size_t n = collapse_in_place(text.data(), text.size());
    text.resize(n);
}

void wrap_words(char* text, std::size_t width)
{
    if (width == 0)
        return;
    std::size_t length = std::strlen(text);
    std::size_t start = 0;
    while (length - start > width) {
        std::size_t cut = std::string_view::npos;
        // Starts at start + width because a blank there still leaves a full line of width
        // characters. With width 5, "one two three" is cut at 3 and 7.
        for (std::size_t i = start + width; i > start; --i) {
            if (text[i] == ' ') {
                cut = i;
                break;
            }
        }
        if (cut == std::string_view::npos) {
            for (std::size_t i = start + width + 1; i < length; ++i) {
                if (text[i] == ' ') {
                    cut = i;
                    break;
                }
            }
        }
        if (cut == std::string_view::npos)
            break;
        text[cut] = '\n';
        start = cut + 1;
    }
}

void wrap_words(std::string& text, std::size_t width)
{
    text.push_back(0);
    wrap_words(text.data(), width);
    text.pop_back();
}

uint16_t cpm_day_to_dos_date(unsigned day)
{
    static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day <= 731)
        return dos_date(1980, 1, 1);
    unsigned rest = day - 731;  // days after 1 January 1980
    int year = 1980;
    for (;;) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        unsigned in_year = leap ? 366 : 365;
        if (rest < in_year)
            break;
        rest -= in_year;
        ++year;
    }
    // The packed date has seven bits for the year, and 1980 + 127 = 2107, so later days are held
    // at the last date it can express.
    if (year > 2107)
        return dos_date(2107, 12, 31);
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int month = 0;
    for (;;) {
        unsigned days = month_days[month] + ((month == 1 && leap) ? 1 : 0);
        if (rest < days)
            break;
        rest -= days;
        ++month;
    }
    // Month and rest both count from 0, hence the + 1. Day 791 leaves rest = 60; January takes 31
    // and February 1980 takes 29, giving 1 March 1980.
    return dos_date(year, month + 1, static_cast<int>(rest) + 1);
}
