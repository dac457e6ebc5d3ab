/*
 * Describes an FLI or FLC animation from its first 14 bytes alone, as frame count, width, height
 * and colour depth, all little-endian 16-bit fields.
 */
#include <cstdio>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint16_t MAGIC_FLI = 0xAF11;
constexpr uint16_t MAGIC_FLC = 0xAF12;

}  // namespace

int fliadd(const char* pattern, const char* name, int)
{
    InfoReader in("fliadd", " is corrupted or not a FLI/FLC movie file\n");
    if (int status = in.open(pattern, name))
        return status;
    uint8_t h[14];
    // The read is tested first, so the magic number is never taken from a partly filled buffer.
    if (!in.read_exact(h, sizeof h) || (le16(h + 4) != MAGIC_FLI && le16(h + 4) != MAGIC_FLC))
        return in.reject();
    char text[64];
    std::snprintf(text, sizeof text, "%u frames, %ux%ux%u bits", le16(h + 6), le16(h + 8),
                  le16(h + 10), le16(h + 12));
    return in.store(text, MemoryCheck::None);
}
