/*
 * Walks the blocks of a VOC file to describe its sound, and on the way offers a text block as the
 * record's comment. walk() starts at the data offset given in the header and ends at a terminator,
 * after MAX_BLOCKS blocks, or once it has met both a sound and an extended block. vocadd() turns
 * its outcome into a rejection, the status of a failed comment offer, or a stored description.
 */
#include <cstring>
#include <string>
#include <vector>

#include "fileinfo/info_reader.h"
#include "indexing/reader.h"
#include "indexing/readers.h"

namespace {

constexpr int MAX_BLOCKS = 21;

enum : int {
    BLOCK_TERMINATOR = 0,
    BLOCK_SOUND = 1,
    BLOCK_TEXT = 5,
    BLOCK_EXTENDED = 8,
};

constexpr char SIGNATURE[] = "Creative Voice File";

// With Stopped, the status argument of walk() holds the code to return; the other two leave the
// answer to vocadd().
enum class Walk { Described, Rejected, Stopped };

Walk walk(InfoReader& in, std::string& out, int& status)
{
    uint8_t h[22];
    if (!in.read_exact(h, 20) || std::memcmp(h, SIGNATURE, sizeof SIGNATURE - 1) != 0 ||
        !in.read_exact(h + 20, 2) || !in.seek_to(le16(h + 20)))
        return Walk::Rejected;

    bool sound = false, extended = false, stereo = false;
    uint32_t rate = 0, bytes = 0;
    int blocks = 0;
    for (; blocks < MAX_BLOCKS && !(sound && extended); ++blocks) {
        int type = in.file().get_byte();
        if (type < 0)
            return Walk::Rejected;
        if (type == BLOCK_TERMINATOR)
            break;
        uint8_t l[3];
        if (!in.read_exact(l, 3))
            return Walk::Rejected;
        // The length is 24 bits, low byte first, and counts the bytes that follow it.
        uint32_t length = l[0] | (l[1] << 8) | (static_cast<uint32_t>(l[2]) << 16);
        switch (type) {
        case BLOCK_SOUND: {
            // Time constant and packing: a block shorter than them is broken.
            int time_constant = in.file().get_byte();
            if (time_constant < 0 || length < 2)
                return Walk::Rejected;
            // A time constant of 131 gives 1000000 / 125 = 8000 Hz. The constant is one byte, so
            // the divisor is at least 1.
            rate = 1000000u / (256u - static_cast<unsigned>(time_constant));
            bytes = length - 2;
            sound = true;
            // Of the block's bytes just the time constant has been read, so length - 1 remain, the
            // packing byte among them.
            if (!in.skip(static_cast<int64_t>(length) - 1))
                return Walk::Rejected;
            break;
        }
        case BLOCK_TEXT:
            if (!in.record().comment.present()) {
                std::size_t take = length;
                if (take > catalogue_limits().longestComment)
                    take = catalogue_limits().longestComment;
                // The extra zero byte ends the text, so strlen stops inside the buffer even when
                // the block has no NUL.
                std::vector<char> text(take + 1, '\0');
                if (!in.read_exact(text.data(), take))
                    return Walk::Rejected;
                status = in.offer_comment(text.data(), std::strlen(text.data()));
                if (status != READER_DONE)
                    return Walk::Stopped;
                // Passes what exceeded the longest comment, so that the next round starts on a
                // block type.
                if (!in.skip(static_cast<int64_t>(length) - static_cast<int64_t>(take)))
                    return Walk::Rejected;
            } else if (!in.skip(length)) {
                return Walk::Rejected;
            }
            break;
        case BLOCK_EXTENDED: {
            uint8_t e[4];
            if (length < 4 || !in.read_exact(e, sizeof e))
                return Walk::Rejected;
            stereo = e[3] == 1;
            extended = true;
            if (!in.skip(static_cast<int64_t>(length) - 4))
                return Walk::Rejected;
            break;
        }
        default:
            if (!in.skip(length))
                return Walk::Rejected;
            break;
        }
    }
    // A lone sound block is enough when a terminator ends the walk early, and counts as mono.
    // Using up all the blocks without an extended one is a rejection, even with a sound.
    if (!sound || (blocks == MAX_BLOCKS && !extended))
        return Walk::Rejected;
    out = stereo ? "stereo VOC" : "mono VOC";
    out += ", " + std::to_string(rate) + " Hz, " + playing_time(bytes, rate, 0) + " seconds";
    return Walk::Described;
}

}  // namespace

int vocadd(const char* pattern, const char* name, int)
{
    InfoReader in("vocadd", " is corrupted or not a voc file\n");
    if (int status = in.open(pattern, name))
        return status;
    std::string description;
    int status = READER_DONE;
    switch (walk(in, description, status)) {
    case Walk::Rejected: return in.reject();
    case Walk::Stopped: return status;
    case Walk::Described: break;
    }
    return in.store(description, MemoryCheck::None);
}
