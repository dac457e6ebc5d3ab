/*
 * Describes an MPEG video by its picture size, and rejects a file that does not start with the
 * bytes 00 00 01 B3.
 */
#include <cstdio>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

// An MPEG video stream that begins with its sequence header.
int mpgadd(const char* pattern, const char* name, int)
{
    InfoReader in("mpgadd", " is corrupted or not an MPEG movie file\n");
    if (int status = in.open(pattern, name))
        return status;
    uint8_t h[7];
    if (!in.read_exact(h, sizeof h) || h[0] != 0 || h[1] != 0 || h[2] != 1 || h[3] != 0xB3)
        return in.reject();
    // Two 12-bit numbers share h[5]: the bytes 16 01 20 (hex) give 22 * 16 + 0 = 352 and 1 * 256 +
    // 32 = 288.
    unsigned width = h[4] * 16u + (h[5] >> 4);
    unsigned height = (h[5] & 15u) * 256u + h[6];
    char text[32];
    std::snprintf(text, sizeof text, "%ux%u", width, height);
    return in.store(text, MemoryCheck::None);
}
