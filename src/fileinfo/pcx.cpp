#include <algorithm>
#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

bool describe(InfoReader& in, std::string& out)
{
    uint8_t h[128];
    if (!in.read_exact(h, sizeof h) || h[0] != 0x0A)
        return false;
    int width = le16(h + 8) - le16(h + 4) + 1;
    int height = le16(h + 10) - le16(h + 6) + 1;
    unsigned bits = h[3];
    if (h[65] != 0)
        bits *= h[65];
    char text[48];
    std::snprintf(text, sizeof text, "%dx%dx", width, height);
    out = text + colour_count(bits);

    if (le16(h + 68) == 2) {
        out += ", grayscale";
        return true;
    }
    // The 16-colour palette of the header. Files of more than 16 colours
    // keep their palette elsewhere and often leave this one all zero: that
    // tells nothing about the picture.
    unsigned entries = bits >= 4 ? 16u : (1u << bits);
    bool grey = true, all_zero = true;
    for (unsigned i = 0; i < entries; ++i) {
        const uint8_t* rgb = h + 16 + i * 3;
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2])
            grey = false;
        if (rgb[0] | rgb[1] | rgb[2])
            all_zero = false;
    }
    if (grey && !(all_zero && bits > 4))
        out += ", monochrome";
    return true;
}

}  // namespace

int pcxadd(const char* pattern, const char* name, int)
{
    return describe_file("pcxadd", " is corrupted or not a PCX image\n", pattern, name, describe, MemoryCheck::After);
}
