/*
 * Describes a TIFF by its first directory: the size, the number of colours when that is small
 * enough, and ", monochrome" for a grey picture. The first two bytes of the file choose the
 * ByteOrder through which the later fields are read. The header's offset then leads to a run of
 * 12-byte entries, whose values describe() collects before it writes the text, so a tag that is
 * absent simply leaves its value at 0.
 */
#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

enum : uint16_t {
    TAG_WIDTH = 256,
    TAG_HEIGHT = 257,
    TAG_BITS_PER_SAMPLE = 258,
    TAG_PHOTOMETRIC = 262,
    TAG_SAMPLES_PER_PIXEL = 277,
    TAG_GREY_RESPONSE_UNIT = 290,
    TAG_GREY_RESPONSE_CURVE = 291,
};

enum : uint16_t { TYPE_BYTE = 1, TYPE_SHORT = 3, TYPE_LONG = 4 };

// Decodes fields in the order the file declares for itself: "II" is little-endian, "MM"
// big-endian.
struct ByteOrder {
    bool big = false;
    uint16_t u16(const uint8_t* p) const { return big ? be16(p) : le16(p); }
    uint32_t u32(const uint8_t* p) const { return big ? be32(p) : le32(p); }
};

// An entry's value as the reader uses it: only single values count.
int64_t entry_value(const ByteOrder& order, const uint8_t* entry)
{
    // An entry has its tag at 0, type at 2, count at 4 and value at 8. With several values the
    // last field may be an offset to them instead, so 0 is answered: bits per sample given as
    // three values thus leads to no colour count.
    if (order.u32(entry + 4) > 1)
        return 0;
    switch (order.u16(entry + 2)) {
    case TYPE_BYTE: return static_cast<int8_t>(entry[8]);
    // A short value sits in the first two bytes of the four-byte field in either byte order, so it
    // must not be read as a long.
    case TYPE_SHORT: return order.u16(entry + 8);
    case TYPE_LONG: return order.u32(entry + 8);
    default: return 0;
    }
}

bool describe(InfoReader& in, std::string& out)
{
    uint8_t h[8];
    if (!in.read_exact(h, sizeof h))
        return false;
    ByteOrder order;
    if (h[0] == 'I' && h[1] == 'I')
        order.big = false;
    else if (h[0] == 'M' && h[1] == 'M')
        order.big = true;
    else
        return false;
    if (order.u16(h + 2) != 42)
        return false;
    uint8_t count_field[2];
    if (!in.seek_to(order.u32(h + 4)) || !in.read_exact(count_field, 2))
        return false;

    unsigned entries = order.u16(count_field);
    int64_t width = 0, height = 0, bits = 0, samples = 0;
    bool grey = false;
    for (unsigned i = 0; i < entries; ++i) {
        uint8_t e[12];
        if (!in.read_exact(e, sizeof e))
            return false;
        int64_t value = entry_value(order, e);
        switch (order.u16(e)) {
        case TAG_WIDTH: width = value; break;
        case TAG_HEIGHT: height = value; break;
        case TAG_BITS_PER_SAMPLE: bits = value; break;
        case TAG_SAMPLES_PER_PIXEL: samples = value; break;
        case TAG_PHOTOMETRIC:
            // 0 and 1 are the two grey interpretations, white-is-zero and black-is-zero.
            if (value == 0 || value == 1)
                grey = true;
            break;
        case TAG_GREY_RESPONSE_UNIT:
        case TAG_GREY_RESPONSE_CURVE: grey = true; break;
        default: break;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%ux%u", static_cast<unsigned>(width & 0xFFFF),
                  static_cast<unsigned>(height & 0xFFFF));
    out = text;
    // Values come from the file: only small factors can give a product
    // in range, and larger ones must not overflow.
    int64_t pixel_bits = 0;
    if (bits >= -14 && bits <= 14 && samples >= -14 && samples <= 14)
        pixel_bits = bits * samples;
    // 8 bits and 1 sample give 1 << 8, "x256". A product of 0, as from an absent tag, or one above
    // 14 adds no colour count.
    if (pixel_bits >= 1 && pixel_bits <= 14)
        out += "x" + std::to_string(1 << pixel_bits);
    if (grey)
        out += ", monochrome";
    return true;
}

}  // namespace

int tifadd(const char* pattern, const char* name, int)
{
    return describe_file("tifadd", " is corrupted or not a TIF image\n", pattern, name, describe, MemoryCheck::After);
}
