#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int MAX_IMAGES = 5;

// One bitmap's "WxHxColours", from the 52 bytes after its "BM" (offsets
// below are from the "BM"). A small core-header bitmap may end before 52
// bytes; only the fields its header holds must be there.
bool describe_bitmap(InfoReader& in, std::string& out)
{
    uint8_t b[54] = {'B', 'M'};
    std::size_t got = in.file().read(b + 2, 52);
    if (got < 16)
        return false;
    uint32_t header_size = le32(b + 14);
    unsigned width, height, bits;
    if (header_size >= 16) {
        if (got < 28)
            return false;
        width = le32(b + 18) & 0xFFFF;
        // A negative height is a top-down bitmap of that many rows.
        int32_t rows = static_cast<int32_t>(le32(b + 22));
        height = (rows < 0 ? 0u - static_cast<uint32_t>(rows) : static_cast<uint32_t>(rows)) & 0xFFFF;
        bits = le16(b + 28);
    } else if (header_size >= 12) {
        if (got < 24)
            return false;
        width = le16(b + 18);
        height = le16(b + 20);
        bits = le16(b + 24);
    } else {
        return false;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%ux%ux", width, height);
    out = text + colour_count(bits);
    return true;
}

bool describe(InfoReader& in, std::string& out)
{
    int images = 0;
    int64_t next_array = 0;
    while (images < MAX_IMAGES) {
        if (images > 0) {
            if (next_array <= 0 || !in.seek_to(next_array))
                break;
        }
        uint8_t signature[2];
        if (!in.read_exact(signature, 2))
            return false;
        while (signature[0] == 'B' && signature[1] == 'A') {
            // Bitmap array header: size, offset of the next array header,
            // display width and height. It is not an image itself.
            uint8_t array[12];
            if (!in.read_exact(array, sizeof array))
                return false;
            next_array = static_cast<int32_t>(le32(array + 4));
            if (!in.read_exact(signature, 2))
                return false;
        }
        if (signature[0] != 'B' || signature[1] != 'M') {
            if (images == 0)
                return false;
            break;
        }
        std::string one;
        if (!describe_bitmap(in, one))
            return false;
        if (images > 0)
            out += ", ";
        out += one;
        ++images;
    }
    return true;
}

}  // namespace

int bmpadd(const char* pattern, const char* name, int)
{
    return describe_file("bmpadd", " is corrupted or not a WIN-3 or OS/2 BMP image\n", pattern, name, describe, MemoryCheck::After);
}
