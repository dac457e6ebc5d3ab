/*
 * Hands out bytes, lines and little-endian numbers from one shared buffer and position, so
 * different kinds of read can be mixed and each continues at the next unread byte. When the buffer
 * is used up, refill loads the next block, and a block of no bytes makes the current read fail.
 * put_line_text is the writing counterpart of read_line.
 */
#include "config/line_io.h"

#include <cstring>

// Discards what the buffer holds, so it may be called only when pos_ has reached len_.
bool ByteReader::refill()
{
    pos_ = 0;
    len_ = file_.read(buf_, BUFFER_SIZE);
    return len_ > 0;
}

bool ByteReader::read(void* dest, std::size_t n)
{
    // On failure the bytes copied so far remain in dest.
    char* d = static_cast<char*>(dest);
    while (n > 0) {
        if (pos_ == len_ && !refill())
            return false;
        std::size_t take = len_ - pos_;
        if (take > n)
            take = n;
        std::memcpy(d, buf_ + pos_, take);
        pos_ += take;
        d += take;
        n -= take;
    }
    return true;
}

bool ByteReader::read_line(std::string& out, std::size_t size)
{
    out.clear();
    // Without this exit the pop_back at the end would run on an empty string.
    if (size == 0)
        return true;
    // With size 4 and the input ABCD plus a line feed, all four letters are consumed and ABC comes
    // back. The line feed stays unread, so the next call gives an empty line.
    std::size_t budget = size;  // bytes we may still consume
    while (budget > 0) {
        if (pos_ == len_ && !refill())
            return false;
        std::size_t avail = len_ - pos_;
        if (avail > budget)
            avail = budget;
        const char* start = buf_ + pos_;
        const void* lf = std::memchr(start, '\n', avail);
        if (lf) {
            std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            out.append(start, n);
            pos_ += n + 1;
            return true;
        }
        out.append(start, avail);
        pos_ += avail;
        budget -= avail;
    }
    // `size` bytes without a line feed: the last one is overwritten by the
    // terminator.
    out.pop_back();
    return true;
}

bool ByteReader::read_u16(uint16_t& v)
{
    unsigned char b[2];
    if (!read(b, 2))
        return false;
    v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::read_u32(uint32_t& v)
{
    unsigned char b[4];
    if (!read(b, 4))
        return false;
    // The bytes are widened before shifting, since a high byte of 0x80 or more shifted by 24 does
    // not fit a signed 32-bit int.
    v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
        (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
}

void put_line_text(std::string& out, const std::string& text, std::size_t max)
{
    std::size_t n = text.find('\n');
    if (n == std::string::npos)
        n = text.size();
    if (n > max)
        n = max;
    out.append(text, 0, n);
    out.push_back('\n');
}
