#pragma once

// Reading the configuration and database files: a 2048-byte read-ahead over
// a DosFile with the line rule of the whole system (a line ends at a line
// feed or after `size` - 1 characters, whichever comes first).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"

class ByteReader {
public:
    static constexpr std::size_t BUFFER_SIZE = 2048;

    explicit ByteReader(DosFile& file) : file_(file) {}

    // One byte, or -1 at end of file or on a read error.
    int get()
    {
        if (pos_ == len_ && !refill())
            return -1;
        return static_cast<unsigned char>(buf_[pos_++]);
    }
    // Exactly n bytes; false when the file ends first.
    bool read(void* dest, std::size_t n);
    // Reads bytes until a line feed or until `size` bytes have been read. A
    // line feed ends the line (and is dropped); when `size` bytes came
    // without one, the last of them is dropped and the rest of the line stays
    // unread, so at most size - 1 characters come back. At end of file the
    // bytes so far are in `out` and the answer is false.
    bool read_line(std::string& out, std::size_t size);
    // A 16-bit or 32-bit little-endian number.
    bool read_u16(uint16_t& v);
    bool read_u32(uint32_t& v);

private:
    bool refill();

    DosFile& file_;
    char buf_[BUFFER_SIZE];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
};

// Little-endian encoding helpers for the writers.
inline void put_u16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
inline void put_u32(std::string& out, uint32_t v)
{
    put_u16(out, static_cast<uint16_t>(v & 0xFFFF));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}
// The text up to its first line feed (a line written must read back as one
// line) and at most `max` characters, then a line feed.
void put_line_text(std::string& out, const std::string& text, std::size_t max);
