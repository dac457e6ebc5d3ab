/*
 * Moves whole byte vectors to and from disk and appends little-endian numbers and unterminated
 * text to them, so a test can spell out a file exactly.
 */
#include "support/maint_files.h"

#include <fstream>
#include <iterator>

bool maint_write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Bytes maint_read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, just as an empty file does.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void maint_put16(Bytes& b, uint16_t v)
{
    // Low byte first: 0x2A21 goes in as 21 2A.
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void maint_put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void maint_put_text(Bytes& b, const std::string& text)
{
    b.insert(b.end(), text.begin(), text.end());
}
