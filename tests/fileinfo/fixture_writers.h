#pragma once

// Writers of the small files that no tool on the machine makes, laid out
// field by field from the formats' header tables.

#include <cstdint>
#include <string>

namespace fixture {

inline void put8(std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF); }
inline void put16le(std::string& s, unsigned v)
{
    put8(s, v);
    put8(s, v >> 8);
}
inline void put32le(std::string& s, uint32_t v)
{
    put16le(s, v & 0xFFFF);
    put16le(s, v >> 16);
}
inline void put16be(std::string& s, unsigned v)
{
    put8(s, v >> 8);
    put8(s, v);
}
inline void put32be(std::string& s, uint32_t v)
{
    put16be(s, v >> 16);
    put16be(s, v & 0xFFFF);
}
// `text` in a field of `width` bytes, zero-padded (cut when longer).
inline void put_text(std::string& s, const std::string& text, std::size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    s += field;
}

// An Autodesk animation: the 128-byte header, then one empty frame chunk.
//   0 size 4 | 4 magic 2 (AF11 FLI, AF12 FLC) | 6 frames 2 | 8 width 2 |
//   10 height 2 | 12 depth 2 | 14 flags 2 | 16 speed (FLI 2 jiffies, FLC 4 ms) |
//   FLC only: 20 created 4 | 24 creator 4 | 28 updated 4 | 32 updater 4 |
//   36 aspect x 2 | 38 aspect y 2 | 80 offset of frame 1 4 | 84 offset of frame 2 4 |
//   the rest reserved (zero) up to 128.
// Frame chunk: size 4 | type F1FA 2 | sub-chunks 2 | reserved 8.
inline std::string fli_movie(bool flc, unsigned frames, unsigned width, unsigned height,
                             unsigned depth)
{
    std::string s;
    const uint32_t frame_size = 16;
    put32le(s, 128 + frame_size);
    put16le(s, flc ? 0xAF12 : 0xAF11);
    put16le(s, frames);
    put16le(s, width);
    put16le(s, height);
    put16le(s, depth);
    put16le(s, flc ? 3 : 0);
    if (flc) {
        put32le(s, 70);  // milliseconds per frame
        put32le(s, 0);
        put32le(s, 0x464C4352);  // creator
        put32le(s, 0);
        put32le(s, 0x464C4352);
        put16le(s, 1);
        put16le(s, 1);
        s.resize(80, '\0');
        put32le(s, 128);
        put32le(s, 128 + frame_size);
    } else {
        put16le(s, 5);  // jiffies per frame
    }
    s.resize(128, '\0');
    put32le(s, frame_size);
    put16le(s, 0xF1FA);
    put16le(s, 0);
    s.append(8, '\0');
    return s;
}

// A four-channel ProTracker module ("M.K.") with one pattern:
//   0 title 20 | 31 samples of 30 bytes: name 22, length in words 2 (big-endian),
//   finetune 1, volume 1, repeat start 2, repeat length 2 | 950 song length 1 |
//   951 restart 1 | 952 pattern order 128 | 1080 "M.K." | 1084 patterns of
//   64 rows x 4 channels x 4 bytes | sample data.
inline std::string mod_module(const std::string& title, const std::string& first_sample)
{
    std::string s;
    put_text(s, title, 20);
    for (int i = 0; i < 31; ++i) {
        put_text(s, i == 0 ? first_sample : std::string(), 22);
        put16be(s, i == 0 ? 8 : 0);  // 16 bytes of sample data for the first
        put8(s, 0);
        put8(s, i == 0 ? 64 : 0);
        put16be(s, 0);
        put16be(s, 1);
    }
    put8(s, 1);
    put8(s, 127);
    s.append(128, '\0');
    s += "M.K.";
    s.append(64 * 4 * 4, '\0');
    s.append(16, '\x40');
    return s;
}

}  // namespace fixture
