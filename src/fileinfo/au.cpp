/*
 * Catalogues an AU sound file from its 24-byte big-endian header: the channels, sample rate and
 * playing time become the description, and text between the header and the sound data is offered
 * as the comment. The description is stored first, so a file cut short inside its annotation is
 * rejected only after that.
 */
#include <cstring>
#include <string>
#include <vector>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr uint32_t HEADER_SIZE = 24;
// Leaves room for at most 32767 annotation bytes after the header; with a larger offset the
// annotation is skipped and the file still accepted.
constexpr uint32_t MAX_DATA_OFFSET = 32791;
constexpr uint32_t UNKNOWN_SIZE = 0xFFFFFFFF;

}  // namespace

int auadd(const char* pattern, const char* name, int)
{
    InfoReader in("auadd", " is corrupted or not an au file\n");
    if (int status = in.open(pattern, name))
        return status;
    uint8_t h[HEADER_SIZE];
    if (!in.read_exact(h, sizeof h) || std::memcmp(h, ".snd", 4) != 0)
        return in.reject();
    uint32_t offset = be32(h + 4);
    uint32_t bytes = be32(h + 8);
    uint32_t rate = be32(h + 16);
    uint32_t channels = be32(h + 20);
    if (rate == 0)
        return in.reject();
    if (bytes == UNKNOWN_SIZE) {
        // A file written as a stream: the data runs to the end of the file.
        int64_t length = in.file().length();
        // A length of 1024 and an offset of 24 give 1000 bytes; an offset at or past the end gives
        // 0 instead of wrapping round.
        bytes = length > offset ? static_cast<uint32_t>(length - offset) : 0;
    }

    std::string description = channels == 1   ? "mono AU"
                              : channels == 2 ? "stereo AU"
                                              : std::to_string(channels) + " channel AU";
    description += ", " + std::to_string(rate) + " Hz, " + playing_time(bytes, rate, channels) +
                   " seconds";
    if (int status = in.store(description, MemoryCheck::None))
        return status;

    // The annotation between the header and the data.
    if (offset > HEADER_SIZE && offset <= MAX_DATA_OFFSET) {
        std::size_t length = offset - HEADER_SIZE;
        if (length > catalogue_limits().longestComment)
            length = catalogue_limits().longestComment;
        // The extra zero byte ends the text for strlen even when the annotation has no terminator.
        std::vector<char> text(length + 1, '\0');
        if (!in.read_exact(text.data(), length))
            return in.reject();
        return in.offer_comment(text.data(), std::strlen(text.data()));
    }
    return READER_DONE;
}
