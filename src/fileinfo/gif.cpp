/*
 * Describes a GIF by the size and colour count of its first image, such as "320x200x256", and adds
 * ", monochrome" when the colour table in force is all greys. describe() reads strictly forward:
 * header, optional global table, extension blocks, image descriptor, optional local table. Both
 * tables land in the same ColourTable, so a local one replaces what the global one left there.
 */
#include <cstdio>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

struct ColourTable {
    unsigned count = 0;
    bool grey = false;
};

// A colour table of 2^((packed & 7) + 1) RGB entries.
bool read_colour_table(InfoReader& in, uint8_t packed, ColourTable& table)
{
    // The low three bits give 2 to 256 entries, and rgb has room for the largest table: 7 there
    // gives 1 << 8 = 256 entries, 768 bytes.
    unsigned entries = 1u << ((packed & 7) + 1);
    uint8_t rgb[256 * 3];
    if (!in.read_exact(rgb, entries * 3))
        return false;
    table.count = entries;
    table.grey = true;
    for (unsigned i = 0; i < entries; ++i)
        if (rgb[i * 3] != rgb[i * 3 + 1] || rgb[i * 3] != rgb[i * 3 + 2])
            table.grey = false;
    return true;
}

// The size and colours of the first image, past any extension blocks.
bool describe(InfoReader& in, std::string& out)
{
    uint8_t header[13];
    if (!in.read_exact(header, sizeof header) || header[0] != 'G' || header[1] != 'I' ||
        header[2] != 'F')
        return false;
    ColourTable table;
    if ((header[10] & 0x80) && !read_colour_table(in, header[10], table))
        return false;

    int introducer = in.file().get_byte();
    while (introducer == '!') {
        if (in.file().get_byte() < 0)  // the label
            return false;
        // An extension's data is a chain of sub-blocks, each led by its length byte; a length of 0
        // ends the chain. One byte cannot exceed 255, so block holds the largest.
        for (;;) {
            int size = in.file().get_byte();
            if (size < 0)
                return false;
            if (size == 0)
                break;
            uint8_t block[255];
            if (!in.read_exact(block, static_cast<std::size_t>(size)))
                return false;
        }
        introducer = in.file().get_byte();
    }
    if (introducer != ',')
        return false;
    uint8_t image[9];
    if (!in.read_exact(image, sizeof image))
        return false;
    if ((image[8] & 0x80) && !read_colour_table(in, image[8], table))
        return false;

    char text[64];
    std::snprintf(text, sizeof text, "%ux%ux%u", le16(image + 4), le16(image + 6), table.count);
    out = text;
    if (table.grey)
        out += ", monochrome";
    return true;
}

}  // namespace

int gifadd(const char* pattern, const char* name, int)
{
    return describe_file("gifadd", " is corrupted or not a GIF image\n", pattern, name, describe, MemoryCheck::After);
}
