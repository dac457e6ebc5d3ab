#pragma once

// Small routines shared across the system. Each has one exact rule that
// several subsystems rely on.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file.h"

// Reads bytes into `buffer` until a line feed or until `size` bytes have been
// read. The line feed becomes the terminator. When `size` bytes came without a
// line feed, the last of them is overwritten by the terminator (so at most
// size - 1 characters come back and the rest of the line stays unread).
// True when a line was read; false at end of file, with the bytes read so far
// terminated in the buffer. `strip_high_bit` masks every byte with 0x7F.
bool read_line(char* buffer, std::size_t size, DosFile& stream, bool strip_high_bit);

// Writes the text and one line feed; false when any write failed.
bool write_line(std::string_view text, DosFile& stream);

// Removes trailing blanks in place; returns the new length.
std::size_t trim_trailing_blanks(char* text);
std::size_t trim_trailing_blanks(std::string& text);

// Cuts the text at its first line feed, then at its first carriage return,
// then turns every byte 0xFF into a blank.
void clean_line(char* text);
void clean_line(std::string& text);

// Appends the strings to `destination` while its length is below
// `max_length`. `destination` must hold max_length + 1 bytes.
// append_bounded(11, name, {"           "}) pads a volume name to 11.
void append_bounded(std::size_t max_length, char* destination,
                    std::initializer_list<std::string_view> strings);

// Shifts buffer[position .. end-2] one place right (buffer[end-1] is lost),
// stores `c` at `position` and a terminator at `end`. `buffer` holds end + 1
// bytes; nothing happens when position > end - 1.
void insert_char(char* buffer, char c, std::size_t position, std::size_t end);

// A DOS path in its four parts. Absent parts are empty.
struct PathParts {
    std::string drive;  // "C:" or empty
    std::string dir;    // "\DOS\UTIL\": at most 64 characters, components at most 12
    std::string name;   // at most 8 characters
    std::string ext;    // the dot and at most 3 characters, or empty
};
void split_path(std::string_view path, PathParts& out);
// Builds a path whose drive, directory, name and extension each come from
// `primary` when present there, otherwise from `fallback`.
void merge_path(std::string_view primary, std::string_view fallback, std::string& out);
std::string merge_path(std::string_view primary, std::string_view fallback);

// The archive readers' seek over the stream's 2048-byte buffer (see
// DosFile::buffered_seek). False when the seek failed.
bool buffered_seek(DosFile& stream, int64_t offset, int origin);

// Position of the last '\' or '/' within the first `length` characters, or 0
// (the start of the text) when there is none.
std::size_t last_separator(std::string_view text, std::size_t length);
std::size_t last_separator(std::string_view text);

// Skips to the first decimal digit and reads a decimal number from there
// (saturating at the 32-bit limit); 0 when there is no digit.
int32_t number_after(std::string_view text);

// Reverse the byte order in place (big-endian fields of file formats).
void swap16(uint16_t& value);
void swap32(uint32_t& value);

// In place. Blanks and non-printing bytes before the first printable are
// dropped; after a printable, a run of blanks and non-printing bytes becomes
// one blank, plus a second when a blank occurs in the run after its first
// byte. Printable: 0x21-0x7E, 0x80-0xAF, 0xE0-0xFE.
void collapse_blanks(char* text);
void collapse_blanks(std::string& text);

// Breaks the text into lines of at most `width` by turning blanks into line
// feeds; a word longer than the width stays whole.
void wrap_words(char* text, std::size_t width);
void wrap_words(std::string& text, std::size_t width);

// Day count with day 731 = 1 January 1980 (day 1 = 1 January 1978) as a
// DOS-packed date; any day up to 731 gives 1 January 1980.
uint16_t cpm_day_to_dos_date(unsigned day);

// DOS-packed dates and times.
inline constexpr uint16_t dos_date(int year, int month, int day)
{
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline constexpr uint16_t dos_time(int hour, int minute, int second)
{
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
