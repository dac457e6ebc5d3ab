/*
 * Describes a PNG from its first 26 bytes: the size, then colours or bits depending on the colour
 * type, then ", grayscale" for types 0 and 4.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

// The file signature, then the length (13) and type of the IHDR chunk: one comparison also settles
// where the fields behind it lie.
const uint8_t PNG_START[16] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                               0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};

bool describe(InfoReader& in, std::string& out)
{
    uint8_t h[26];
    if (!in.read_exact(h, sizeof h) || std::memcmp(h, PNG_START, sizeof PNG_START) != 0)
        return false;
    unsigned depth = h[24];
    unsigned colour_type = h[25];
    char text[48];
    std::snprintf(text, sizeof text, "%lux%lux", static_cast<unsigned long>(be32(h + 16)),
                  static_cast<unsigned long>(be32(h + 20)));
    out = text;
    bool grey = false;
    switch (colour_type) {
    case 0:
    case 4:
        grey = true;
        // Depth 8 gives "256", while depth 16 gives "16 bits" rather than 65536.
        out += depth > 8 ? std::to_string(depth) + " bits" : colour_count(depth);
        break;
    case 2:
    case 6:
        // The alpha channel of type 6 is not counted, so depth 8 gives "24 bits" for both types.
        out += std::to_string(depth * 3) + " bits";
        break;
    default:
        out += colour_count(depth);
        break;
    }
    if (grey)
        out += ", grayscale";
    return true;
}

}  // namespace

int pngadd(const char* pattern, const char* name, int)
{
    return describe_file("pngadd", " is corrupted or not a PNG image\n", pattern, name, describe, MemoryCheck::After);
}
