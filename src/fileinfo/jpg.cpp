#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

// Walks the segments up to the first baseline start-of-frame. Every round
// moves at least three bytes forward, so the walk ends with the file.
bool describe(InfoReader& in, std::string& out)
{
    uint8_t start[2];
    if (!in.read_exact(start, 2) || start[0] != 0xFF || start[1] != 0xD8)
        return false;
    for (;;) {
        uint8_t s[10];
        if (!in.read_exact(s, sizeof s) || s[0] != 0xFF)
            return false;
        if (s[1] == 0xC0) {
            unsigned precision = s[4];
            unsigned height = be16(s + 5);
            unsigned width = be16(s + 7);
            unsigned components = s[9];
            char text[64];
            std::snprintf(text, sizeof text, "%ux%ux%u bits", width, height, precision * components);
            out = text;
            if (components == 1)
                out += ", monochrome";
            return true;
        }
        unsigned length = be16(s + 2);
        if (length == 0)
            return false;
        // The segment began 10 bytes back; its length counts from its
        // length field.
        if (!in.skip(static_cast<int64_t>(length) - 8))
            return false;
    }
}

}  // namespace

int jpgadd(const char* pattern, const char* name, int)
{
    return describe_file("jpgadd", " is corrupted or not a JPG image\n", pattern, name, describe, MemoryCheck::After);
}
