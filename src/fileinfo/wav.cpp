/*
 * Walks the chunk headers of a RIFF file until RIFF, WAVE, "fmt " and "data" have all been met,
 * then describes channels, rate and playing time. Each round must leave the file at the next chunk
 * header, and MAX_HEADERS bounds the walk. Formats other than PCM and a rate of 0 are rejected.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int MAX_HEADERS = 11;
constexpr uint16_t FORMAT_PCM = 1;

// Chunks are padded to an even length.
int64_t padded(uint32_t size)
{
    // A size of 5 takes 6 bytes. Widening comes first, so that 0xFFFFFFFF grows to 0x100000000
    // instead of wrapping to 0.
    return static_cast<int64_t>(size) + (size & 1);
}

bool describe(InfoReader& in, std::string& out)
{
    bool riff = false, wave = false, format = false, data = false;
    uint32_t channels = 0, rate = 0, bytes = 0;
    for (int header = 0; header < MAX_HEADERS; ++header) {
        uint8_t h[8];
        if (!in.read_exact(h, sizeof h))
            return false;
        uint32_t size = le32(h + 4);
        bool moved = true;
        if (std::memcmp(h, "RIFF", 4) == 0) {
            riff = true;  // the form type follows directly
        } else if (std::memcmp(h, "WAVE", 4) == 0) {
            // The form type and the first half of the next chunk header.
            wave = true;
            // Stepping back over the chunk name already read lets the next round see that header
            // whole.
            moved = in.skip(-4);
        } else if (std::memcmp(h, "fmt ", 4) == 0) {
            format = true;
            uint8_t f[8];
            if (!in.read_exact(f, sizeof f))
                return false;
            if (le16(f) != FORMAT_PCM)
                return false;
            channels = le16(f + 2);
            rate = le32(f + 4);
            if (rate == 0)
                return false;
            // Eight bytes of the chunk are read already: one of 16 bytes leaves 8 to pass.
            moved = in.skip(padded(size) - 8);
        } else if (std::memcmp(h, "data", 4) == 0) {
            data = true;
            bytes = size;
            // When this chunk completes the set the walk is over and needs no move. Otherwise the
            // sound is passed to reach the chunks behind it, and bytes keeps its size until then.
            if (!(riff && wave && format))
                moved = in.skip(padded(size));
        } else {
            moved = in.skip(padded(size));
        }
        // Tested before moved, so a failed skip after the last chunk needed does not reject the
        // file.
        if (riff && wave && format && data) {
            const char* layout = channels == 1 ? "mono WAV" : channels == 2 ? "stereo WAV" : nullptr;
            out = layout ? layout : std::to_string(channels) + " channel WAV";
            out += ", " + std::to_string(rate) + " Hz, " + playing_time(bytes, rate, channels) +
                   " seconds";
            return true;
        }
        if (!moved)
            return false;
    }
    return false;
}

}  // namespace

int wavadd(const char* pattern, const char* name, int)
{
    return describe_file("wavadd", " is corrupted or not a wave file\n", pattern, name, describe, MemoryCheck::None);
}
