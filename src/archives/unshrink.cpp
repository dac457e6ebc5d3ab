/*
 * Expands shrunk data by LZW: each code names a string, which goes to the output, and the previous
 * string plus the first byte of this one becomes a new table entry. An entry stores only its last
 * byte and the code of the string before it, so expand follows the chain from the end to a literal
 * below 256 and the main loop writes the stack out in reverse.
 */
#include "archives/unshrink.h"

#include <memory>
#include <new>

#include "archives/decode_text.h"

namespace {

constexpr int TABLE_SIZE = 8192;  // 13-bit codes
constexpr int FIRST_FREE = 257;
constexpr int CONTROL = 256;
constexpr int MIN_BITS = 9;
constexpr int MAX_BITS = 13;

struct ShrinkTable {
    std::unique_ptr<int16_t[]> prefix;
    std::unique_ptr<uint8_t[]> suffix;
    std::unique_ptr<uint8_t[]> in_use;
    std::unique_ptr<uint8_t[]> has_child;
    std::unique_ptr<uint8_t[]> stack;  // one expanded string, last byte first
    // The lowest free code from 257 up, or TABLE_SIZE when the table is full.
    int next_free = FIRST_FREE;

    bool allocate()
    {
        prefix.reset(new (std::nothrow) int16_t[TABLE_SIZE]);
        suffix.reset(new (std::nothrow) uint8_t[TABLE_SIZE]);
        in_use.reset(new (std::nothrow) uint8_t[TABLE_SIZE]);
        has_child.reset(new (std::nothrow) uint8_t[TABLE_SIZE]);
        // One byte more than there are codes: expand may push TABLE_SIZE suffixes and then the
        // closing literal.
        stack.reset(new (std::nothrow) uint8_t[TABLE_SIZE + 1]);
        if (!prefix || !suffix || !in_use || !has_child || !stack)
            return false;
        for (int c = 0; c < TABLE_SIZE; ++c) {
            prefix[c] = -1;
            suffix[c] = static_cast<uint8_t>(c < 256 ? c : 0);
            in_use[c] = c <= CONTROL;
        }
        return true;
    }

    void find_next_free(int from)
    {
        next_free = from;
        while (next_free < TABLE_SIZE && in_use[next_free])
            ++next_free;
    }

    // Releases every entry that is no other entry's prefix; the lowest free
    // codes are used again first.
    void partial_clear()
    {
        for (int c = 0; c < TABLE_SIZE; ++c)
            has_child[c] = 0;
        // All marks are set before anything is released, so one clear removes only the present
        // leaves. With 257 = 65 + 'B' and 258 = 257 + 'C', 258 goes, 257 stays and next_free
        // becomes 258.
        for (int c = FIRST_FREE; c < TABLE_SIZE; ++c)
            if (in_use[c] && prefix[c] >= 0)
                has_child[prefix[c]] = 1;
        for (int c = FIRST_FREE; c < TABLE_SIZE; ++c)
            if (in_use[c] && !has_child[c])
                in_use[c] = 0;
        find_next_free(FIRST_FREE);
    }

    // Spells `code` onto the stack; answers its length, or -1 when the
    // chain of prefixes is broken or loops. A released entry keeps its
    // contents until it is used again, so a chain may pass through one.
    int expand(int code, int depth_already)
    {
        int depth = depth_already;
        while (code >= 256) {
            // The depth test is what ends a chain that loops.
            if (code == CONTROL || depth >= TABLE_SIZE)
                return -1;
            stack[depth++] = suffix[code];
            code = prefix[code];
            if (code < 0)
                return -1;
        }
        if (depth >= TABLE_SIZE + 1)
            return -1;
        stack[depth++] = static_cast<uint8_t>(code);
        return depth;
    }
};

}  // namespace

int unshrink_buffer(DecoderInput& in, uint8_t* out, int limit, int& produced)
{
    produced = 0;
    if (limit > DECODE_LIMIT)
        limit = DECODE_LIMIT;
    ShrinkTable t;
    if (!t.allocate())
        return DECODE_BAD_TREE;

    BitReader bits(in);
    int code_size = MIN_BITS;
    int prev = -1;
    int n = 0;
    while (n < limit) {
        uint32_t raw;
        if (!bits.take(code_size, raw))
            break;  // the data has ended
        int code = static_cast<int>(raw);
        if (code == CONTROL) {
            if (!bits.take(code_size, raw))
                break;
            // A 1 widens the codes that follow by one bit; at 13 bits it falls through to the
            // error. prev survives both controls, so the next code still defines an entry.
            if (raw == 1 && code_size < MAX_BITS) {
                ++code_size;
            } else if (raw == 2) {
                t.partial_clear();
            } else {
                produced = n;
                return DECODE_BAD_CODE;
            }
            continue;
        }

        int length;
        if (code < 256 || t.in_use[code]) {
            length = t.expand(code, 0);
        } else if (code == t.next_free && prev >= 0) {
            // The code being defined by this very step: the previous string
            // followed by its own first character.
            length = t.expand(prev, 1);
            // If prev spells AB, expand has put B and A above the free slot 0; copying A down
            // makes it ABA, length 3.
            if (length > 0)
                t.stack[0] = t.stack[length - 1];
        } else {
            length = -1;
        }
        if (length <= 0) {
            produced = n;
            return DECODE_BAD_CODE;
        }
        uint8_t first = t.stack[length - 1];

        // The first code has no predecessor and defines nothing, and a full table takes no entry
        // until a partial clear. After codes 65 and 66, slot 257 holds AB.
        if (prev >= 0 && t.next_free < TABLE_SIZE) {
            int slot = t.next_free;
            t.prefix[slot] = static_cast<int16_t>(prev);
            t.suffix[slot] = first;
            t.in_use[slot] = 1;
            t.find_next_free(slot + 1);
        }

        // The limit may fall inside a string; its remaining bytes are then dropped.
        for (int i = length - 1; i >= 0 && n < limit; --i)
            out[n++] = t.stack[i];
        prev = code;
    }
    produced = n;
    return DECODE_OK;
}

// The limit is passed on as given, since unshrink_buffer caps it.
int unshrink(DosFile& file, uint32_t input_bound, int limit, int& produced)
{
    DecoderInput in = DecoderInput::from_file(file, input_bound);
    return unshrink_buffer(in, decode_text_buffer(), limit, produced);
}
