/*
 * Describes a TGA by the width, height and pixel depth at bytes 12, 14 and 16 of its 18-byte
 * header, for instance "640x480x24 bits"; a shorter file is rejected.
 */
#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

int tgaadd(const char* pattern, const char* name, int)
{
    InfoReader in("tgaadd", " is corrupted or not a TGA image\n");
    if (int status = in.open(pattern, name))
        return status;
    // The header has no signature: only its presence is checked.
    uint8_t h[18];
    if (!in.read_exact(h, sizeof h))
        return in.reject();
    char text[48];
    std::snprintf(text, sizeof text, "%ux%ux%u bits", le16(h + 12), le16(h + 14), h[16]);
    return in.store(text, MemoryCheck::After);
}
